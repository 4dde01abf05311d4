// A book's life through the book model alone: created from the template, saved with its
// two backups, closed with the save question, opened quietly, and pages reverted.
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutlineVersion1.h"
#include "foundation/CryptModule.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// The clock every test starts with, so stamps can be written out as text: as a file name it gives
// "2026-12-17 10.30.00", as a modify date "12/17/2026 10:30:00 AM". It has no milliseconds, which
// lets the save time be compared for equality.
const QDateTime kSaveTime(QDate(2026, 12, 17), QTime(10, 30, 0));

// Gives an empty array for a file that can't be opened, so a missing file and an empty one look
// alike here; tests that care about existence ask QFile::exists instead.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// QVERIFY and QCOMPARE leave only this helper when they fail: the failure is recorded, but the
// calling test goes on with its next line.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// One page line in the book's file form. The ID goes in as given, so a name with an ampersand must
// already be written as "&amp;" when the line is to be parsed or saved. The two-argument arg()
// fills both places in one pass, so a "%2" inside the ID would not be taken for the body.
QString bookPage(const QString& id, const QString& body) {
    return QStringLiteral("<PAGE ID=\"%1\" TYPE=\"Book Page\" NEXTPAGE=\"Contents\">"
                          "<TEXT>%2</TEXT> </PAGE> ")
        .arg(id, body);
}

// Keeps the order in which the boxes came up, so one comparison checks the texts, their order and
// their number.
QStringList boxTexts(const QList<WinAPI::BoxRequest>& boxes) {
    QStringList texts;
    for (const auto& box : boxes)
        texts << box.text;
    return texts;
}

} // namespace

// Drives the book model against real files in a temporary folder, with the clock, the shell hooks
// and the message boxes replaced by the test's own. The model keeps the open book, current page
// and preferences in globals, so init() resets them before each test function and each data row.
// Qt runs a slot once per row of its "_data" partner, with init() and cleanup() around each run.
// The language texts are set once for the whole class, so a test that changes them must put them
// back itself.
class TestBookOps : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void templateHoldsFourLinkedStarterPages();
    void templateTakesRememberedAuthorAndRoundTrips();

    void saveKeepsOneDatedBackupPerStampAndARollingBackup();
    void backupFolderUniqueIsSharedByBooksOfOneFolder();
    void backupNamesFallBackWhenTranslationIsUnsafe_data();
    void backupNamesFallBackWhenTranslationIsUnsafe();
    void rollingPatternNamingTheBookNeverDeletesIt();
    void failedSaveReturnsFalseAndKeepsBookDirty();
    void bookWithoutFileIsSavedAs();

    void closeAnswersTheSaveQuestion_data();
    void closeAnswersTheSaveQuestion();
    void closeOfCleanBookAsksNothing();

    void newBookCancelledLeavesNoBookOpen();
    void newBookAcceptedShowsContentsWithOutline();

    void revertFindsPageByDecodedId_data();
    void revertFindsPageByDecodedId();
    void revertSplitsLinesAsTheReaderDoes_data();
    void revertSplitsLinesAsTheReaderDoes();
    void revertOfRenamedPageReportsMissing();
    void revertOfUnreadableFileReportsFailure();

    void quietOpenShowsNoBoxAndReportsError_data();
    void quietOpenShowsNoBoxAndReportsError();
    void quietOpenBuildsOwnOutlineOnly();

private:
    // Every box goes through here; quiet loads must not reach it.
    QList<WinAPI::BoxRequest> m_seen;
    // Answers for the coming boxes, taken from the front. A box that finds the list empty gets its
    // own default answer, so a test queues as many answers as it expects questions.
    QList<BoxAnswer> m_answers;
    // Holds a callback that captures this object; init() makes it and cleanup() drops it, so it
    // covers one run.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    // Replaced by each init(); destroying the old object removes the folder of the run before,
    // with its books and backups.
    std::unique_ptr<QTemporaryDir> m_temp;
    // Only joins names: subfolders must be made by the test before a book is saved in them. Valid
    // once init() has made the folder.
    QString path(const QString& name) const { return m_temp->filePath(name); }
    // A starter book already written under the given name in the temporary folder.
    BookRecord savedTemplate(const QString& name);
};

void TestBookOps::initTestCase() {
    // Known texts, so that expected names and messages can be spelled out in the tests. {1} and
    // {2} are filled in by the model. In the date formats "mm" is the month and "nn" the minutes:
    // "yyyy-mm-dd hh.nn.ss" turns the test clock into "2026-12-17 10.30.00".
    const std::pair<const char*, const char*> texts[] = {
        {"BookBackup1", "Backup of {1}.ovx"},
        {"BookBackupDate", "Backup of {1} {2}.ovx"},
        {"DateFormatEmbedFileName", "yyyy-mm-dd hh.nn.ss"},
        {"DateFormatNormalTime", "m/d/yyyy h:nn:ss AM/PM"},
        {"DateFormatVersion", "mm/dd/yyyy"},
        {"BookSave", "Save changes?"},
        {"BookLoadFail", "Cannot open {1}."},
        {"BookInvalid", "Not a book."},
        {"BookBetaFormat", "Beta format."},
        {"BookSaveFail", "Cannot save {1}."},
        {"PageMissing", "Page {1} is not in the file."},
        {"PageRevertedOK", "Reverted."},
        {"PageRevertedFail", "Revert failed."},
        {"MsgPageNotSpecified", "(none)"},
        {"BookDefCopyright", "Copyright {1}"},
        {"BookDefTitle", "New Book"},
        {"BookDefCategory", "General"},
        {"BookDefDec", "Description."},
        {"BookDefNotes", "Created {1}."},
        {"BookDefAuthorName", "AUTHOR NAME"},
        {"BookDefAuthorTitle", "AUTHOR TITLE"},
        {"BookDefAuthorSchool", "AUTHOR SCHOOL"},
        {"BookNewIntroduction", "Introduction"},
        {"BookNewQuestions", "Questions"},
        {"BookNewQuestions1", "Question 1"},
        {"BookNewConclusion", "Conclusion"},
        {"BookNewIntroductionText", "Intro text"},
        {"BookNewQuestions1Text", "Is it?"},
        {"BookNewConclusionText", "The end"},
        {"BookNewResponse", "You answered \"{1}\"."},
        {"DefaultYes", "Yes"},
        {"DefaultNo", "No"},
    };
    for (const auto& [key, value] : texts)
        LanguageOA::SetLanguageVariable(QString::fromLatin1(key), QString::fromUtf8(value));
    PrefsModule::SetKeyringEnabled(false);
}

