// The shipped language files against the key catalogue: every key exactly once, the
// placeholders each text is filled with, the file encoding the loader expects, and the
// file names and value patterns the program builds from the texts.
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"
#include "uitext/TextKeys.h"
#include "uitext/ValueFormat.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The loops over the catalogue run from 0 to kKeyCount - 1 and cast the index to a TextKey, so the
// enumerators must stay contiguous from zero with Count behind the last real key.
constexpr int kKeyCount = static_cast<int>(TextKey::Count);

// The placeholders of the texts that are filled by Strings::PrintF: `required` must
// stand in every language's text (the parameters the catalogue lists), `filled` are all
// the arguments the callers pass. A text may use "{n}" only when it goes through PrintF,
// that is when its key is listed here.
struct PlaceholderRow {
    TextKey key;
    // A string of one-character placeholder names, so "12" stands for {1} and {2} and not for
    // {12}. An empty string means that a text may leave out all of its arguments.
    const char* required;
    // In the same notation as `required`. It should include the required names too, because the
    // test checks the two lists separately: a name found in `required` alone would be demanded and
    // rejected at once.
    const char* filled;
};

// For example, ErrXMLErrorMessage requires "345" and is filled with "12345": a text without {1} or
// {2} passes, one without {4} fails, and one holding {6} fails because no argument fills it. A new
// PrintF text needs a row here, or its placeholders are reported as not filled.
const PlaceholderRow kPlaceholders[] = {
    {TextKey::PageTypeNotChecked, "1", "1"},
    {TextKey::PageNameUsed, "1", "1"},
    {TextKey::PageMissing, "1", "1"},
    {TextKey::PageMissingShort, "1", "1"},
    {TextKey::PageTypeUnknown, "1", "1"},
    {TextKey::PageDeleteConfirm, "", "1"},
    {TextKey::PageDeleteConfirmLinks, "", "12"},
    {TextKey::PageDeleteLinkUpdate, "", "123"},
    {TextKey::PageLinkLesson, "", "1"},
    {TextKey::PageLinkWeb, "", "1"},
    {TextKey::PageDestPick, "1", "1"},
    {TextKey::PageLinkTo, "1", "1"},
    {TextKey::BookLoadFail, "1", "1"},
    {TextKey::BookRevert, "1", "1"},
    {TextKey::BookBackup1, "1", "1"},
    {TextKey::BookBackupDate, "12", "12"},
    {TextKey::BookSaveFail, "1", "1"},
    {TextKey::BookDefCopyright, "1", "1"},
    {TextKey::BookDefNotes, "1", "1"},
    {TextKey::BookNewResponse, "1", "1"},
    {TextKey::ReportVersionDate, "12", "12"},
    {TextKey::ReportIntroduction2, "1", "1"},
    {TextKey::ReportTextSelectNote, "12", "12"},
    {TextKey::ReportJumpFeedback, "", "1"},
    {TextKey::ReportJumpDirect, "", "1"},
    {TextKey::FBTabChecked, "1", "1"},
    {TextKey::TOCNoPageName, "1", "1"},
    {TextKey::FBTabUnchecked, "1", "1"},
    {TextKey::FBTabHintNum, "1", "1"},
    {TextKey::FBResponseButtons, "1", "1"},
    {TextKey::FBResponseMultiButtons, "12", "12"},
    {TextKey::FBResponseCheckBoxChecked, "1", "1"},
    {TextKey::FBResponseCheckBoxUnChecked, "1", "1"},
    {TextKey::FBResponseTextValue, "", "1"},
    {TextKey::FBResponseNumValue, "", "1"},
    {TextKey::WaitGeneratedFile, "1", "1"},
    {TextKey::WaitGenerating, "1", "1"},
    {TextKey::WaitSavingFile, "1", "1"},
    {TextKey::WaitExportBookHTML, "", "12"},
    {TextKey::WaitExportBookFlash, "12", "12"},
    {TextKey::WaitGetting, "1", "1"},
    {TextKey::WaitLoadBook, "1", "1"},
    {TextKey::WaitExportPage1, "", "12"},
    {TextKey::FileMissing, "1", "1"},
    {TextKey::FileMask1, "12345", "12345"},
    {TextKey::FileImportFail, "1", "1"},
    {TextKey::FileSaveFailed, "12", "12"},
    {TextKey::FileNotCopiedOlder, "1", "1"},
    {TextKey::FileCopying, "1", "1"},
    {TextKey::FileOverwriting, "1", "1"},
    {TextKey::FileCopied, "1", "1"},
    {TextKey::FileCopyFailed, "12", "12"},
    {TextKey::ScoreReportHeader, "1234", "1234"},
    {TextKey::ScoreSummary, "1234", "1234"},
    {TextKey::ScoreHideDetail, "1", "1"},
    {TextKey::ScoreCurrent, "123", "123"},
    {TextKey::FlashMediaConvert, "", "12"},
    {TextKey::FlashWavConvert, "", "12"},
    {TextKey::MsgJumpPage, "1", "1"},
    {TextKey::MsgLessonMissing, "1", "1"},
    {TextKey::MsgLessonGoto, "1", "1"},
    {TextKey::MsgLessonInfo, "123", "123"},
    {TextKey::FontFoundInPage, "1", "1"},
    {TextKey::TOCLengthExceeded, "1", "1"},
    {TextKey::TOCHasProblems, "1", "1"},
    {TextKey::ErrXMLUnbalanced, "1", "1"},
    {TextKey::ErrXMLNonMatched, "12", "12"},
    {TextKey::ErrXMLErrorMessage, "345", "12345"},
    {TextKey::ErrXMLTooDeep, "1", "1"},
    {TextKey::MapperShortAnswer, "", "1"},
    {TextKey::AboutAuthorName, "1", "1"},
    {TextKey::AboutAuthorDetail, "1234", "1234"},
    {TextKey::OrphanMenuTopicName, "1", "1"},
    {TextKey::JumpToTopic, "", "1"},
    {TextKey::TipFileMissing, "1", "1"},
    {TextKey::UnusedMediaPrompt, "12", "12"},
    {TextKey::FolderNotFound, "1", "1"},
    {TextKey::UnusedMediaBookFolder, "1", "1"},
    {TextKey::UnusedMediaMoved, "12", "12"},
    {TextKey::UnusedMediaNotMoved, "12", "12"},
    {TextKey::UnusedFilesFolderName, "1", "1"},
    {TextKey::UnusedMediaMore, "1", "1"},
    {TextKey::MapperCopyScaled, "1", "1"},
    {TextKey::OVX2FlashExportNote, "", "n"},
    {TextKey::Saving, "1", "1"},
    {TextKey::MapperTemplateMissing, "1", "1"},
    {TextKey::REPORTFor, "1", "1"},
    {TextKey::HotlinkInfo, "1", "1"},
    {TextKey::RangeFromTo, "12", "12"},
    {TextKey::ColumnN, "1", "1"},
    {TextKey::SearchingXofYPages, "12", "12"},
    {TextKey::VersionInfo, "1", "1"},
    {TextKey::XMLPageSource, "1", "1"},
    {TextKey::ItemNum, "1", "1"},
    {TextKey::ChoiceNumWithFeedback, "", "12"},
    {TextKey::CategoryNum, "1", "1"},
    {TextKey::Unimplemented2, "1", "1"},
    {TextKey::Unchanged, "1", "1"},
    {TextKey::Saved, "1", "1"},
    {TextKey::OVX2FlashExportNote, "", ""},
    {TextKey::BookPageCountWrong, "1", "1"},
    {TextKey::BookOutlineCountWrong, "1", "1"},
    {TextKey::BookPageLimit, "123", "123"},
    {TextKey::BookTooManyPages, "12", "12"},
    {TextKey::LinkNotFollowed, "1", "1"},
    {TextKey::ConvertMP3Progress, "1", "1"},
    {TextKey::ConvertFlashProgress, "1", "1"},
    {TextKey::ConvertOutsideBook, "1", "1"},
    {TextKey::ExportPageNoTemplate, "1", "123"},
    {TextKey::ExportPageFailed, "12", "12"},
    {TextKey::DropNotABook, "1", "1"},
    {TextKey::EPubNotWritten, "1", "1"},
    {TextKey::BatchBookSkipped, "1", "1"},
    {TextKey::ExportMediaOutside, "1", "1"},
    {TextKey::ExportAskReplaceLesson, "1", "1"},
    {TextKey::ExportNothingSaved, "1", "1"},
};

