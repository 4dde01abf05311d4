// The preferences file: defaults, damaged values, the save/load round trip, passwords
// kept out of the file, the recent-book list, window positions and the tips at start.
#include "foundation/CryptModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/IniFile.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsBook.h"
#include "uitext/LanguageOA.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

// Runs every preferences test in a temporary folder of its own, so nothing reaches the settings of
// whoever runs it. A test sets the global gPrefs and its companions LanguageName, DisplayMode and
// gQuickHelpAuto, or puts values in the file with SetPref(), then calls PrefsModule and checks the
// globals, the raw bytes of the file or the boxes shown. Those globals outlive a test, so init()
// puts them back each time. The keyring switch is not among them: it is turned off once for the
// run, and a test that turns it on must turn it off again itself.
class TestPrefs : public QObject {
    Q_OBJECT

private slots:
    // QtTest finds tests through the private slots. This one runs once before them all, and a slot
    // ending in _data fills the table for the slot of the same name without that ending.
    void initTestCase();
    // Runs before each test and again before each row of a table, so no row sees the file another
    // row wrote.
    void init();

    void defaultsWithoutIniFile();
    void damagedFileLoadsWithDefaultsForBadValues();
    void valueConversions_data();
    void valueConversions();
    void saveWritesEveryKeyAndLoadReadsItBack();
    void olderScrambledPasswordIsSavedProtected();
    void refusedKeyringLeavesNoMarkerAndTellsOnce();
    void keyringThatCannotBeReadKeepsTheMarker();
    void folderOutsideCodePageSurvivesSaveAndLoad();
    void lockLeftByAKilledWriterIsTakenOver_data();
    void lockLeftByAKilledWriterIsTakenOver();
    void failedSettingsWriteIsToldNamingTheFile();

    void titleHoldingBarKeepsItsPage();
    void addMovesBookToTopAndDropsOldest();
    void loadSkipsMissingAndRepeatedBooks();
    void menuItemsEscapeAmpersandsAndCheckOpenBook();
    void recentListIsWrittenAsideInTheOrderAsked();
    void recentListThatCannotBeWrittenIsTold();

    void maximizedWindowKeepsLastNormalPlacement();
    void tipsAtStartup_data();
    void tipsAtStartup();

private:
    // Replaced by init(); dropping the old object deletes its folder with everything the previous
    // test left there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Asked for at each call and not kept, because init() moves the application path for each
    // test.
    QString iniPath() const { return FileNameModule::PrefsIniPath(); }
    QByteArray iniBytes() const;
    QString makeBook(const QString& name);
};