// The temporary folder comes first because path() and the program folder depend on it. If the
// check on it fails, Qt skips the test function for this run.
void TestBookOps::init() {
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    // The program folder and its data folder must exist before anything is written there; mkpath
    // makes both levels.
    QDir().mkpath(path(QStringLiteral("app/OADATA")));
    FileNameModule::SetAppPath(path(QStringLiteral("app")));
    // Fresh preferences mean no backup folder and an empty recent-book list, which the backup and
    // close tests count on.
    gPrefs = PrefsRecord();
    m_seen.clear();
    m_answers.clear();
    // Records the request before answering, so a test can check kind and text of a box even when
    // it queued no answer.
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>([this](const WinAPI::BoxRequest& r) {
        m_seen << r;
        return m_answers.isEmpty() ? r.defaultAnswer : m_answers.takeFirst();
    });
    BookManager::SetClock([] { return kSaveTime; });
    // No hooks at the start: a test that needs the shell's part installs its own, and some tests
    // check what the model does without any.
    BookManager::SetBookOpsHooks({});
    BookManager::SetOutlineRebuilder({});
    BookManager::ClearBook(gBook);
    gCurrentPageIndex = 0;
    gPageChanged = false;
}

// Qt runs this after a failed test too, so hooks and clock don't leak into the next run.
void TestBookOps::cleanup() {
    BookManager::SetClock({});
    // The tests' hooks capture local variables by reference, and those are gone once the test
    // function has returned. The hooks are therefore dropped before the pending saves below are
    // finished.
    BookManager::SetBookOpsHooks({});
    BookManager::SetOutlineRebuilder({});
    // A closed book's place in the recent-book list is written aside: into this test's
    // program folder, before it goes.
    PrefsModule::FinishRecentFileSaves();
    // Dropped last, so a box raised while the pending saves finish would still be recorded here
    // and not shown on screen.
    m_boxes.reset();
}

// Runs the same template and save calls the tests examine, so the book comes back with its path
// set and not dirty. The folder part of the name must exist already. As no file was there before,
// this first save makes no backup; a test gets its first backups from a second save.
BookRecord TestBookOps::savedTemplate(const QString& name) {
    BookRecord book;
    BookManager::NewBookTemplate(book);
    book.Path = path(name);
    // QVERIFY contains a bare return, which does not compile in a function that returns a value;
    // the void lambda gives it a place. After a failure the book is still returned and the caller
    // goes on.
    [&] { QVERIFY(BookManager::SaveBook(book, true)); }();
    return book;
}

// ---------------------------------------------------------------------------------------

void TestBookOps::templateHoldsFourLinkedStarterPages() {
    BookRecord book;
    BookManager::NewBookTemplate(book);
    // The new book counts as dirty although nothing was typed: it exists in memory only, and
    // closing it should raise the save question.
    QVERIFY(book.Loaded && book.Dirty && book.EditAllowed);
    QVERIFY(book.Path.isEmpty());
    QCOMPARE(book.Info.Title, QStringLiteral("New Book"));
    QCOMPARE(book.Info.Copyrights, QStringLiteral("Copyright 2026"));
    QCOMPARE(book.Info.Version, QStringLiteral("12/17/2026"));
    QCOMPARE(book.Info.CreateDate, QStringLiteral("12/17/2026 10:30:00 AM"));
    QCOMPARE(book.Info.Notes, QStringLiteral("Created 12/17/2026 10:30:00 AM."));
    QCOMPARE(book.Info.Authors.size(), 1);
    QCOMPARE(book.Info.Authors[0].Name, QStringLiteral("AUTHOR NAME"));

    const QStringList names{"Contents", "Introduction", "Question 1", "Conclusion"};
    const QStringList types{"Topics", "Book Page", "Multiple Choice", "Book Page"};
    QCOMPARE(book.PageCount(), 4);
    // Page() counts from 1, the lists from 0, hence row - 1.
    for (int row = 1; row <= 4; ++row) {
        QCOMPARE(book.Page(row).Name, names[row - 1]);
        QCOMPARE(book.Page(row).Type, types[row - 1]);
        // Contents is the start and has no next page; the other three lead back to it.
        QCOMPARE(book.Page(row).NextPage, row == 1 ? QString() : QStringLiteral("Contents"));
    }
    QCOMPARE(book.Page(3).Style, QStringLiteral("Choose Buttons"));

    // Every subtopic of Contents leads to a page of the book, so the outline lists them all.
    const PageRecord contents = BookManager::ParsePage(QString(), book.Page(1).Text);
    QCOMPARE(contents.Text, QStringLiteral("New Book"));
    QCOMPARE(contents.SubtopicCount, 3);
    // A subtopic's caption need not be its page's name: the caption "Questions" links to the page
    // "Question 1".
    QCOMPARE(contents.Subtopics[2].Caption, QStringLiteral("Questions"));
    // Subtopics count from 1 and page 1 is Contents itself, so subtopic 1 must lead to page 2 and
    // subtopic 3 to page 4.
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(BookManager::FindPage(book, contents.Subtopics[i].Link), i + 1);

    const PageRecord question = BookManager::ParsePage(QString(), book.Page(3).Text);
    QCOMPARE(question.ButtonCount, 2);
    QCOMPARE(question.Buttons[1], QStringLiteral("Yes"));
    QCOMPARE(question.Buttons[2], QStringLiteral("No"));
    QCOMPARE(question.DetailCount, 0);
    // Button 1 has its feedback in cell 9 and button 2 in cell 17, eight cells apart. The button's
    // caption is filled into the text, so a change in cell numbering would show here as the wrong
    // answer or an empty one.
    QCOMPARE(question.FeedbackCells[9].Text, QStringLiteral("You answered \"Yes\"."));
    QCOMPARE(question.FeedbackCells[17].Text, QStringLiteral("You answered \"No\"."));
    QVERIFY(question.FeedbackCells[9].Grade.isEmpty());
}