// Each name is both the variable part of the file name and the name of a test row. A language
// added here is picked up by the data-driven tests, but translationKeepsMarksAndSpacing names its
// two languages itself.
const QStringList kLanguages = {QStringLiteral("EnglishUS"), QStringLiteral("Nederlands")};

// ORVA_SOURCE_DIR is a string macro set by the build and joined to the literal while compiling, so
// the path does not depend on the directory the test is started from.
QString ShippedPath(const QString& language) {
    return QStringLiteral(ORVA_SOURCE_DIR "/OADATA/Language-%1.txt").arg(language);
}

// The file is opened without QIODevice::Text so that CR LF pairs arrive unchanged, which the
// line-end checks rely on. A file that can't be opened gives the same empty array as an empty
// file.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

struct Line {
    // Counted from 1 as an editor shows it. TextsBySlot depends on this, because it uses 0 to mean
    // that a key has not been seen.
    int number = 0;
    QString key;
    QString text;
};

// The setting lines of a language file, by the loader's rules: comment lines (holding
// "'###") and lines without "=" are skipped, the key is trimmed of characters up to
// code 32, the text after the first "=" is kept as it stands.
QList<Line> SettingLines(const QByteArray& bytes) {
    QList<Line> lines;
    // Splitting at LF leaves the CR of a CR LF pair at the end of the piece, and it is taken off
    // below. Without that step a text would end in an invisible CR and differ from what the loader
    // gives.
    const QStringList raw = Strings::DecodeAnsi(bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < raw.size(); ++i) {
        QString line = raw[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // The mark counts anywhere in the line, so a setting whose text holds it is dropped as a
        // whole and its key then turns up as missing.
        if (line.contains(QLatin1String("'###"), Qt::CaseInsensitive)) continue;
        // Only the first "=" separates: "Key=a=b" gives the key "Key" and the text "a=b".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        QString key = line.left(eq);
        // Trimming touches the key and leaves the text alone: a tab, then "Saved =  x", gives the
        // key "Saved" and a text that still begins with two blanks. A line that begins with "="
        // ends up with an empty key and is kept, so that it can be reported.
        while (!key.isEmpty() && key.front().unicode() <= 32)
            key.remove(0, 1);
        while (!key.isEmpty() && key.back().unicode() <= 32)
            key.chop(1);
        // The index i counts skipped lines as well, so i + 1 is the line's place in the file and
        // not its place among the settings.
        lines.append({i + 1, key, line.mid(eq + 1)});
    }
    return lines;
}

// Turns a slot index into the catalogue's spelling of the key. The index must lie within 0 to
// kKeyCount - 1 for the cast to name a real key.
QString KeyName(int i) {
    return LanguageOA::KeyName(static_cast<TextKey>(i));
}

// The texts of a language file by catalogue slot; problems with the key set are
// added to `problems`.
QVector<QString> TextsBySlot(const QString& language, QStringList* problems = nullptr) {
    // Names are looked up in lower case, as the loader binds them ignoring case. A key in the
    // wrong case therefore still finds its slot and is reported as misspelled instead of as both
    // unknown and missing.
    QHash<QString, int> slotByName;
    for (int i = 0; i < kKeyCount; ++i)
        slotByName.insert(KeyName(i).toLower(), i);

    QVector<QString> texts(kKeyCount);
    // Holds the line on which each slot was last set, with 0 for not yet. It serves as the "seen"
    // flag and supplies the earlier line number in the message about a repeated key.
    QVector<int> seenOnLine(kKeyCount, 0);
    QStringList found;
    for (const Line& line : SettingLines(ReadBytes(ShippedPath(language)))) {
        const auto slot = slotByName.constFind(line.key.toLower());
        if (slot == slotByName.constEnd()) {
            found << QStringLiteral("line %1: unknown key \"%2\"").arg(line.number).arg(line.key);
            // An unknown key has no slot to fill. Reading goes on so that one run lists all the
            // problems of the file.
            continue;
        }
        const int i = slot.value();
        // A difference in case is noted, but the line is still used, so the text remains available
        // to the other checks.
        if (line.key != KeyName(i))
            found << QStringLiteral("line %1: \"%2\" is spelled \"%3\" in the catalogue")
                         .arg(line.number)
                         .arg(line.key, KeyName(i));
        if (seenOnLine[i])
            found << QStringLiteral("line %1: %2 already set on line %3")
                         .arg(line.number)
                         .arg(line.key)
                         .arg(seenOnLine[i]);
        seenOnLine[i] = line.number;
        texts[i] = line.text;
    }
    // Missing keys can be told only after the whole file is read. The two cases exclude each
    // other, so an absent key is not also reported for its empty text.
    for (int i = 0; i < kKeyCount; ++i) {
        if (!seenOnLine[i])
            found << QStringLiteral("%1 is missing").arg(KeyName(i));
        else if (texts[i].isEmpty())
            found << QStringLiteral("%1 has an empty text").arg(KeyName(i));
    }
    // Callers that want just the texts pass no list. They get an empty string for a missing key
    // and leave the report to fileSetsEveryKeyOnce.
    if (problems) *problems << found;
    return texts;
}

// Gives the names without braces, as a set: "{2} of {1}, {2}" yields 1 and 2. Order and repetition
// drop out, so a translation is free to arrange its placeholders differently.
QSet<QString> PlaceholdersIn(const QString& text) {
    // A run of digits is taken as one name, so "{12}" yields "12" and not 1 and 2. Braces around
    // anything else, such as "{x}" or "{ 1 }", are ordinary text here.
    static const QRegularExpression placeholder(QStringLiteral("\\{([0-9]+|n)\\}"));
    QSet<QString> names;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext())
        names.insert(it.next().captured(1));
    return names;
}