// Opened without text translation, so the CR LF line ends stay visible to the checks. The result
// is also empty when the file cannot be opened, so a check that something is absent needs another
// beside it showing that the file was written.
QByteArray TestPrefs::iniBytes() const {
    QFile f(iniPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The content is no real book; it only has to exist, because LoadRecentFiles() drops entries whose
// file is missing. The name is relative to the current test's folder.
QString TestPrefs::makeBook(const QString& name) {
    const QString path = m_dir->path() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("book");
    return path;
}

void TestPrefs::initTestCase() {
    // With the keyring off a password can come only from the file or from the run itself, whatever
    // desktop the tests run on.
    PrefsModule::SetKeyringEnabled(false);
}

void TestPrefs::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes QtTest skip the test that would follow, so none runs against
    // a folder that does not exist.
    QVERIFY(m_dir->isValid());
    FileNameModule::SetAppPath(m_dir->path());
    gPrefs = PrefsRecord();
    LanguageName.clear();
    DisplayMode = 3;
    gQuickHelpAuto = false;
    // Tests set hooks that capture their own local variables by reference. One left from a
    // finished test would write to variables that are gone, so both hooks are cleared before the
    // next test can call them.
    PrefsModule::SetRecentFilesMenuHook({});
    PrefsModule::SetTipsWindowHook({});
}

void TestPrefs::defaultsWithoutIniFile() {
    QVERIFY(!QFile::exists(iniPath()));
    // init() leaves 3 here, the very value expected after the load. Starting from 0 makes the
    // check below prove that PrefsLoad() sets it.
    DisplayMode = 0;
    PrefsModule::PrefsLoad();
    QCOMPARE(gPrefs.UserFontName, QStringLiteral("Arial"));
    QCOMPARE(gPrefs.UserFontSize, 10);
    QVERIFY(gPrefs.ShowTipsAtStartup);
    QVERIFY(gPrefs.ShowQuickHelp);
    // init() cleared this flag, so true here shows that the load carries ShowQuickHelp over to it.
    QVERIFY(gQuickHelpAuto);
    QVERIFY(gPrefs.SaveReminder);
    QCOMPARE(gPrefs.SaveReminderTime, 15);
    QVERIFY(!gPrefs.MemHelperActive);
    QCOMPARE(gPrefs.MemHelperMinMB, 5);
    QCOMPARE(gPrefs.MemHelperFreeMB, 10);
    QCOMPARE(gPrefs.TreeFraction, 0.33f);
    QVERIFY(gPrefs.MapperBuildDeepestBranch);
    QVERIFY(!gPrefs.MapperConslidateLinks);
    QCOMPARE(gPrefs.HTMLReportPage, QStringLiteral("LessonText.html"));
    // The export folders' Windows default stands in the home folder; each web export has
    // its own, so that none writes into another's lessons.
    QCOMPARE(gPrefs.HTMLDirectory, QDir::homePath() + QStringLiteral("/webshare/weblessons"));
    QCOMPARE(gPrefs.ORVA5Directory, QDir::homePath() + QStringLiteral("/webshare/orva5lessons"));
    QCOMPARE(gPrefs.FlashDirectory, QDir::homePath() + QStringLiteral("/webshare/flashlessons"));
    QCOMPARE(gPrefs.BatchDirectory, QDir::homePath() + QStringLiteral("/webshare/batchlessons"));
    QVERIFY(gPrefs.Password.isEmpty());
    QCOMPARE(DisplayMode, 3);

    // The first start stamps the file; later starts keep that stamp.
    const QString stamp = PrefsModule::GetPref("INFO", "VERSION", QString());
    QVERIFY(!stamp.isEmpty());
    PrefsModule::PrefsLoad();
    QCOMPARE(PrefsModule::GetPref("INFO", "VERSION", QString()), stamp);
}

void TestPrefs::damagedFileLoadsWithDefaultsForBadValues() {
    // ORVA_FIXTURES has to be a string literal supplied by the build, as it is joined to the path
    // at compile time. QFile::copy() refuses to overwrite, which works because the folder is new
    // for each test.
    QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/prefs/OAPREF.INI"), iniPath()));
    PrefsModule::PrefsLoad();
    QCOMPARE(LanguageName, QStringLiteral("Nederlands"));
    QVERIFY(gPrefs.ShowQuickHelp);      // empty: default True
    QVERIFY(!gPrefs.ResumePage);        // "yes": default False
    QVERIFY(gPrefs.AutoReopenBook);     // "-1"
    QVERIFY(!gPrefs.ShowTipsAtStartup); // "0"
    // A value that cannot be used costs only its own key: this one falls back to 15 while the
    // language and font name in the same file are kept.
    QCOMPARE(gPrefs.SaveReminderTime, 15);
    QCOMPARE(gPrefs.TreeFraction, 0.5f); // written with a comma
    QCOMPARE(gPrefs.ChartFraction, 0.33f);
    QCOMPARE(gPrefs.MemHelperMinMB, 5); // beyond the 16-bit range
    QCOMPARE(gPrefs.UserFontName, QStringLiteral("Times New Roman"));
    QCOMPARE(gPrefs.UserFontSize, 8);
    // The keyring is off, so this password can only have been read from the file itself.
    QCOMPARE(gPrefs.Password, QStringLiteral("Geheim"));
    QCOMPARE(DisplayMode, 3);
    // The stamp already in the file survives the load; only a file without one is given a new one.
    QCOMPARE(PrefsModule::GetPref("INFO", "VERSION", QString()),
             QStringLiteral("2009-03-01 10:00:00"));
}

namespace {
// Finds the field that a stored key is loaded into, by key alone, so two sections cannot share a
// key name here. An unknown key gives an invalid QVariant, so a new key in valueConversions_data()
// needs its line here or its row fails.
QVariant fieldOf(const QString& key) {
    if (key == QLatin1String("ResumePage")) return gPrefs.ResumePage;
    if (key == QLatin1String("ShowQuickHelp")) return gPrefs.ShowQuickHelp;
    if (key == QLatin1String("MapperShortLinkNames")) return gPrefs.MapperShortLinkNames;
    if (key == QLatin1String("SIZE")) return gPrefs.UserFontSize;
    if (key == QLatin1String("SaveReminderTime")) return gPrefs.SaveReminderTime;
    if (key == QLatin1String("TreeFraction")) return gPrefs.TreeFraction;
    return QVariant();
}
} // namespace

// Where a row expects a converted boolean it uses a field whose default is the opposite, such as
// ResumePage (default False) for "1" and ShowQuickHelp (default True) for "0". A value that was
// ignored would then fail the row.
void TestPrefs::valueConversions_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("expected");

    const QString prefs = QStringLiteral("Prefs");
    QTest::newRow("True") << prefs << "ResumePage"
                          << "True" << QVariant(true);
    QTest::newRow("false in lower case") << prefs << "ShowQuickHelp"
                                         << "false" << QVariant(false);
    QTest::newRow("1 is true") << prefs << "ResumePage"
                               << "1" << QVariant(true);
    QTest::newRow("-1 is true") << prefs << "ResumePage"
                                << "-1" << QVariant(true);
    QTest::newRow("0 is false") << prefs << "ShowQuickHelp"
                                << "0" << QVariant(false);
    QTest::newRow("empty boolean: default") << prefs << "ShowQuickHelp"
                                            << "" << QVariant(true);
    // True here is the default and not a reading of "yes": in the damaged file the same word
    // leaves ResumePage at its own default, False.
    QTest::newRow("word boolean: default") << prefs << "MapperShortLinkNames"
                                           << "yes" << QVariant(true);
    // A number that is readable but too small is raised to the minimum 8; it does not fall back to
    // the default 10.
    QTest::newRow("font size below 8") << "UserFont"
                                       << "SIZE"
                                       << "6" << QVariant(8);
    QTest::newRow("font size") << "UserFont"
                               << "SIZE"
                               << "12" << QVariant(12);
    // 12.5 lies midway between 12 and 13 and goes to the even one. Rounding halves upwards would
    // give 13.
    QTest::newRow("half rounds to even") << "UserFont"
                                         << "SIZE"
                                         << "12.5" << QVariant(12);
    // The largest signed 16-bit number is 32767. Cutting 40000 down to 16 bits would give -25536,
    // which the minimum would then lift to 8, so the expected 10 shows that the value is rejected
    // before that.
    QTest::newRow("beyond 16 bits: default") << "UserFont"
                                             << "SIZE"
                                             << "40000" << QVariant(10);
    QTest::newRow("word number: default") << prefs << "SaveReminderTime"
                                          << "ten" << QVariant(15);
    // The expected fractions are floats like the field itself, since 0.33 as a double is a
    // slightly different number from 0.33f.
    QTest::newRow("fraction with point") << prefs << "TreeFraction"
                                         << "0.25" << QVariant(0.25f);
    QTest::newRow("fraction with comma") << prefs << "TreeFraction"
                                         << "0,25" << QVariant(0.25f);
    QTest::newRow("empty fraction: default") << prefs << "TreeFraction"
                                             << "" << QVariant(0.33f);
}