// Two things in a row: defaults stored from one book reach the next template, and that book then
// survives a save and a load.
void TestBookOps::templateTakesRememberedAuthorAndRoundTrips() {
    BookRecord first;
    BookManager::NewBookTemplate(first);
    first.Info.Category = QStringLiteral("Biology");
    first.Info.Authors[0] = AuthorRecord{"Ann Lee",         "Teacher", "North School",
                                         "ann@example.org", "555",     "https://example.org"};
    // Stores category and author in the preferences, not in the book; the second template is built
    // from a separate record, so these preferences are the one way the values can reach it.
    BookManager::SaveNewBookDefaults(first);

    BookRecord second;
    BookManager::NewBookTemplate(second);
    QCOMPARE(second.Info.Category, QStringLiteral("Biology"));
    QCOMPARE(second.Info.Authors[0], first.Info.Authors[0]);

    second.Path = path(QStringLiteral("Round.ovx"));
    QVERIFY(BookManager::SaveBook(second, true));
    BookRecord reopened;
    QVERIFY(BookManager::OpenBook(second.Path, reopened, true));
    // The page counts are compared first: a mismatch ends the test before the loop can ask for a
    // row the reopened book lacks.
    QCOMPARE(reopened.Pages.size(), second.Pages.size());
    for (int row = 1; row <= second.PageCount(); ++row)
        QCOMPARE(reopened.Page(row).Text, second.Page(row).Text);
    QCOMPARE(reopened.Info.Authors, second.Info.Authors);
}

// ---------------------------------------------------------------------------------------

void TestBookOps::saveKeepsOneDatedBackupPerStampAndARollingBackup() {
    BookRecord book = savedTemplate(QStringLiteral("Lesson.ovx"));
    const QString dated = path(QStringLiteral("Backup of Lesson 2026-12-17 10.30.00.ovx"));
    const QString rolling = path(QStringLiteral("Backup of Lesson.ovx"));
    QVERIFY(!QFile::exists(dated)); // nothing to back up before the first save
    // Kept in memory because the next save overwrites the file; the backups are compared with
    // these bytes.
    const QByteArray firstSave = readBytes(book.Path);

    // The backups keep the time the book was saved, not the time they were made.
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        // The inner block closes the file before the book is saved again. ReadWrite gives the
        // write access needed to set the time and, unlike plain WriteOnly, leaves the contents in
        // place.
        QFile file(book.Path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }

    // A changed title makes the new file differ from the old one; without it the byte comparisons
    // could not tell which save a backup holds.
    book.Info.Title = QStringLiteral("Second");
    QVERIFY(BookManager::SaveBook(book, true));
    const QByteArray secondSave = readBytes(book.Path);
    QCOMPARE(readBytes(dated), firstSave);
    QCOMPARE(readBytes(rolling), firstSave);
    QCOMPARE(QFileInfo(rolling).lastModified(), old);
    QCOMPARE(QFileInfo(dated).lastModified(), old);
    QVERIFY(!book.Dirty);
    QCOMPARE(book.SaveTime, kSaveTime);
    QCOMPARE(book.Info.ModifyDate, QStringLiteral("12/17/2026 10:30:00 AM"));

    // Same stamp: the dated copy stays the first; the rolling one follows the saves.
    book.Info.Title = QStringLiteral("Third");
    QVERIFY(BookManager::SaveBook(book, true));
    QCOMPARE(readBytes(dated), firstSave);
    // After three saves at 10:30:00 the dated copy holds the first save and the rolling copy the
    // second, that is, the file as it was just before the third.
    QCOMPARE(readBytes(rolling), secondSave);

    // A new stamp gets a dated copy of its own; without makeBackup nothing is copied.
    BookManager::SetClock([] { return kSaveTime.addSecs(60); });
    // Read before the save below replaces it: a backup holds the state before the save, so this is
    // what the 10.31.00 copy must contain.
    const QByteArray thirdSave = readBytes(book.Path);
    QVERIFY(BookManager::SaveBook(book, true));
    QCOMPARE(readBytes(path(QStringLiteral("Backup of Lesson 2026-12-17 10.31.00.ovx"))),
             thirdSave);
    BookManager::SetClock([] { return kSaveTime.addSecs(120); });
    QVERIFY(BookManager::SaveBook(book, false));
    QVERIFY(!QFile::exists(path(QStringLiteral("Backup of Lesson 2026-12-17 10.32.00.ovx"))));
    // The rolling copy still holds the third save, put there at 10:31; the save without backup
    // left it alone.
    QCOMPARE(readBytes(rolling), thirdSave);
}