// Splits a table string such as "123" into the names 1, 2 and 3, in the form PlaceholdersIn
// returns, so that the two sets can be compared. It takes any character, hence also an "n", and an
// empty string gives an empty set.
QSet<QString> Digits(const char* list) {
    QSet<QString> names;
    for (const char* c = list; *c; ++c)
        names.insert(QString(QLatin1Char(*c)));
    return names;
}

// An access key: a single "&" before a character ("&&" shows one "&").
bool HasAccessKey(const QString& text) {
    // The loop stops one short of the end because an "&" in last place has no character to mark,
    // and so does not count as an access key.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            // Steps over the second half of the pair, which would otherwise be read as a fresh
            // "&". In "&&&Open" the first two are skipped and the third marks the O, so the answer
            // is true; "Save && close" gives false.
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Shared by the _data slots. The column's name and type must agree with QFETCH(QString, language)
// in the tests, and the language as row name shows which file failed.
void AddLanguageRows() {
    QTest::addColumn<QString>("language");
    for (const QString& language : kLanguages)
        QTest::newRow(qPrintable(language)) << language;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls a slot ending in _data first to
// get the rows for the test of the same name. The tests read the files afresh through TextsBySlot
// or ReadBytes and hand no results to one another. Most work on that reading alone;
// loaderFillsEverySlotVerbatim ties it to the program by comparing it with what the real loader
// stores.
class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void catalogueNamesDifferIgnoringCase();
    void fileIsWindows1252WithCrlf_data() { AddLanguageRows(); }
    void fileIsWindows1252WithCrlf();
    void fileSetsEveryKeyOnce_data() { AddLanguageRows(); }
    void fileSetsEveryKeyOnce();
    void placeholdersMatchTheirArguments_data() { AddLanguageRows(); }
    void placeholdersMatchTheirArguments();
    void loaderFillsEverySlotVerbatim_data() { AddLanguageRows(); }
    void loaderFillsEverySlotVerbatim();
    void backupNamesArePlainBookFiles_data() { AddLanguageRows(); }
    void backupNamesArePlainBookFiles();
    void formatPatternsShowTheValue_data() { AddLanguageRows(); }
    void formatPatternsShowTheValue();
    void translationKeepsMarksAndSpacing();
};

// Checks the catalogue itself, without a language file. TextsBySlot depends on the result: two
// names equal in lower case would fall on one entry of its hash, and the slot inserted first could
// no longer be found.
void TestCatalogue::catalogueNamesDifferIgnoringCase() {
    // The loader binds a key ignoring case, so two keys that differ only in case would
    // share one line of every language file.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Maps the lower-case form to the name as written, so that a clash can be reported with both
    // spellings.
    QHash<QString, QString> byLower;
    for (int i = 0; i < kKeyCount; ++i) {
        const QString name = KeyName(i);
        // The restriction also keeps names readable from a file: the line is cut at the first "="
        // and blanks around the key are trimmed, so a name holding either at the wrong place could
        // not be matched.
        QVERIFY2(identifier.match(name).hasMatch(), qPrintable(name));
        const QString lower = name.toLower();
        QVERIFY2(!byLower.contains(lower),
                 qPrintable(QStringLiteral("%1 and %2").arg(byLower.value(lower), name)));
        byLower.insert(lower, name);
    }
    // The reports' key that the catalogue tables lack is part of the table.
    QCOMPARE(LanguageOA::KeyName(TextKey::ReportIfWrong), QStringLiteral("ReportIfWrong"));
}

// Works on raw bytes, because decoding would already hide some of what is checked. The cheap tests
// of the whole file come first, then a walk over the bytes that can name the line at fault.
void TestCatalogue::fileIsWindows1252WithCrlf() {
    QFETCH(QString, language);
    const QByteArray bytes = ReadBytes(ShippedPath(language));
    // ReadBytes answers a failed open with an empty array, so this shows the path before the later
    // checks fail for a less obvious reason.
    QVERIFY2(!bytes.isEmpty(), qPrintable(ShippedPath(language)));
    QVERIFY2(!bytes.startsWith("\xEF\xBB\xBF"), "a byte-order mark makes the file UTF-8");
    QVERIFY(bytes.endsWith("\r\n"));

    // Bytes Windows-1252 leaves undefined, and NUL, never occur in a text of ours.
    static const QByteArray undefined("\x81\x8D\x8F\x90\x9D", 5);
    // Raised after each LF, so a message about the byte at hand names the line that the byte
    // stands on.
    int line = 1;
    for (int i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        QVERIFY2(b != '\0' && !undefined.contains(b),
                 qPrintable(QStringLiteral("byte 0x%1 on line %2")
                                .arg(static_cast<uchar>(b), 2, 16, QLatin1Char('0'))
                                .arg(line)));
        // The CR check looks ahead and the LF check looks back, and both are needed to force
        // pairs. CR CR LF fails at the first CR, which has no LF behind it, although the LF itself
        // has a CR before it.
        if (b == '\r')
            QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n',
                     qPrintable(QStringLiteral("lone CR on line %1").arg(line)));
        if (b == '\n') {
            QVERIFY2(i > 0 && bytes[i - 1] == '\r',
                     qPrintable(QStringLiteral("LF without CR on line %1").arg(line)));
            ++line;
        }
    }
    // Every character survives the way back to the file.
    QCOMPARE(Strings::EncodeAnsi(Strings::DecodeAnsi(bytes)), bytes);
}