// SetPref() creates the file with this single key, so every other key is loaded from its default
// and cannot disturb the row.
void TestPrefs::valueConversions() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    PrefsModule::SetPref(section, key, stored);
    PrefsModule::PrefsLoad();
    QCOMPARE(fieldOf(key), expected);
}

// The fields get values unlike the defaults checked in defaultsWithoutIniFile(), so a key that is
// not saved, or not read, comes back as its default and fails. A new preference needs a line where
// the values are set and one where they are compared.
void TestPrefs::saveWritesEveryKeyAndLoadReadsItBack() {
    PrefsRecord& p = gPrefs;
    LanguageName = QStringLiteral("Deutsch");
    p.UserFontName = QStringLiteral("Verdana");
    p.UserFontSize = 14;
    p.SaveReminder = false;
    p.SaveReminderTime = 30;
    p.Password = QStringLiteral("s3cret-author");
    p.BackupFolder = QStringLiteral("/backups");
    p.BackupFolderUnique = true;
    p.ShowQuickHelp = false;
    p.ResumePage = true;
    p.AutoReopenBook = true;
    p.BookToOpen = true;
    p.ShowTipsAtStartup = false;
    p.TreeFraction = 0.25f;
    p.ChartFraction = 0.4f;
    p.MapperConslidateLinks = true;
    p.MapperShortLinkNames = false;
    p.MapperBuildDeepestBranch = false;
    p.HTMLDirectory = QStringLiteral("/web");
    p.ORVA5Directory = QStringLiteral("/web5");
    p.FlashDirectory = QStringLiteral("/flash");
    p.BatchDirectory = QStringLiteral("/batch");
    p.HTMLDefaultPage = QStringLiteral("start.htm");
    p.HTMLReportPage = QStringLiteral("report.html");
    p.DebugMenu = true;
    p.MemHelperActive = true;
    p.MemHelperMinMB = 7;
    p.MemHelperFreeMB = 12;
    p.MyORVAEmail = QStringLiteral("author@example.org");
    p.MyORVAPassword = QStringLiteral("account-pass");
    DisplayMode = 0;
    // p refers to gPrefs itself, which is cleared further down, so the expected values need a copy
    // of their own.
    const PrefsRecord saved = p;

    // Fractions must not follow the locale's separator.
    const QLocale before;
    // Under this locale a number formatted the local way would read 0,25, which the search for
    // 0.25 below would miss.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PrefsModule::PrefsSave();
    // Put back before the first check, since a failed check leaves the function at once and the
    // German locale would stay for the tests after it.
    QLocale::setDefault(before);

    const QByteArray ini = iniBytes();
    // The line end belongs to the searched text, so 0.257 or 0.250000 would not pass for 0.25.
    // Likewise the break in front of Password= below is needed because the line MyORVAPassword=
    // ends in the same words.
    QVERIFY(ini.contains("TreeFraction=0.25\r\n"));
    QVERIFY(ini.contains("ShowQuickHelp=False\r\n"));
    // The key is spelled like the field. Changing the spelling of the key would leave the value in
    // existing files unread.
    QVERIFY(ini.contains("MapperConslidateLinks=True\r\n"));
    QVERIFY(ini.contains("FlashPlayerMode=0\r\n"));
    // No keyring here: the passwords are kept for the run, and the file holds nothing of
    // them, not even the marker that would send the next start to the keyring.
    QVERIFY(ini.contains("\r\nPassword=\r\n"));
    QVERIFY(!ini.contains(PrefsModule::kKeyringMarker));
    for (const QString& secret : {saved.Password, saved.MyORVAPassword}) {
        QVERIFY(!ini.contains(secret.toLatin1()));
        // The scrambled form must be absent too, because PrefsLoad() can turn it back into the
        // password.
        QVERIFY(!ini.contains(CryptModule::EncodeText(secret).toLatin1()));
    }
    QVERIFY(!ini.contains("AutoPublish"));
    // PrefsSave() leaves the recent list to SaveRecentFiles(). The [INFO] stamp comes from
    // PrefsLoad(), which has not run yet at this point of the test.
    QVERIFY(!ini.contains("RECENT FILES"));
    QVERIFY(!ini.contains("[INFO]"));

    // Clearing memory first makes the file the only place the values can come from.
    gPrefs = PrefsRecord();
    LanguageName.clear();
    PrefsModule::PrefsLoad();
    const PrefsRecord& q = gPrefs;
    QCOMPARE(LanguageName, QStringLiteral("Deutsch"));
    QCOMPARE(q.UserFontName, saved.UserFontName);
    QCOMPARE(q.UserFontSize, saved.UserFontSize);
    QCOMPARE(q.SaveReminder, saved.SaveReminder);
    QCOMPARE(q.SaveReminderTime, saved.SaveReminderTime);
    // Without a keyring a password lasts as long as the run that was given it.
    QVERIFY(q.Password.isEmpty());
    QCOMPARE(q.BackupFolder, saved.BackupFolder);
    QCOMPARE(q.BackupFolderUnique, saved.BackupFolderUnique);
    QCOMPARE(q.ShowQuickHelp, saved.ShowQuickHelp);
    QCOMPARE(gQuickHelpAuto, saved.ShowQuickHelp);
    QCOMPARE(q.ResumePage, saved.ResumePage);
    QCOMPARE(q.AutoReopenBook, saved.AutoReopenBook);
    QCOMPARE(q.BookToOpen, saved.BookToOpen);
    QCOMPARE(q.ShowTipsAtStartup, saved.ShowTipsAtStartup);
    QCOMPARE(q.TreeFraction, saved.TreeFraction);
    QCOMPARE(q.ChartFraction, saved.ChartFraction);
    QCOMPARE(q.MapperConslidateLinks, saved.MapperConslidateLinks);
    QCOMPARE(q.MapperShortLinkNames, saved.MapperShortLinkNames);
    QCOMPARE(q.MapperBuildDeepestBranch, saved.MapperBuildDeepestBranch);
    QCOMPARE(q.HTMLDirectory, saved.HTMLDirectory);
    QCOMPARE(q.ORVA5Directory, saved.ORVA5Directory);
    QCOMPARE(q.FlashDirectory, saved.FlashDirectory);
    QCOMPARE(q.BatchDirectory, saved.BatchDirectory);
    QCOMPARE(q.HTMLDefaultPage, saved.HTMLDefaultPage);
    QCOMPARE(q.HTMLReportPage, saved.HTMLReportPage);
    QCOMPARE(q.DebugMenu, saved.DebugMenu);
    QCOMPARE(q.MemHelperActive, saved.MemHelperActive);
    QCOMPARE(q.MemHelperMinMB, saved.MemHelperMinMB);
    QCOMPARE(q.MemHelperFreeMB, saved.MemHelperFreeMB);
    QCOMPARE(q.MyORVAEmail, saved.MyORVAEmail);
    QVERIFY(q.MyORVAPassword.isEmpty());
    // Every start is in "HTML (beta)", even after a run that switched to "Original".
    QCOMPARE(DisplayMode, 3);
}