// With the unique option the name of the book's folder is added below the backup folder, so two
// books from "shelf" share "backups/shelf/" and are told apart by their file names.
void TestBookOps::backupFolderUniqueIsSharedByBooksOfOneFolder() {
    // Only the books' own folder is made here. The backup folder is left out on purpose of the
    // setup: SaveBook has to create it.
    QDir().mkpath(path(QStringLiteral("shelf")));
    gPrefs.BackupFolder = path(QStringLiteral("backups"));
    gPrefs.BackupFolderUnique = true;
    for (const QString& name : {QStringLiteral("shelf/A.ovx"), QStringLiteral("shelf/B.ovx")}) {
        BookRecord book = savedTemplate(name);
        QCOMPARE(BookManager::BackupFolderPath(book), path(QStringLiteral("backups/shelf/")));
        // The second save of this book; the one in savedTemplate had no file to copy. This one
        // gives a dated and a rolling copy, so two books make four files.
        QVERIFY(BookManager::SaveBook(book, true));
    }
    // QDir sorts by name: a space comes before a dot, so "Backup of A 2026..." stands ahead of
    // "Backup of A.ovx".
    const QStringList files = QDir(path(QStringLiteral("backups/shelf"))).entryList(QDir::Files);
    QCOMPARE(files, QStringList({"Backup of A 2026-12-17 10.30.00.ovx", "Backup of A.ovx",
                                 "Backup of B 2026-12-17 10.30.00.ovx", "Backup of B.ovx"}));

    // Without the option the backup folder is used as it is, and with no backup folder set the
    // copies go beside the book. The paths end in a slash, so a file name can be appended
    // directly.
    gPrefs.BackupFolderUnique = false;
    BookRecord book;
    book.Path = path(QStringLiteral("shelf/A.ovx"));
    QCOMPARE(BookManager::BackupFolderPath(book), path(QStringLiteral("backups/")));
    gPrefs.BackupFolder.clear();
    QCOMPARE(BookManager::BackupFolderPath(book), path(QStringLiteral("shelf/")));
}

void TestBookOps::backupNamesFallBackWhenTranslationIsUnsafe_data() {
    QTest::addColumn<QString>("rollingPattern");
    QTest::addColumn<QString>("datedPattern");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("rolling");
    QTest::addColumn<QString>("dated");

    const QString stamp = QStringLiteral("2026-12-17 10.30.00");
    // The book in these rows is "Les.ovx". Here both patterns give plain names of their own and
    // are used as they stand.
    QTest::newRow("translated names kept") << "Kopie van {1}.ovx"
                                           << "Kopie van {1} {2}.ovx"
                                           << "yyyy-mm-dd hh.nn.ss"
                                           << "Kopie van Les.ovx"
                                           << "Kopie van Les " + stamp + ".ovx";
    // "{1}.OVX" gives "Les.OVX", which is the book itself where file names ignore case, so the
    // comparison must ignore case too. Both names fall back to the built-in ones.
    QTest::newRow("the book's own name") << "{1}.OVX"
                                         << "{1}.ovx"
                                         << "yyyy-mm-dd hh.nn.ss"
                                         << "Backup of Les.ovx"
                                         << "Backup of Les " + stamp + ".ovx";
    // A backup name must stay a plain name in the backup folder: "../Les.ovx" would climb out of
    // it, and a name starting with "C:" would point at a drive.
    QTest::newRow("leaves the folder") << "../{1}.ovx"
                                       << "C:{1} {2}.ovx"
                                       << "yyyy-mm-dd hh.nn.ss"
                                       << "Backup of Les.ovx"
                                       << "Backup of Les " + stamp + ".ovx";
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << ""
                                 << "Backup of Les.ovx"
                                 << "Backup of Les " + stamp + ".ovx";
    // Both patterns give "Kopie Les.ovx". The rolling name keeps the translation and the dated one
    // gives way; otherwise the two backups would share one file.
    QTest::newRow("dated equals rolling") << "Kopie {1}.ovx"
                                          << "Kopie {1}.ovx"
                                          << "yyyy-mm-dd hh.nn.ss"
                                          << "Kopie Les.ovx"
                                          << "Backup of Les " + stamp + ".ovx";
    // This format would give "17/12/2026", whose slashes act as folder separators in a path. Only
    // the date falls back; the translated pattern around it is kept.
    QTest::newRow("date with slashes") << "Kopie {1}.ovx"
                                       << "Kopie {1} {2}.ovx"
                                       << "dd/mm/yyyy"
                                       << "Kopie Les.ovx"
                                       << "Kopie Les " + stamp + ".ovx";
}

void TestBookOps::backupNamesFallBackWhenTranslationIsUnsafe() {
    QFETCH(QString, rollingPattern);
    QFETCH(QString, datedPattern);
    QFETCH(QString, dateFormat);
    LanguageOA::SetLanguageVariable(QStringLiteral("BookBackup1"), rollingPattern);
    LanguageOA::SetLanguageVariable(QStringLiteral("BookBackupDate"), datedPattern);
    LanguageOA::SetLanguageVariable(QStringLiteral("DateFormatEmbedFileName"), dateFormat);
    BookRecord book;
    book.Path = path(QStringLiteral("Les.ovx"));
    // Only names are worked out here, no files are made. Both are taken while the row's texts are
    // in force and checked after the standard ones are back, because a failed QTEST leaves the
    // function at once and would skip the restoring.
    const QString rolling = BookManager::RollingBackupName(book);
    const QString dated = BookManager::DatedBackupName(book, kSaveTime);
    initTestCase(); // the standard texts again for the tests that follow
    QTEST(rolling, "rolling");
    QTEST(dated, "dated");
}

