// The profile-file engine: Windows reading rules, writes that keep the rest of
// the file byte for byte, and values that cannot break out of their line.
#include "foundation/IniFile.h"
#include "foundation/WinAPI.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks the profile-file code at two levels. Tests that go through WinAPI::ReadIni and
// WinAPI::WriteIni work on paths in a temporary folder, while those for IniFile::WithValue and
// IniFile::WithoutKey pass bytes in and compare the bytes that come out, with no file involved.
// Data-driven tests come in pairs: the function ending in _data fills the rows and its namesake
// runs once per row. The folder outlives the single test, so a test that writes to a file there
// first copies, removes or truncates it.
class TestIniFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns the path of a fresh, writable copy, so that writes leave the fixture itself alone
    // and one data row cannot affect the next.
    QString copyFixture(const QString& name) {
        const QString target = m_dir.filePath(name);
        // QFile::copy does not overwrite an existing target, so a copy left by an earlier test has
        // to go first.
        QFile::remove(target);
        QFile::copy(QStringLiteral(ORVA_FIXTURES "/winapi/") + name, target);
        // QFile::copy carries the source's permissions over. If the fixtures are checked out
        // read-only, the write tests would fail without this line.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    // Opened without the Text flag, so CR and LF reach the comparison as they are on disk. A file
    // that cannot be opened gives an empty array.
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // In these rows "(default)" stands for "not found", because the test passes that text as the
    // default.
    void readsWithProfileRules_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("trimmed key and value") << "Prefs"
                                               << "Language"
                                               << "EnglishUS";
        // Both names are asked for in capitals, so section and key must match without regard to
        // case, and the earlier line must win.
        QTest::newRow("first of two keys differing in case") << "PREFS"
                                                             << "LANGUAGE"
                                                             << "EnglishUS";
        QTest::newRow("double quotes removed") << "Prefs"
                                               << "SaveReminderTime"
                                               << "15";
        QTest::newRow("single quotes removed") << "Prefs"
                                               << "Quoted"
                                               << "single";
        // A quote is stripped as part of a pair; with no closing partner it is part of the value.
        QTest::newRow("unmatched quote kept") << "Prefs"
                                              << "OneQuote"
                                              << "\"open";
        QTest::newRow("Windows-1252 value") << "Prefs"
                                            << "Euro" << QString::fromUtf8("€ 5");
        // A line that is a comment must not count as a key, so the read falls through to the
        // default.
        QTest::newRow("key only in a comment") << "Prefs"
                                               << "Password"
                                               << "(default)";
        // When a section name occurs twice, the search stays in the first one. A key that stands
        // under the second is reported as missing.
        QTest::newRow("key only in the second section of the name") << "Prefs"
                                                                    << "X"
                                                                    << "(default)";
        QTest::newRow("section name with blanks") << "recent"
                                                  << "File1"
                                                  << "C:\\Books\\a.ovx|A | title|Contents";
        QTest::newRow("LF line") << "Recent"
                                 << "Mixed"
                                 << "lf only";
        QTest::newRow("missing section") << "Nowhere"
                                         << "Language"
                                         << "(default)";
    }

    void readsWithProfileRules() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString file = copyFixture(QStringLiteral("prefs.ini"));
        QCOMPARE(WinAPI::ReadIni(file, section, key, QStringLiteral("(default)")), expected);
    }

    // The default is trimmed at its end before it is returned: "abc  " comes back as "abc". The
    // last check makes sure that a read does not create the file.
    void readOfMissingFileGivesDefaultWithoutTrailingBlanks() {
        const QString missing = m_dir.filePath(QStringLiteral("none.ini"));
        QCOMPARE(WinAPI::ReadIni(missing, "Prefs", "Language", "abc  "), QStringLiteral("abc"));
        QCOMPARE(WinAPI::ReadIni(missing, "Prefs", "Language", ""), QString());
        QVERIFY(!QFile::exists(missing));
    }

    void longValueIsCutAt4095Characters() {
        const QString file = m_dir.filePath(QStringLiteral("long.ini"));
        QFile::remove(file);
        // The letters after the 4090 a's mark the place of the cut: 4095 characters are 4090 a's
        // plus "bcdef". A limit that is off by one would end in another letter. The z's then pad
        // the 4099 characters to 5000.
        const QString value = QString(4090, QLatin1Char('a')) + QStringLiteral("bcdefghij");
        QVERIFY(WinAPI::WriteIni(file, "S", "Long", value + QString(5000 - value.size(), 'z')));
        const QString read = WinAPI::ReadIni(file, "S", "Long", "");
        QCOMPARE(read.size(), 4095);
        QCOMPARE(read, value.left(4095));
    }

    // The writes build on one another and the final bytes are compared with one expected file, so
    // changing a write or its order means changing prefs-written.ini too. Prefs, prefs and PREFS
    // must all lead to the same section.
    void writesKeepTheRestOfTheFileByteForByte() {
        const QString file = copyFixture(QStringLiteral("prefs.ini"));
        QVERIFY(WinAPI::WriteIni(file, "Prefs", "LANGUAGE", "Dutch"));
        QVERIFY(WinAPI::WriteIni(file, "prefs", "NewKey", "two\r\nlines"));
        // The value tries to start a new section and a Password key. The reads below show that it
        // stays on one line.
        QVERIFY(WinAPI::WriteIni(file, "PREFS", "Injected", "x\r\n[Prefs]\r\nPassword=y"));
        QVERIFY(WinAPI::WriteIni(file, "New Book", "AUTHOR NAME", "Ann"));
        QVERIFY(WinAPI::WriteIni(file, "Recent", "File1", "C:\\Books\\a.ovx|A | title|Contents"));
        QCOMPARE(bytesOf(file), bytesOf(QStringLiteral(ORVA_FIXTURES "/winapi/prefs-written.ini")));

        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "Language", ""), QStringLiteral("Dutch"));
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "Password", "(none)"), QStringLiteral("(none)"));
        // CR and LF each turn into a blank, so every CRLF of the value shows up as two blanks.
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "Injected", ""),
                 QStringLiteral("x  [Prefs]  Password=y"));
        QCOMPARE(WinAPI::ReadIni(file, "new book", "author name", ""), QStringLiteral("Ann"));
        // The lock file that lies beside the profile during a write must be gone afterwards.
        QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
    }

    void writeEdgeCases_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("empty file") << QByteArray() << "S"
                                    << "K"
                                    << "v" << QByteArray("[S]\r\nK=v\r\n");
        // The last line has to be closed before the key is added, or the result would run together
        // as "A=1K=v".
        QTest::newRow("no final line break") << QByteArray("[S]\r\nA=1") << "S"
                                             << "K"
                                             << "v" << QByteArray("[S]\r\nA=1\r\nK=v\r\n");
        QTest::newRow("new section after text without final break")
            << QByteArray("[S]\r\nA=1") << "T"
            << "K"
            << "v" << QByteArray("[S]\r\nA=1\r\n[T]\r\nK=v\r\n");
        // The new key goes below its own header and ahead of [T]. Section "s" finds [S], and the
        // header keeps its spelling.
        QTest::newRow("header only") << QByteArray("[S]\r\n[T]\r\n") << "s"
                                     << "K"
                                     << "v" << QByteArray("[S]\r\nK=v\r\n[T]\r\n");
        // The key keeps the file's spelling K although "k" was asked for, the blanks around the
        // equals sign go, and the line end stays LF instead of becoming CRLF.
        QTest::newRow("replaced line keeps its LF") << QByteArray("[S]\nK = old\nZ=1\n") << "S"
                                                    << "k"
                                                    << "new" << QByteArray("[S]\nK=new\nZ=1\n");
        QTest::newRow("key before any section is not the section's")
            << QByteArray("K=top\r\n[S]\r\n") << "S"
            << "K"
            << "v" << QByteArray("K=top\r\n[S]\r\nK=v\r\n");
        QTest::newRow("Windows-1252 written")
            << QByteArray("[S]\r\n") << "S"
            << "K" << QString::fromUtf8("café €") << QByteArray("[S]\r\nK=caf\xe9 \x80\r\n");
        // Ł has no Windows-1252 byte, so the whole file is converted, not just the new line: the é
        // in the comment changes from E9 to C3 A9. The mark in front tells the next read which
        // decoding to use.
        QTest::newRow("outside the code page: the file becomes UTF-8 with its mark")
            << QByteArray("; caf\xe9\r\n[S]\r\n") << "S"
            << "K" << QString::fromUtf8("/home/Łukasz")
            << QByteArray("\xEF\xBB\xBF; caf\xC3\xA9\r\n[S]\r\nK=/home/\xC5\x81ukasz\r\n");
        // Replacing the Ł removes the last character that needed UTF-8. The mark is dropped and
        // the é on the untouched line returns to the single byte E9.
        QTest::newRow("UTF-8 again Windows-1252 once it can be")
            << QByteArray("\xEF\xBB\xBF[S]\r\nK=\xC5\x81\r\nL=\xC3\xA9\r\n") << "S"
            << "K"
            << "plain" << QByteArray("[S]\r\nK=plain\r\nL=\xe9\r\n");
    }

    void writeEdgeCases() {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QCOMPARE(IniFile::WithValue(before, section, key, value), after);
    }

    // A value Windows-1252 cannot hold survives a write and a fresh read, and the rest of
    // the file reads as it did.
    void valueOutsideCodePageSurvivesAWriteAndARead() {
        const QString file = copyFixture(QStringLiteral("prefs.ini"));
        // Mixes Latin, Cyrillic and Chinese letters with a character above U+FFFF, which a QString
        // holds as two code units.
        const QString folder =
            QString::fromUtf8("/home/Łukasz/Книги 中 ") + QString::fromUcs4(U"\U0001F600");
        QVERIFY(WinAPI::WriteIni(file, "Prefs", "BackupFolder", folder));
        QVERIFY(bytesOf(file).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "BackupFolder", ""), folder);
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "Euro", ""), QString::fromUtf8("€ 5"));
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "Language", ""), QStringLiteral("EnglishUS"));
        // The new value is plain ASCII, but BackupFolder still needs UTF-8. A writer that chose
        // the encoding from the new value alone would ruin the folder name.
        QVERIFY(WinAPI::WriteIni(file, "Prefs", "Language", "Nederlands"));
        QCOMPARE(WinAPI::ReadIni(file, "Prefs", "BackupFolder", ""), folder);
    }

    void fileIsReadByItsMark_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        QTest::newRow("mark: UTF-8")
            << QByteArray("\xEF\xBB\xBF[S]\r\nK=caf\xC3\xA9\r\n") << QString::fromUtf8("café");
        QTest::newRow("no mark: Windows-1252")
            << QByteArray("[S]\r\nK=caf\xe9\r\n") << QString::fromUtf8("café");
        // Without the mark there is no guessing: C3 and A9 are read as two Windows-1252
        // characters, although together they would be a valid UTF-8 é.
        QTest::newRow("no mark, UTF-8 bytes: read as before")
            << QByteArray("[S]\r\nK=caf\xC3\xA9\r\n") << QString::fromUtf8("cafÃ©");
    }

    void fileIsReadByItsMark() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        const QString file = m_dir.filePath(QStringLiteral("marked.ini"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        // Closing flushes the buffered bytes to disk before ReadIni opens the same path.
        out.close();
        QCOMPARE(WinAPI::ReadIni(file, "S", "K", ""), value);
    }

    // The comment ;K= does not count as the key, and k=1 matches in spite of its case. K=2 stays,
    // so a duplicate survives one removal. A key that is not there leaves the bytes unchanged.
    void removesOnlyTheFirstMatchingKey() {
        const QByteArray before("[S]\r\n;K=comment\r\nk=1\r\nK=2\r\n");
        QCOMPARE(IniFile::WithoutKey(before, "s", "K"), QByteArray("[S]\r\n;K=comment\r\nK=2\r\n"));
        QCOMPARE(IniFile::WithoutKey(before, "S", "Missing"), before);
    }

    void writeIntoUnwritableFolderFailsAndReports() {
        QString error;
        // Folders cannot be created under /proc, not even by root, so the write fails whichever
        // user runs the test.
        QVERIFY(!IniFile::Write(QStringLiteral("/proc/orva-no-such/OAPREF.INI"), "S", "K", "v",
                                &error));
        QVERIFY(!error.isEmpty());
    }

    void secondWriterAddsToTheFileTheFirstWrote() {
        // Two copies of the program share the file: each write starts from what
        // is on disk, so neither loses the other's key.
        const QString file = m_dir.filePath(QStringLiteral("shared.ini"));
        QFile::remove(file);
        QVERIFY(IniFile::Write(file, "S", "A", "1"));
        QFile outside(file);
        // Appending at the end puts B into [S], since that is the last section of the file.
        QVERIFY(outside.open(QIODevice::Append));
        outside.write("B=2\r\n");
        outside.close();
        QVERIFY(IniFile::Write(file, "S", "C", "3"));
        // C stands after B, which shows that the second write read the file again and did not work
        // from what the first one had left in memory.
        QCOMPARE(bytesOf(file), QByteArray("[S]\r\nA=1\r\nB=2\r\nC=3\r\n"));
    }
};

// Starts a QCoreApplication only, so the test runs without a display. The .moc include below it is
// needed because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