void TestPrefs::olderScrambledPasswordIsSavedProtected() {
    // Puts the password in the file in the scrambled form that PrefsLoad() still understands.
    // Loading has to recover it, and the next save has to take it out of the file.
    PrefsModule::SetPref("Prefs", "Password", CryptModule::EncodeText(QStringLiteral("Geheim")));
    PrefsModule::SetPref("Prefs", "MyORVAPassword", QString());
    PrefsModule::PrefsLoad();
    QCOMPARE(gPrefs.Password, QStringLiteral("Geheim"));
    QVERIFY(gPrefs.MyORVAPassword.isEmpty());
    PrefsModule::PrefsSave();
    // The fallback "missing" tells a key that is there but empty from one that is not there: the
    // key stays, with nothing after the equals sign.
    QCOMPARE(PrefsModule::GetPref("Prefs", "Password", QStringLiteral("missing")), QString());
    QCOMPARE(PrefsModule::GetPref("Prefs", "MyORVAPassword", QStringLiteral("missing")), QString());
    QVERIFY(!iniBytes().contains("Geheim"));
    QVERIFY(!iniBytes().contains(CryptModule::EncodeText(QStringLiteral("Geheim")).toLatin1()));
}

// A keyring that will not take the password: no session bus answers here. The file then
// gets no marker, the password lasts for the run, and the author hears of it once.
void TestPrefs::refusedKeyringLeavesNoMarkerAndTellsOnce() {
    // A null result means that the variable was not set at all. In that case it is removed again
    // at the end, not set to an empty text.
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The address is changed before the keyring is switched on, so that no password from the test
    // can end up in the keyring of the person running it.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orva-no-session-bus");
    PrefsModule::SetKeyringEnabled(true);
    A_Utils::InstallBookHooks();
    // Created before the load, so that a box raised by any of the calls below is counted.
    WinAPI::ScriptedBoxes boxes;
    PrefsModule::PrefsLoad();
    gPrefs.Password = QStringLiteral("Op3n \u03a9");
    PrefsModule::PrefsSave();
    // The second password is refused like the first, but the one box already shown has to do for
    // both.
    gPrefs.MyORVAPassword = QStringLiteral("account");
    PrefsModule::PrefsSave();
    // Everything to be checked is first gathered in local variables. A failed check returns at
    // once, and the keyring and the bus address must be put back before that can happen.
    const QByteArray ini = iniBytes();
    const QList<WinAPI::BoxRequest> shown = boxes.shown();
    const QString password = gPrefs.Password;
    // An emptied record followed by a load stands for the next start of the program.
    gPrefs = PrefsRecord();
    PrefsModule::PrefsLoad();
    const QString nextStart = gPrefs.Password;
    PrefsModule::SetKeyringEnabled(false);
    if (oldBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);

    QVERIFY(!ini.contains(PrefsModule::kKeyringMarker));
    // Only the ASCII part of the first password is searched for, as the bytes of the omega would
    // depend on the file's encoding.
    QVERIFY(!ini.contains("Op3n") && !ini.contains("account"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, WinAPI::BoxKind::Info);
    QCOMPARE(shown[0].text, LanguageOA::Text(TextKey::PasswordForThisRunOnly));
    // The run keeps it; the next start has none, rather than a marker leading nowhere.
    QCOMPARE(password, QStringLiteral("Op3n \u03a9"));
    QVERIFY(nextStart.isEmpty());
}

// A start whose keyring does not answer finds the marker but no password: its save keeps
// the marker, so the password the keyring holds is there again at the next start.
void TestPrefs::keyringThatCannotBeReadKeepsTheMarker() {
    // Written while the keyring is still off, so the file looks as if an earlier run had stored
    // the password in the keyring.
    PrefsModule::SetPref("Prefs", "Password", QString::fromLatin1(PrefsModule::kKeyringMarker));
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orva-no-session-bus");
    PrefsModule::SetKeyringEnabled(true);
    WinAPI::ScriptedBoxes boxes;
    PrefsModule::PrefsLoad();
    const QString password = gPrefs.Password;
    // gPrefs.Password is empty at this save, yet the marker must not be replaced by that empty
    // value.
    PrefsModule::PrefsSave();
    PrefsModule::SetKeyringEnabled(false);
    if (oldBus.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", oldBus);

    QVERIFY(password.isEmpty());
    QCOMPARE(PrefsModule::GetPref("Prefs", "Password", QString()),
             QString::fromLatin1(PrefsModule::kKeyringMarker));
    // Not being able to read the password raises no box, unlike a keyring that refuses to take a
    // new one.
    QVERIFY(boxes.shown().isEmpty());
}

void TestPrefs::folderOutsideCodePageSurvivesSaveAndLoad() {
    PrefsModule::PrefsLoad();
    // The Polish and the Cyrillic letters do not fit together in one Windows code page, so a file
    // written in any single one of them would lose part of the path.
    const QString folder = QString::fromUtf8("/home/Łukasz/Книги");
    gPrefs.BackupFolder = folder;
    gPrefs.HTMLDirectory = folder + QStringLiteral("/web");
    PrefsModule::PrefsSave();
    gPrefs = PrefsRecord();
    PrefsModule::PrefsLoad();
    QCOMPARE(gPrefs.BackupFolder, folder);
    QCOMPARE(gPrefs.HTMLDirectory, folder + QStringLiteral("/web"));
    // These three bytes are the UTF-8 byte order mark, by which a reader can tell the encoding
    // from that of a code page.
    QVERIFY(iniBytes().startsWith("\xEF\xBB\xBF"));
}

// A writer killed between making the lock and naming itself in it, or killed while holding
// it, leaves the lock behind: the next write takes it over at once instead of failing for
// half a minute.
void TestPrefs::lockLeftByAKilledWriterIsTakenOver_data() {
    QTest::addColumn<QByteArray>("lock");
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    QVERIFY(ended.waitForStarted());
    // Read before waitForFinished(), because QProcess gives 0 once the process has ended. After
    // the wait the number belongs to a process that is gone.
    const QByteArray gone = QByteArray::number(ended.processId());
    QVERIFY(ended.waitForFinished());
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no process named") << QByteArray("\n\n");
    // These are the lines QLockFile writes: process id, program name and host name. The host has
    // to be this machine, since whether a process is alive can only be tested on its own host.
    QTest::newRow("writer gone") << gone + "\norva\n" + QSysInfo::machineHostName().toUtf8() + "\n";
}

void TestPrefs::lockLeftByAKilledWriterIsTakenOver() {
    QFETCH(QByteArray, lock);
    // Stores another language first, so that reading Nederlands at the end proves the second write
    // went through.
    PrefsModule::SetPref("Prefs", "Language", "English");
    const QString lockPath = iniPath() + QStringLiteral(".lock");
    {
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(lock), lock.size());
        // Flushed before the time is set, because bytes written later, on closing, would make the
        // file look new again.
        QVERIFY(file.flush());
        // Ten seconds back, so the lock does not look like one that a live writer has just made
        // and not yet named itself in.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                                 QFileDevice::FileModificationTime));
    }
    WinAPI::ScriptedBoxes boxes;
    QElapsedTimer timer;
    timer.start();
    PrefsModule::SetPref("Prefs", "Language", "Nederlands");
    // Leaves room for a slow machine but stays far below the half minute that waiting for the lock
    // would take.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(boxes.shown().isEmpty());
    QCOMPARE(PrefsModule::GetPref("Prefs", "Language", QString()), QStringLiteral("Nederlands"));
    QVERIFY(!QFile::exists(lockPath));
}

// A setting that cannot be kept is told with the file's name, once for a run of failed
// writes such as closing the program makes, and again once a write has worked meanwhile.
void TestPrefs::failedSettingsWriteIsToldNamingTheFile() {
    // Opening a folder for writing fails for every user, root included, whom a read-only file
    // would not stop.
    QVERIFY(QDir().mkpath(iniPath())); // a folder where the file should be
    WinAPI::ScriptedBoxes boxes;
    PrefsModule::SetPref("Prefs", "Language", "Nederlands");
    // A second failing write straight after the first; together they may raise one box only.
    PrefsModule::PrefsSave();
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
    QVERIFY2(boxes.shown().first().text.contains(iniPath()),
             qPrintable(boxes.shown().first().text));

    QVERIFY(QDir().rmdir(iniPath()));
    // This write succeeds and adds no box, but it ends the run of failures. The next failure is
    // therefore told again and brings the count to 2.
    PrefsModule::SetPref("Prefs", "Language", "Nederlands");
    QCOMPARE(PrefsModule::GetPref("Prefs", "Language", QString()), QStringLiteral("Nederlands"));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(QFile::remove(iniPath()));
    QVERIFY(QDir().mkpath(iniPath()));
    PrefsModule::SetPref("Prefs", "Language", "English");
    QCOMPARE(boxes.shown().size(), 2);
    QVERIFY(boxes.shown().last().text.contains(iniPath()));
}

void TestPrefs::titleHoldingBarKeepsItsPage() {
    const QString book = makeBook(QStringLiteral("maps.OVX"));
    PrefsModule::AddRecentFile(book, QStringLiteral("Maps | Charts"), QStringLiteral("Page 2"));
    // The path ends at the first bar and the page begins after the last one, so bars between them
    // belong to the title: here "Maps | Charts" stays whole and the page is "Page 2".
    QCOMPARE(PrefsModule::GetPref("RECENT FILES", "FILE1", QString()),
             book + QStringLiteral("|Maps | Charts|Page 2"));
    gPrefs = PrefsRecord();
    PrefsModule::LoadRecentFiles();
    QCOMPARE(gPrefs.RecentFiles[0].Path, book);
    QCOMPARE(gPrefs.RecentFiles[0].Title, QStringLiteral("Maps | Charts"));
    QCOMPARE(gPrefs.RecentFiles[0].PageName, QStringLiteral("Page 2"));
}

void TestPrefs::addMovesBookToTopAndDropsOldest() {
    QStringList books;
    for (int i = 1; i <= 9; ++i)
        books.append(makeBook(QStringLiteral("b%1.OVX").arg(i)));
    // Each book goes in at the top, so after b1 to b8 the list runs from b8 down to b1 and all
    // eight places are taken.
    for (int i = 0; i < 8; ++i)
        PrefsModule::AddRecentFile(books[i], books[i], QString());
    // An empty page name is stored as "Contents".
    QCOMPARE(gPrefs.RecentFiles[0].PageName, QStringLiteral("Contents"));

    // b6 is third: it moves to the top and the others keep their order.
    PrefsModule::AddRecentFile(books[5], QStringLiteral("Six"), QStringLiteral("P"));
    // Before this call the list is b6 b8 b7 b5 b4 b3 b2 b1. b9 goes on top and b1, the last, drops
    // out.
    PrefsModule::AddRecentFile(books[8], QStringLiteral("Nine"), QStringLiteral("P"));
    QStringList order;
    for (const RecentFileRecord& r : gPrefs.RecentFiles)
        order.append(QFileInfo(r.Path).baseName());
    QCOMPARE(order, (QStringList{"b9", "b6", "b8", "b7", "b5", "b4", "b3", "b2"}));

    gPrefs = PrefsRecord();
    PrefsModule::LoadRecentFiles();
    order.clear();
    for (const RecentFileRecord& r : gPrefs.RecentFiles)
        order.append(QFileInfo(r.Path).baseName());
    QCOMPARE(order, (QStringList{"b9", "b6", "b8", "b7", "b5", "b4", "b3", "b2"}));
    // Adding a book again also replaces its title: b6 was first added with its path as title.
    QCOMPARE(gPrefs.RecentFiles[1].Title, QStringLiteral("Six"));
}

void TestPrefs::loadSkipsMissingAndRepeatedBooks() {
    const QString a = makeBook(QStringLiteral("a.OVX"));
    const QString b = makeBook(QStringLiteral("b.OVX"));
    const QString section = QStringLiteral("RECENT FILES");
    PrefsModule::SetPref(section, "FILE1", a + QStringLiteral("|A|p1"));
    PrefsModule::SetPref(section, "FILE2", m_dir->path() + QStringLiteral("/gone.OVX|Gone|p"));
    // The same book a second time: the first entry wins, so the title stays "A" and "A again" is
    // dropped.
    PrefsModule::SetPref(section, "FILE3", a + QStringLiteral("|A again|p3"));
    PrefsModule::SetPref(section, "FILE4", QStringLiteral("||"));
    // Only one bar, so what follows it is the title and the page stays empty.
    PrefsModule::SetPref(section, "FILE5", b + QStringLiteral("|B"));
    int rebuilt = 0;
    PrefsModule::SetRecentFilesMenuHook([&] { ++rebuilt; });
    PrefsModule::LoadRecentFiles();
    // The menu is rebuilt once for the whole load, not once for each entry.
    QCOMPARE(rebuilt, 1);
    QCOMPARE(gPrefs.RecentFiles[0].Title, QStringLiteral("A"));
    // Kept entries close up: b was stored as FILE5 and now stands second, directly after a.
    QCOMPARE(gPrefs.RecentFiles[1].Path, b);
    QCOMPARE(gPrefs.RecentFiles[1].Title, QStringLiteral("B"));
    QVERIFY(gPrefs.RecentFiles[1].PageName.isEmpty());
    QVERIFY(gPrefs.RecentFiles[2].Path.isEmpty());

    // Saving writes all eight keys, the empty places as "||", so entries that were dropped on
    // loading do not stay in the file. FILE2, which named the missing book, now holds b, with its
    // second bar added.
    PrefsModule::SaveRecentFiles();
    QCOMPARE(PrefsModule::GetPref(section, "FILE2", QString()), b + QStringLiteral("|B|"));
    QCOMPARE(PrefsModule::GetPref(section, "FILE8", QString()), QStringLiteral("||"));
}

// Opening a book does not wait for the settings file, even while another copy of the
// program holds it: the list is written once the file is free, the last list asked for
// last, and reads as written from then on.
void TestPrefs::recentListIsWrittenAsideInTheOrderAsked() {
    const QStringList books{makeBook(QStringLiteral("one.OVX")),
                            makeBook(QStringLiteral("two.OVX")),
                            makeBook(QStringLiteral("three.OVX"))};
    PrefsModule::SetPref("Prefs", "Language", "English");
    // Stands for another copy of the program. The lock names this running process, so it cannot be
    // taken over as a left one would be. The pointer lets the test release it halfway.
    auto held = std::make_unique<QLockFile>(iniPath() + QStringLiteral(".lock"));
    QVERIFY(held->lock());
    QElapsedTimer timer;
    timer.start();
    for (const QString& book : books)
        PrefsModule::AddRecentFile(book, QFileInfo(book).baseName(), QStringLiteral("P"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    // Reads the file by its path and not through GetPref(), to see that nothing has been written
    // while the lock is held.
    QCOMPARE(IniFile::Read(iniPath(), "RECENT FILES", "FILE1", QString()), QString());

    held.reset();
    const QString section = QStringLiteral("RECENT FILES");
    // Asked for right after the release, with no wait in the test: GetPref() has to answer with
    // the waiting list, newest book first, even if its writing has only just begun.
    QCOMPARE(PrefsModule::GetPref(section, "FILE1", QString()), books[2] + "|three|P");
    QCOMPARE(PrefsModule::GetPref(section, "FILE2", QString()), books[1] + "|two|P");
    QCOMPARE(PrefsModule::GetPref(section, "FILE3", QString()), books[0] + "|one|P");
}

// A list that cannot be written is told, naming the file, as any setting is.
void TestPrefs::recentListThatCannotBeWrittenIsTold() {
    const QString book = makeBook(QStringLiteral("a.OVX"));
    QVERIFY(QDir().mkpath(iniPath())); // a folder where the file should be
    WinAPI::ScriptedBoxes boxes;
    PrefsModule::AddRecentFile(book, QStringLiteral("A"), QString());
    // The write happens after AddRecentFile() has returned, so its failure shows up later. The
    // check is repeated, with events handled in between, for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.shown().size(), 1, 10000);
    QCOMPARE(boxes.shown().first().kind, WinAPI::BoxKind::Error);
    QVERIFY2(boxes.shown().first().text.contains(iniPath()),
             qPrintable(boxes.shown().first().text));
}

void TestPrefs::menuItemsEscapeAmpersandsAndCheckOpenBook() {
    gPrefs.RecentFiles[0] = {QStringLiteral("C:\\b.OVX"), QStringLiteral("Maps & Charts"),
                             "Contents"};
    gPrefs.RecentFiles[1] = {QStringLiteral("C:\\c.OVX"), QStringLiteral("Other"), "Contents"};
    // Place 2 is left empty. The menu stops at the first gap, so this entry does not appear and
    // two items remain.
    gPrefs.RecentFiles[3] = {QStringLiteral("C:\\d.OVX"), QStringLiteral("After a gap"),
                             "Contents"};
    const QVector<PrefsModule::RecentMenuItem> items =
        PrefsModule::RecentFilesMenuItems(QStringLiteral("C:\\c.OVX"));
    QCOMPARE(items.size(), 2);
    // In a menu text a single & marks the next letter as the shortcut; doubled, it shows as one
    // plain &.
    QCOMPARE(items[0].Caption, QStringLiteral("Maps && Charts (C:\\b.OVX)"));
    QVERIFY(!items[0].Checked);
    QCOMPARE(items[1].Path, QStringLiteral("C:\\c.OVX"));
    QVERIFY(items[1].Checked);
}

void TestPrefs::maximizedWindowKeepsLastNormalPlacement() {
    QWidget form;
    // The object name is the key under which both the position and the window state are stored.
    form.setObjectName(QStringLiteral("BookInfoForm"));
    form.setGeometry(120, 90, 400, 300);
    form.show();
    // The window has to be on screen before its placement is taken, as the window system may still
    // move it until then.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PrefsModule::SaveFormPosition(&form);
    const QString normal = PrefsModule::GetPref("Form Position", "BookInfoForm", QString());
    QCOMPARE(normal, WinAPI::FormPlacement(&form));
    QCOMPARE(PrefsModule::GetPref("Form Window State", "BookInfoForm", QString()),
             QStringLiteral("0"));

    form.showMaximized();
    PrefsModule::SaveFormPosition(&form);
    // Only the state changes, from "0" to "2". Storing the maximized rectangle would leave the
    // window no normal size to return to.
    QCOMPARE(PrefsModule::GetPref("Form Position", "BookInfoForm", QString()), normal);
    QCOMPARE(PrefsModule::GetPref("Form Window State", "BookInfoForm", QString()),
             QStringLiteral("2"));

    QWidget reopened;
    // A new widget with the same name finds the stored values, as the form would when opened again
    // later.
    reopened.setObjectName(QStringLiteral("BookInfoForm"));
    PrefsModule::RestoreFormPosition(&reopened);
    QVERIFY(reopened.windowState() & Qt::WindowMaximized);
    // Leaving the maximized state must uncover the earlier position and size, so restoring has to
    // set both and not the state alone.
    reopened.setWindowState(Qt::WindowNoState);
    QCOMPARE(WinAPI::FormPlacement(&reopened), normal);
}

// Tips open when forced, or when the program is starting, tips are on and they have not been shown
// yet. Each of the three "false" rows breaks just one of those conditions.
void TestPrefs::tipsAtStartup_data() {
    QTest::addColumn<bool>("atStartup");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("tipsOn");
    QTest::addColumn<bool>("alreadyShown");
    QTest::addColumn<bool>("shown");
    QTest::newRow("start with tips on") << true << false << true << false << true;
    QTest::newRow("start with tips off") << true << false << false << false << false;
    QTest::newRow("start after tips shown") << true << false << true << true << false;
    QTest::newRow("not at start") << false << false << true << false << false;
    // Forcing works away from the start and also after the tips have been shown once.
    QTest::newRow("forced") << false << true << false << true << true;
}

void TestPrefs::tipsAtStartup() {
    QFETCH(bool, atStartup);
    QFETCH(bool, force);
    QFETCH(bool, tipsOn);
    QFETCH(bool, alreadyShown);
    QFETCH(bool, shown);
    gPrefs.ShowTipsAtStartup = tipsOn;
    gPrefs.TipsShown = alreadyShown;
    bool opened = false;
    // The hook stands in for the window and only notes that it was asked for. It refers to a local
    // variable, so it is of use only until this row ends.
    PrefsModule::SetTipsWindowHook([&] { opened = true; });
    PrefsModule::MaybeShowTips(atStartup, force);
    QCOMPARE(opened, shown);
}

// The macro supplies main() and the application object that the QWidget tests need. The moc file
// has to be included below because a class with Q_OBJECT is declared in a source file, not a
// header.
QTEST_MAIN(TestPrefs)
#include "tst_prefs.moc"