void TestBookOps::rollingPatternNamingTheBookNeverDeletesIt() {
    BookRecord book = savedTemplate(QStringLiteral("Les.ovx"));
    const QByteArray before = readBytes(book.Path);
    // Both patterns now give "Les.ovx", the book's own name. If they were used, clearing the way
    // for a new backup would remove the very file to be backed up.
    LanguageOA::SetLanguageVariable(QStringLiteral("BookBackup1"), QStringLiteral("{1}.ovx"));
    LanguageOA::SetLanguageVariable(QStringLiteral("BookBackupDate"), QStringLiteral("{1}.ovx"));
    book.Info.Title = QStringLiteral("Changed");
    // The result is kept and checked later, so the standard texts are restored even when the save
    // fails.
    const bool saved = BookManager::SaveBook(book, true);
    initTestCase();
    QVERIFY(saved);
    QVERIFY(readBytes(book.Path).contains("Changed"));
    // The fallback name is used, and the copy holds the book as it was before the title changed.
    QCOMPARE(readBytes(path(QStringLiteral("Backup of Les.ovx"))), before);
}

void TestBookOps::failedSaveReturnsFalseAndKeepsBookDirty() {
    // A regular file where the book's folder should be: no user, not even root, can
    // write under it.
    writeBytes(path(QStringLiteral("notafolder")), "x");
    BookRecord book;
    BookManager::NewBookTemplate(book);
    book.Path = path(QStringLiteral("notafolder/Book.ovx"));
    // Retry makes SaveBook try once more, which fails again and asks again; Cancel then ends it.
    // That is why two boxes are expected below.
    m_answers << BoxAnswer::Retry << BoxAnswer::Cancel;
    QVERIFY(!BookManager::SaveBook(book, true));
    QVERIFY(book.Dirty);
    QCOMPARE(m_seen.size(), 2);
    for (const auto& box : m_seen)
        QCOMPARE(box.kind, BoxKind::RetryCancel);
    // Only the start is compared; what follows the path is left open.
    QVERIFY(m_seen[0].text.startsWith("Cannot save " + book.Path));
}

void TestBookOps::bookWithoutFileIsSavedAs() {
    QStringList suggestions;
    BookManager::BookOpsHooks hooks;
    // Writes nothing and just claims success: the test looks at whether SaveBook hands over to
    // this hook and passes its result on.
    hooks.SaveBookAs = [&](const QString& suggestion) {
        suggestions << suggestion;
        return true;
    };
    BookManager::SetBookOpsHooks(hooks);
    BookRecord book;
    BookManager::NewBookTemplate(book);
    QVERIFY(BookManager::SaveBook(book, true));
    // A list with one empty string: the hook was called once, and a book without a path has no
    // name to suggest.
    QCOMPARE(suggestions, QStringList{QString()});

    BookManager::SetBookOpsHooks({});
    QVERIFY(!BookManager::SaveBook(book, true)); // no Save As to be had
}

// ---------------------------------------------------------------------------------------

void TestBookOps::closeAnswersTheSaveQuestion_data() {
    QTest::addColumn<BoxAnswer>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closed");
    // How often the shell's save is called, whether or not it succeeds.
    QTest::addColumn<int>("saves");

    QTest::newRow("yes") << BoxAnswer::Yes << true << true << 1;
    // A save that fails must stop the close, or the edits would be lost.
    QTest::newRow("yes, save fails") << BoxAnswer::Yes << false << false << 1;
    QTest::newRow("no") << BoxAnswer::No << true << true << 0;
    QTest::newRow("cancel") << BoxAnswer::Cancel << true << false << 0;
}

void TestBookOps::closeAnswersTheSaveQuestion() {
    QFETCH(BoxAnswer, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closed);
    QFETCH(int, saves);

    gBook = savedTemplate(QStringLiteral("Open.ovx"));
    const QByteArray onDisk = readBytes(gBook.Path);
    gBook.Info.Title = QStringLiteral("Edited");
    // Set by hand: the title was changed directly in the record, and a clean book would be closed
    // without a question.
    gBook.Dirty = true;
    // The close notes the page the reader was on in the recent-book list, so a current page is
    // needed.
    gCurrentPageIndex = 2;
    gCurrentPage.Name = gBook.Page(2).Name;
    // A successful close empties gBook, so its path and page name are compared from this copy.
    const BookRecord before = gBook;

    int commits = 0, unloads = 0, saveCalls = 0;
    BookManager::BookOpsHooks hooks;
    hooks.CommitCurrentPage = [&] { ++commits; };
    hooks.UnloadEditors = [&] { ++unloads; };
    hooks.SaveBookFromShell = [&] {
        ++saveCalls;
        // When the save is to fail, the && keeps SaveBook from running at all: the file stays as
        // it was and no Retry box joins the one question expected below.
        return saveSucceeds && BookManager::SaveBook(gBook, true);
    };
    BookManager::SetBookOpsHooks(hooks);
    m_answers << answer;

    QCOMPARE(BookManager::CloseBook(), closed);
    QCOMPARE(boxTexts(m_seen), QStringList{"Save changes?"});
    QCOMPARE(m_seen[0].kind, BoxKind::YesNoCancel);
    // The page being edited is committed once whatever the answer, so edits still in the editor
    // are part of the book when the question comes up.
    QCOMPARE(commits, 1);
    QCOMPARE(saveCalls, saves);
    QCOMPARE(readBytes(path(QStringLiteral("Open.ovx"))).contains("Edited"),
             saves == 1 && saveSucceeds);
    if (closed) {
        QVERIFY(!gBook.Loaded);
        QCOMPARE(gBook.PageCount(), 0);
        QCOMPARE(gCurrentPageIndex, 0);
        QCOMPARE(unloads, 1);
        // The closed book heads the recent list with the page it was left on.
        QCOMPARE(gPrefs.RecentFiles[0].Path, before.Path);
        QCOMPARE(gPrefs.RecentFiles[0].PageName, before.Page(2).Name);
    } else {
        // A refused close leaves the book as the author had it: still dirty, same pages, same
        // current page, editors loaded, and no entry in the recent list.
        QVERIFY(gBook.Loaded);
        QVERIFY(gBook.Dirty);
        QCOMPARE(gBook.Info, before.Info);
        QCOMPARE(gBook.Pages, before.Pages);
        QCOMPARE(gCurrentPageIndex, 2);
        QCOMPARE(unloads, 0);
        QVERIFY(gPrefs.RecentFiles[0].Path.isEmpty());
        if (saves == 0) QCOMPARE(readBytes(before.Path), onDisk);
    }
}