void TestCatalogue::fileSetsEveryKeyOnce() {
    QFETCH(QString, language);
    QStringList problems;
    TextsBySlot(language, &problems);
    // The problems are gathered and shown together, one to a line, so that a translator sees the
    // full list after one run.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// Compares the placeholders found in each text with the key's table row in both directions:
// nothing required may be absent, and nothing may be present that the callers don't fill.
void TestCatalogue::placeholdersMatchTheirArguments() {
    QFETCH(QString, language);
    const QVector<QString> texts = TextsBySlot(language);

    // Indexed by slot so that the loop below can go over all keys, including those without a row.
    // The pointers refer to the static table and stay valid.
    QHash<int, const PlaceholderRow*> rows;
    for (const PlaceholderRow& row : kPlaceholders)
        rows.insert(static_cast<int>(row.key), &row);

    QStringList problems;
    for (int i = 0; i < kKeyCount; ++i) {
        // A missing text is an empty string here and gives an empty set. It therefore fails just
        // where its row requires a placeholder.
        const QSet<QString> used = PlaceholdersIn(texts[i]);
        const PlaceholderRow* row = rows.value(i, nullptr);
        if (!row) {
            // Shown without PrintF: braces would appear as they stand.
            if (!used.isEmpty())
                problems
                    << QStringLiteral("%1 is not filled, yet holds %2").arg(KeyName(i), texts[i]);
            continue;
        }
        for (const QString& name : Digits(row->required))
            if (!used.contains(name))
                problems << QStringLiteral("%1 lacks {%2}: %3").arg(KeyName(i), name, texts[i]);
        QSet<QString> allowed = Digits(row->filled);
        // "{n}" is accepted in any text with a row, whether or not `filled` names it, because
        // PrintF handles it apart from the numbered arguments.
        allowed.insert(QStringLiteral("n"));
        for (const QString& name : used)
            if (!allowed.contains(name))
                problems << QStringLiteral("%1 holds {%2}, which no argument fills: %3")
                                .arg(KeyName(i), name, texts[i]);
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// The expected texts come from this test's own reading of the file, so the loader is compared with
// an independent reading. That includes blanks at either end of a text, which neither side may
// trim.
void TestCatalogue::loaderFillsEverySlotVerbatim() {
    QFETCH(QString, language);
    const QVector<QString> expected = TextsBySlot(language);

    // Must exist before the load, so that a message box raised by the loader is recorded in
    // shown() and can be checked afterwards.
    WinAPI::ScriptedBoxes boxes;
    QVERIFY(LanguageOA::LoadLanguageFile(ShippedPath(language)));
    QVERIFY2(boxes.shown().isEmpty(), "the loader complained about a shipped file");
    for (int i = 0; i < kKeyCount; ++i) {
        const QString& text = LanguageOA::Text(static_cast<TextKey>(i));
        QVERIFY2(!text.isEmpty(), qPrintable(KeyName(i)));
        QCOMPARE(text, expected[i]);
    }
    // The loaded texts are held by LanguageOA for the whole program and not by this test, so they
    // are given up before the next language's row.
    LanguageOA::ClearLanguageVariables();
}

// Builds the names the way a save would, from the language's own texts and date pattern, because a
// translation can break backups without any code changing. The names are checked as file names,
// against each other, and against the pattern made from the same text.
void TestCatalogue::backupNamesArePlainBookFiles() {
    QFETCH(QString, language);
    const QVector<QString> texts = TextsBySlot(language);
    const auto text = [&](TextKey key) { return texts[static_cast<int>(key)]; };

    // A fixed moment keeps the result independent of the clock. One second later, 23:05:07 becomes
    // 23:05:08, so no other part of the stamp changes.
    const QDateTime first(QDate(2026, 12, 16), QTime(23, 5, 7));
    const QString stamp =
        ValueFormat::FormatDateTime(first, text(TextKey::DateFormatEmbedFileName));
    const QString rolling = Strings::PrintF(text(TextKey::BookBackup1), QStringLiteral("Lesson"));
    const QString dated =
        Strings::PrintF(text(TextKey::BookBackupDate), QStringLiteral("Lesson"), stamp);
    const QString nextSecond = Strings::PrintF(
        text(TextKey::BookBackupDate), QStringLiteral("Lesson"),
        ValueFormat::FormatDateTime(first.addSecs(1), text(TextKey::DateFormatEmbedFileName)));

    // Covers both path separators, the other characters Windows does not allow in file names, and
    // control characters.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    for (const QString& name : {rolling, dated}) {
        // A separator would put the backup into another folder; a character Windows
        // refuses would make every save fail to back up.
        QVERIFY2(!unsafe.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(name.endsWith(QLatin1String(".ovx"), Qt::CaseInsensitive), qPrintable(name));
        QVERIFY2(!name.endsWith(QLatin1Char(' ')), qPrintable(name));
        // The book finder leaves out names that begin with "Backup of".
        QVERIFY2(name.startsWith(QLatin1String("Backup of")), qPrintable(name));
        QVERIFY(name != QLatin1String("Lesson.ovx"));
    }
    QVERIFY(rolling != dated);
    // Fails when the date pattern leaves out the seconds: both stamps would then end at 23:05, and
    // the second backup would take the name of the first.
    QVERIFY2(dated != nextSecond, "saves a second apart share one dated backup");

    // With "*" for the base name the rolling backup's text is the page-type indexer's
    // exclusion pattern: it must catch backups and leave the books themselves.
    const QString pattern = Strings::PrintF(text(TextKey::BookBackup1), QStringLiteral("*"));
    // The converted expression is anchored at both ends, so the pattern has to cover the whole
    // file name. Case is ignored, as Windows does for file names.
    const QRegularExpression excludes(QRegularExpression::wildcardToRegularExpression(pattern),
                                      QRegularExpression::CaseInsensitiveOption);
    QVERIFY2(excludes.match(rolling).hasMatch(), qPrintable(pattern));
    QVERIFY2(
        excludes.match(Strings::PrintF(text(TextKey::BookBackup1), QStringLiteral("Other book")))
            .hasMatch(),
        qPrintable(pattern));
    // The opposite case matters as much: a text that came to little more than "*.ovx" would catch
    // the backups, but would shut out the books too.
    QVERIFY2(!excludes.match(QStringLiteral("Lesson.ovx")).hasMatch(), qPrintable(pattern));
}

void TestCatalogue::formatPatternsShowTheValue() {
    QFETCH(QString, language);
    const QVector<QString> texts = TextsBySlot(language);
    const auto text = [&](TextKey key) { return texts[static_cast<int>(key)]; };
    // Takes its argument by value, since remove() changes the string in place. "1,234,567" and
    // "1.234.567" both become "1234567", so the check holds for either language's separators.
    const auto digits = [](QString s) {
        return s.remove(QRegularExpression(QStringLiteral("\\D")));
    };

    // Slider values and counts keep their digits (grouping and symbols aside).
    QCOMPARE(digits(ValueFormat::FormatNumber(1234567, text(TextKey::NumberFormat))),
             QStringLiteral("1234567"));
    // The expected digits "123450" demand two decimals: 1234.5 must appear as 1234.50, with any
    // grouping or currency sign.
    QCOMPARE(digits(ValueFormat::FormatNumber(1234.5, text(TextKey::CurrencyFormat))),
             QStringLiteral("123450"));
    // A negative amount may be shown with a minus sign or in parentheses; a pattern that drops
    // both would make -3 look like 3.
    QVERIFY(
        ValueFormat::FormatNumber(-3, text(TextKey::CurrencyFormat)).contains(QLatin1Char('-')) ||
        ValueFormat::FormatNumber(-3, text(TextKey::CurrencyFormat)).contains(QLatin1Char('(')));

    // Every date pattern shows the year and the day; the time stamp also the minutes.
    const QDateTime when(QDate(2026, 12, 16), QTime(23, 5, 7));
    // The day is 16 so that it can't be mistaken for the month, 12. A pattern that showed the
    // month twice would fail.
    for (TextKey key : {TextKey::DateFormatVersion, TextKey::DateFormatNormal,
                        TextKey::DateFormatNormalTime, TextKey::DateFormatEmbedFileName}) {
        const QString shown = ValueFormat::FormatDateTime(when, text(key));
        QVERIFY2(shown.contains(QLatin1String("2026")) && shown.contains(QLatin1String("16")),
                 qPrintable(LanguageOA::KeyName(key) + QLatin1String(": ") + shown));
    }
    // Of the parts of this moment only the minutes give "05", so the hour 23 or the second 07
    // can't satisfy the check. The minutes must also be padded to two digits.
    for (TextKey key : {TextKey::DateFormatNormalTime, TextKey::DateFormatEmbedFileName}) {
        const QString shown = ValueFormat::FormatDateTime(when, text(key));
        QVERIFY2(shown.contains(QLatin1String("05")),
                 qPrintable(LanguageOA::KeyName(key) + QLatin1String(": ") + shown));
    }
}

// Needs no data rows because it compares the two files with each other, slot by slot. It finds
// differences that the tests of a single file let pass, such as an optional placeholder used in
// one language alone.
void TestCatalogue::translationKeepsMarksAndSpacing() {
    const QVector<QString> english = TextsBySlot(QStringLiteral("EnglishUS"));
    const QVector<QString> dutch = TextsBySlot(QStringLiteral("Nederlands"));
    QStringList problems;
    for (int i = 0; i < kKeyCount; ++i) {
        const QString& en = english[i];
        const QString& nl = dutch[i];
        if (PlaceholdersIn(en) != PlaceholdersIn(nl))
            problems << QStringLiteral("%1: placeholders differ").arg(KeyName(i));
        if (HasAccessKey(en) != HasAccessKey(nl))
            problems << QStringLiteral("%1: access key in one language only").arg(KeyName(i));
        // Checked apart from the access key because HasAccessKey skips pairs: "Cut && paste" and
        // "Cut and paste" both count as having no key, and the difference would go unnoticed.
        if (en.contains(QLatin1String("&&")) != nl.contains(QLatin1String("&&")))
            problems << QStringLiteral("%1: \"&&\" in one language only").arg(KeyName(i));
        // Texts that a number or a value is appended to keep their trailing blank.
        const bool enTrailing = en.endsWith(QLatin1Char(' '));
        if (enTrailing != nl.endsWith(QLatin1Char(' ')))
            problems << QStringLiteral("%1: trailing blank in one language only").arg(KeyName(i));
        if (en.startsWith(QLatin1Char(' ')) != nl.startsWith(QLatin1Char(' ')))
            problems << QStringLiteral("%1: leading blank in one language only").arg(KeyName(i));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
}

// Supplies main() and runs the slots. The class is declared in a .cpp file, so its generated
// meta-object code has to be included below it.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