void TestBookOps::closeOfCleanBookAsksNothing() {
    gBook = savedTemplate(QStringLiteral("Clean.ovx"));
    QVERIFY(!gBook.Dirty);
    QVERIFY(BookManager::CloseBook());
    QVERIFY(m_seen.isEmpty());
    QVERIFY(!gBook.Loaded);
    // CloseBook returns true for "free to go on", so having no open book counts as success, not as
    // a refusal.
    QVERIFY(BookManager::CloseBook()); // nothing open: nothing to do
}

// ---------------------------------------------------------------------------------------

void TestBookOps::newBookCancelledLeavesNoBookOpen() {
    gBook = savedTemplate(QStringLiteral("Previous.ovx"));
    int dialogs = 0;
    QStringList shown;
    BookManager::BookOpsHooks hooks;
    // Returning false is the author cancelling the book information dialog.
    hooks.ShowBookInfoDialog = [&] {
        ++dialogs;
        return false;
    };
    hooks.ShowOpenedBook = [&](const QString& page) { shown << page; };
    BookManager::SetBookOpsHooks(hooks);

    // NewBook returns nothing, so its outcome is read from gBook and the hooks. The previous book
    // is clean and closes without a question; the template made after it must be thrown away when
    // the dialog is cancelled.
    BookManager::NewBook();
    QCOMPARE(dialogs, 1);
    QVERIFY(!gBook.Loaded);
    QVERIFY(!gBook.Dirty);
    QCOMPARE(gBook.PageCount(), 0);
    QVERIFY(shown.isEmpty());
    QVERIFY(m_seen.isEmpty());
    // Nothing left that a close would offer to save.
    QVERIFY(BookManager::CloseBook());
    QVERIFY(m_seen.isEmpty());
}

void TestBookOps::newBookAcceptedShowsContentsWithOutline() {
    gBook = savedTemplate(QStringLiteral("Previous.ovx"));
    gBook.Dirty = true;
    QStringList shown;
    // No dialog hook is set: NewBook then goes on as if the dialog had been accepted.
    BookManager::BookOpsHooks hooks;
    hooks.ShowOpenedBook = [&](const QString& page) { shown << page; };
    BookManager::SetBookOpsHooks(hooks);

    // Cancel at the save question keeps the previous book and makes no new one.
    m_answers << BoxAnswer::Cancel;
    BookManager::NewBook();
    QCOMPARE(gBook.Path, path(QStringLiteral("Previous.ovx")));
    QVERIFY(shown.isEmpty());

    // No drops the changes to the previous book and lets the new one be made.
    m_answers << BoxAnswer::No;
    BookManager::NewBook();
    QVERIFY(gBook.Loaded);
    QVERIFY(gBook.Path.isEmpty());
    QCOMPARE(shown, QStringList{"Contents"});
    QVERIFY(!gBook.Outline.isEmpty());
    // Contents links to the other three starter pages, so the outline reaches the whole book and
    // each page is marked as part of it.
    for (const PageEntry& page : gBook.Pages)
        QVERIFY2(page.InOutline, qPrintable(page.Name));
    // An accepted new book also stores its values as defaults for the next one.
    QCOMPARE(PrefsModule::GetPref("New Book", "LESSON CATEGORY", QString()),
             QStringLiteral("General"));
}

// ---------------------------------------------------------------------------------------

void TestBookOps::revertFindsPageByDecodedId_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("name");

    // Each case is run with plain page lines and with encoded ones, since the search has to decode
    // a line before it can compare the ID.
    for (const QString& encoding : {QString(), QStringLiteral("ENCODE13")}) {
        const QByteArray tag = encoding.isEmpty() ? "clear" : "scrambled";
        // An earlier page holds an anchor with the same ID as this page's.
        QTest::newRow(tag + ", anchor decoy") << encoding << QStringLiteral("Intro");
        // Stored as "Salt &amp; Pepper" in the file.
        QTest::newRow(tag + ", ampersand") << encoding << QStringLiteral("Salt & Pepper");
    }
}

void TestBookOps::revertFindsPageByDecodedId() {
    QFETCH(QString, encoding);
    QFETCH(QString, name);

    BookRecord book;
    BookManager::ClearBook(book);
    // The book is put together in memory instead of being opened, so the loaded flag is set by
    // hand.
    book.Loaded = true;
    book.Info.PageEncoding = encoding;
    book.Path = path(QStringLiteral("Revert.ovx"));
    // The decoy stands first and its anchors carry the IDs looked for, one of them in lower case
    // with a bare ampersand. A search for the ID anywhere in a line would stop here; the ID of the
    // PAGE tag itself must decide.
    BookManager::AddPageFromText(
        book,
        bookPage(QStringLiteral("Decoy"), QStringLiteral("<A ID=\"Intro\" NAME=\"Intro\">see</A> "
                                                         "<a id=\"salt & pepper\">x</a>")));
    BookManager::AddPageFromText(book, bookPage(QStringLiteral("Intro"), QStringLiteral("Hello")));
    BookManager::AddPageFromText(
        book, bookPage(QStringLiteral("Salt &amp; Pepper"), QStringLiteral("Spicy")));
    QCOMPARE(book.Page(3).Name, QStringLiteral("Salt & Pepper"));
    QVERIFY(BookManagerFormat2::WriteBook(book));
    // Taken after writing, so it is the state the file holds, and it covers the whole page
    // entries.
    const QVector<PageEntry> saved = book.Pages;

    QStringList visited;
    BookManager::BookOpsHooks hooks;
    hooks.GotoPage = [&](const QString& page) { visited << page; };
    BookManager::SetBookOpsHooks(hooks);

    const int row = BookManager::FindPage(book, name);
    book.Page(row).Text = bookPage(name, QStringLiteral("edited"));
    // The next page is changed along with the text: reverting has to restore the entry's other
    // fields too, not just its text.
    book.Page(row).NextPage = QStringLiteral("Elsewhere");
    gCurrentPageIndex = row;
    BookManager::RevertPage(book, row);

    QCOMPARE(book.Pages, saved);
    QVERIFY(!book.Dirty);
    // The current index goes back to 0 and GotoPage is called with the page's name, so the
    // restored page is shown anew and the edited one in the editor does not count as current.
    QCOMPARE(gCurrentPageIndex, 0);
    QCOMPARE(visited, QStringList{name});
    QCOMPARE(boxTexts(m_seen), QStringList{"Reverted."});
}

// Lines end at CR LF only, as the book reader splits them: a lone LF or CR inside a page
// line is part of it, whether in the page reverted or in a page before it.
void TestBookOps::revertSplitsLinesAsTheReaderDoes_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("decoyBody");
    QTest::addColumn<QString>("introBody");
    // If a lone LF ended a line, this would look like a page line of its own and, standing before
    // the real Intro, would be found first.
    const QString fake = QStringLiteral("<PAGE ID=\"Intro\" TYPE=\"Pop-up page\">fake</PAGE>");
    for (const QString& encoding : {QString(), QStringLiteral("ENCODE13")}) {
        const QByteArray tag = encoding.isEmpty() ? "clear" : "scrambled";
        QTest::newRow(tag + ", lone LF in the page") << encoding << "x"
                                                     << "one\ntwo";
        QTest::newRow(tag + ", lone CR in the page") << encoding << "x"
                                                     << "one\rtwo";
        QTest::newRow(tag + ", a page line after a lone LF of an earlier page")
            << encoding << QStringLiteral("x\n") + fake << "Hello";
    }
}

void TestBookOps::revertSplitsLinesAsTheReaderDoes() {
    QFETCH(QString, encoding);
    QFETCH(QString, decoyBody);
    QFETCH(QString, introBody);
    // The writer never leaves a lone line break in a page: the file is written as another
    // program may have left it.
    const QString decoy = bookPage(QStringLiteral("Decoy"), decoyBody);
    const QString intro = bookPage(QStringLiteral("Intro"), introBody);
    // Encrypt changes its argument in place, so it gets copies; the clear text is still needed for
    // the comparisons.
    QString decoyLine = decoy;
    QString introLine = intro;
    CryptModule::Encrypt(decoyLine, encoding);
    CryptModule::Encrypt(introLine, encoding);
    // Tab-separated header lines ending in CR LF: program and version, encoding, page list with
    // its count, outline with its count, then the INFO line. One line per page follows, in the
    // order of the page list. Only the page lines are encoded.
    const QString file = QStringLiteral("ORVA Author\t4.2.1\t2\r\nCrypt\t") + encoding +
                         QStringLiteral("\r\nPage list\t2\r\n"
                                        "Decoy\tBook Page\t\tContents\t\tFalse\r\n"
                                        "Intro\tBook Page\t\tContents\t\tFalse\r\n"
                                        "Navigator outline\t0\r\n<INFO></INFO> \r\n") +
                         decoyLine + QStringLiteral("\r\n") + introLine + QStringLiteral("\r\n");
    const QString bookPath = path(QStringLiteral("Breaks.ovx"));
    QFile out(bookPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file.toLatin1());
    // Closing flushes the buffered bytes, so OpenBook finds the whole file.
    out.close();

    BookRecord book;
    BookManager::OpenBook(bookPath, book, true);
    QVERIFY(book.Loaded);
    // The lone break must survive the opening first; otherwise the comparison after the revert
    // would prove nothing.
    QCOMPARE(book.Page(2).Text, intro);
    book.Page(2).Text = bookPage(QStringLiteral("Intro"), QStringLiteral("edited"));
    BookManager::RevertPage(book, 2);

    QCOMPARE(book.Page(2).Text, intro);
    // The fake page has the type "Pop-up page", so this tells the real Intro from the fake one.
    QCOMPARE(book.Page(2).Type, QStringLiteral("Book Page"));
    QCOMPARE(boxTexts(m_seen), QStringList{"Reverted."});
}

void TestBookOps::revertOfRenamedPageReportsMissing() {
    BookRecord book = savedTemplate(QStringLiteral("Renamed.ovx"));
    // Renamed in memory only: the file still calls this page "Introduction". The search goes by
    // the current name and finds nothing, so the page is left as it is.
    book.Page(2).Name = QStringLiteral("Preface");
    const QVector<PageEntry> before = book.Pages;
    QStringList visited;
    BookManager::BookOpsHooks hooks;
    hooks.GotoPage = [&](const QString& page) { visited << page; };
    BookManager::SetBookOpsHooks(hooks);

    BookManager::RevertPage(book, 2);
    QCOMPARE(book.Pages, before);
    // The text set for this message has no quotation marks; they come with the name filled in for
    // {1}.
    QCOMPARE(boxTexts(m_seen), QStringList{"Page \"Preface\" is not in the file."});
    QCOMPARE(m_seen[0].kind, BoxKind::Info);
    // GotoPage is called even though nothing was reverted, with the name the page has now.
    QCOMPARE(visited, QStringList{"Preface"});
}

void TestBookOps::revertOfUnreadableFileReportsFailure() {
    BookRecord book = savedTemplate(QStringLiteral("Gone.ovx"));
    // The book stays in memory while its file disappears, so the failure comes from reading, not
    // from a missing page.
    QVERIFY(QFile::remove(book.Path));
    const QVector<PageEntry> before = book.Pages;
    BookManager::RevertPage(book, 2);
    QCOMPARE(book.Pages, before);
    QCOMPARE(m_seen.size(), 1);
    QCOMPARE(m_seen[0].kind, BoxKind::Error);
    // The general message comes first and the reason follows on a new line, ending in a number in
    // brackets.
    QVERIFY(m_seen[0].text.startsWith(QStringLiteral("Revert failed.\r\n")));
    QVERIFY(m_seen[0].text.endsWith(QStringLiteral("(53)")));
}

// ---------------------------------------------------------------------------------------

void TestBookOps::quietOpenShowsNoBoxAndReportsError_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << QByteArray() << "Cannot open";
    // The first field of the header decides whether a file is a book; "ORVA Author" is expected
    // there.
    QTest::newRow("not a book") << QByteArray("Some Program\t1\t2\r\n") << "Not a book.";
    // The right program name, but with 1 and 1 in the next two fields, where the readable files of
    // these tests have 4.2.1 and 2.
    QTest::newRow("beta format") << QByteArray("ORVA Author\t1\t1\r\n") << "Beta format.";
}

void TestBookOps::quietOpenShowsNoBoxAndReportsError() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString file = path(QStringLiteral("Broken.ovx"));
    if (!content.isEmpty()) writeBytes(file, content);

    BookRecord book;
    // Set beforehand, so the check below shows that a failed open clears the flag and does not
    // merely leave it unset.
    book.Loaded = true;
    QString error;
    QVERIFY(!BookManager::OpenBook(file, book, true, BookManager::OpenMode::Quiet, &error));
    QVERIFY(!book.Loaded);
    QVERIFY(m_seen.isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));

    // The open book's load tells the author.
    QVERIFY(!BookManager::OpenBook(file, book, true));
    QCOMPARE(m_seen.size(), 1);
    QCOMPARE(m_seen[0].kind, BoxKind::Error);
}

void TestBookOps::quietOpenBuildsOwnOutlineOnly() {
    // init() leaves no outline rebuilder, so the real one is installed for this test; cleanup()
    // takes it out again.
    BookManagerOutlineVersion1::InstallOutlineRebuilder();
    // A marker row in the open book's outline: a rebuilder working on gBook instead of the book
    // being loaded would replace it.
    gBook.Outline = {OutlineEntry{0, QStringLiteral("Open book's row"), 0}};

    // Pages beyond the page list: the reader adds them and has the outline built again.
    PageRecord contents;
    contents.Name = QStringLiteral("Contents");
    contents.Type = PageTypes::Topics;
    // Subtopics count from 1, so the single one goes into place 1. Its link to "First" is what
    // brings page 2 into the outline.
    contents.SubtopicCount = 1;
    contents.Subtopics[1] = SubtopicRecord{QStringLiteral("First"), QStringLiteral("First")};
    // The page list claims 0 pages while two page lines follow, so the count of 2 below can only
    // come from the reader adding them.
    const QString lines = QStringLiteral("ORVA Author\t4.2.1\t2\r\nCrypt\t\r\nPage list\t0\r\n"
                                         "Navigator outline\t0\r\n<INFO></INFO> \r\n") +
                          BookManager::PageToText(contents) + QStringLiteral("\r\n") +
                          bookPage(QStringLiteral("First"), QStringLiteral("x")) +
                          QStringLiteral("\r\n");
    writeBytes(path(QStringLiteral("Other.ovx")), lines.toLatin1());

    BookRecord other;
    QString error;
    QVERIFY(BookManager::OpenBook(path(QStringLiteral("Other.ovx")), other, true,
                                  BookManager::OpenMode::Quiet, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(other.PageCount(), 2);
    QVERIFY(!other.Outline.isEmpty());
    QVERIFY(other.Page(2).InOutline);
    QCOMPARE(gBook.Outline.size(), 1);
    QCOMPARE(gBook.Outline[0].Caption, QStringLiteral("Open book's row"));
    QVERIFY(m_seen.isEmpty());
}

// Supplies main() and runs the slots in the order they are declared. As the class is declared in a
// source file, its generated moc code has to be included after it.
QTEST_MAIN(TestBookOps)
#include "tst_bookops.moc"
