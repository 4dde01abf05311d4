// The book's life cycle as the shell drives it: opening by file kind, the student view of
// an opened book, saving, saving as, saving a copy, a failed save, resetting every view,
// storing the edited page and the page commands that lead back to "Contents".
#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TreeNodeUtils.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProgressModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/A_UtilsNav.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "shell/SplashForm.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "tests/FileSizeLimit.h"

#include <cerrno>
#include <cstring>

#include "tests/ReadOnlyFolder.h"

#include <memory>

using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller. A test that needs the file to exist has to check that separately.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing drops what the file held before. A failed check ends just this helper: the
// calling test is marked as failed but runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a page as a record, turns it into page text and adds that text to the book, so the rows
// of the test book come from the same parse that reads page text elsewhere.
void appendPage(BookRecord& book, const QString& name, const QString& type, const QString& nextPage,
                const QString& body) {
    PageRecord page;
    page.Name = name;
    page.Type = type;
    page.NextPage = nextPage;
    page.Scoring = QStringLiteral("Totals");
    page.Text = body;
    // Subtopics are counted from 1, so the single entry goes into slot 1, not slot 0. It gives the
    // Contents page its link to "Intro"; the page is written with no next page of its own.
    if (type == QLatin1String("Topics")) {
        page.SubtopicCount = 1;
        page.Subtopics[1] = SubtopicRecord{QStringLiteral("Chapter"), QStringLiteral("Intro")};
    }
    BookManager::AddPageFromText(book, BookManager::PageToText(page));
}

// A book of three pages in reading order: Contents -> Intro -> Outro -> Contents.
void writeBook(const QString& path, const QString& title) {
    BookRecord book;
    BookManager::ClearBook(book);
    // The book is put together in memory and not read from a file, so the loaded flag is set by
    // hand.
    book.Loaded = true;
    book.Info.Title = title;
    book.Path = path;
    // The order of these calls fixes the row numbers the tests rely on: Contents is row 1, Intro
    // row 2 and Outro row 3.
    appendPage(book, QStringLiteral("Contents"), QStringLiteral("Topics"), QString(), title);
    appendPage(book, QStringLiteral("Intro"), QStringLiteral("Book Page"), QStringLiteral("Outro"),
               QStringLiteral("Welcome to ") + title);
    appendPage(book, QStringLiteral("Outro"), QStringLiteral("Book Page"),
               QStringLiteral("Contents"), QStringLiteral("The end"));
    // The outline is built after the last page is added, so that it can take in all three, and
    // before the book is written.
    BookManagerOutlineVersion1::BuildOutline(book);
    QVERIFY(BookManagerFormat2::WriteBook(book));
}

// Reads the file into a record of its own, so that what is on disk can be compared with the open
// book in gBook. A test that needs to know whether the read worked looks at Loaded.
BookRecord readBook(const QString& path) {
    BookRecord book;
    BookManager::OpenBook(path, book, true, BookManager::OpenMode::Quiet);
    return book;
}

// Rows count from 1 and FindPage gives 0 for a page it does not find, so an absent page yields an
// empty string. That compares equal to a page whose text is empty.
QString storedText(const BookRecord& book, const QString& page) {
    const int row = BookManager::FindPage(book, page);
    return row ? BookManager::ParsePage(page, book.Page(row).Text).Text : QString();
}

// An edit made in the page's editors and committed into the book.
void editCurrentPage(const QString& newText) {
    // The text goes into gCurrentPage first, because that is the record StoreCurrentPage writes
    // back to its row in gBook. The test must therefore have gone to the wanted page before, and
    // text that differs leaves gBook.Dirty set.
    gCurrentPage.Text = newText;
    A_Utils::StoreCurrentPage();
}

// Widgets released with deleteLater are destroyed only when their deferred delete event is
// delivered. A test function does not return to the event loop while it runs, so the events are
// sent by hand here.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each test drives the shell's real open, save and page commands on the global gBook and
// gCurrentPage, while file dialogs and message boxes are answered from scripts. Because that state
// is global, init() rebuilds it and cleanup() clears it around every test and every data row; a
// slot ending in _data supplies the rows for the test of the same name.
class TestBookLifeCycle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFileActsByExtension_data();
    void openFileActsByExtension();
    void openedBookStartsInStudentViewWithEmptyHistory();
    void relativePathOpensBesideTheOpenBook();
    void commandLinePathIsMadeFull_data();
    void commandLinePathIsMadeFull();
    void cancelledCloseKeepsTheOpenBook();
    void bookThatFailsToLoadLeavesNoBook();
    void noSecondOpeningStartsWhileABookIsRead();

    void saveWritesTheBookWithBackups();
    void saveAsProposesTitleInBooksFolder();
    void saveAsEndsNameInBookExtension_data();
    void saveAsEndsNameInBookExtension();
    void saveAsAsksBeforeReplacing_data();
    void saveAsAsksBeforeReplacing();
    void failedSaveOffersRetry_data();
    void failedSaveOffersRetry();
    void saveTheDiskRefusesKeepsBookAndBackup_data();
    void saveTheDiskRefusesKeepsBookAndBackup();
    void booksFolderMovesWhenProgramFolderIsReadOnly();

    void saveCopyLeavesOpenBookAsItWas_data();
    void saveCopyLeavesOpenBookAsItWas();
    void saveCopyCountsEditsStillInTheEditors();
    void saveCopyThatIsNotWrittenRemembersNothing_data();
    void saveCopyThatIsNotWrittenRemembersNothing();

    void resetEmptiesBookAndViews();
    void resetUnloadsBookWindowsOnly();

    void storeCurrentPageWritesOnlyChangedText();
    void newPageIsListedLinkedAndShown();
    void deletePageWithRefreshShowsContents();

private:
    // One fresh folder for each test. The books, the copies and the program folder all lie inside
    // it, so nothing from one test is found by the next.
    std::unique_ptr<QTemporaryDir> m_temp;
    // Paths the file dialogs will return, taken from the front, one for each dialog. When the list
    // is empty the dialog returns an empty path, which the shell treats as cancelled.
    QStringList m_dialogAnswers;
    QList<QStringList> m_dialogs; // title, proposal, filters
    std::unique_ptr<A_Utils::ScriptedFileDialogs> m_fileDialogs;
    // Links the shell passed on to be followed, in order, instead of being opened.
    QStringList m_followed;
    // Names of the recorded hook calls in the order they came: "about", "built", "not built" and
    // "commit". Tests clear it just before the step they watch.
    QStringList m_calls;
    // Answers message boxes from a queue and keeps each request in shown(), so a test can check
    // both what was asked and that nothing was.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;

    QString path(const QString& name) const { return m_temp->filePath(name); }
    // The program folder lies inside the temporary folder, so the books folder made beside the
    // program disappears with it.
    QString program() const { return path(QStringLiteral("app")); }
    // Opens a written book through the shell, as the File menu does.
    void openBook(const QString& name, const QString& title = QStringLiteral("Sample"));
};

// Runs once, before the first test. The language texts must be loaded here because tests compare
// dialog titles, questions and folder names with LanguageOA::Text.
void TestBookLifeCycle::initTestCase() {
    QVERIFY(LanguageOA::LoadLanguageFile(
        QStringLiteral(ORVA_SOURCE_DIR "/OADATA/Language-EnglishUS.txt")));
    PrefsModule::SetKeyringEnabled(false);
    TypeDefsModule::InitGlobalArrays();
}

void TestBookLifeCycle::init() {
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    QDir().mkpath(program() + QStringLiteral("/OADATA"));
    FileNameModule::SetAppPath(program());
    gPrefs = PrefsRecord();
    // Tests start in mode 3. The one that expects the "about" call sets mode 0 itself.
    DisplayMode = 3;

    // The order matters from here on: everything is emptied, then the shell's own handlers are
    // installed, and only then are some hooks replaced by recorders below. A reset after that
    // point would drop the recorders again.
    ShellHooks::ResetAll();
    BookManager::SetBookOpsHooks({});
    A_Utils::SetPageCommandHooks({});
    A_Utils::ResetNavigationState();
    A_Utils::InstallNavigationHooks();
    A_Utils::InstallBookHooks();

    m_dialogAnswers.clear();
    m_dialogs.clear();
    m_followed.clear();
    m_calls.clear();
    // Every request is noted before it is answered, so a cancelled dialog is recorded as well. The
    // proposal is joined into one full path, folder and file name, which the tests compare as a
    // single string.
    m_fileDialogs = std::make_unique<A_Utils::ScriptedFileDialogs>(
        [this](const A_Utils::FileDialogRequest& dialog) {
            m_dialogs << QStringList{dialog.title,
                                     dialog.folder + QLatin1Char('/') + dialog.fileName,
                                     dialog.nameFilters.join(QStringLiteral(";;"))};
            return m_dialogAnswers.isEmpty() ? QString() : m_dialogAnswers.takeFirst();
        });
    ShellHooks::FollowLink = [this](const QString& link) { m_followed << link; };
    ShellHooks::ShowAbout = [this](const QString&) { m_calls << QStringLiteral("about"); };
    ShellHooks::SetMapperBuilt = [this](bool built) {
        m_calls << (built ? QStringLiteral("built") : QStringLiteral("not built"));
    };
    // This recorder stands where the editors' contents would be committed. A test that needs a
    // real edit to arrive at this moment puts its own function in its place.
    ShellHooks::CommitCurrentPage = [this] { m_calls << QStringLiteral("commit"); };
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();

    ShellHooks::ResetBook();
    // Starting outside the student view means that a StudentMode of true seen later was set by the
    // code under test.
    StudentMode = false;
}

void TestBookLifeCycle::cleanup() {
    // A test may leave the book unsaved. The flag is dropped before the main window closes, so the
    // close finds no changes to ask about.
    gBook.Dirty = false;
    // Hooks some tests point at their own locals go first.
    ShellHooks::ResetAll();
    // The window is closed and its pending deletes are run at once, so that no form from this test
    // is still there when the next one starts.
    if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->close();
    flushDeletes();
    // Tests register a tree that lives on their own stack and is gone by now. The pointer must be
    // dropped before anything tries to fill or clear that tree again.
    TreeNodeUtils::SetPagesTree(nullptr);
    // The recent-book list is written aside: into this test's program folder, before it goes.
    PrefsModule::FinishRecentFileSaves();
    m_boxes.reset();
    m_fileDialogs.reset();
    BookManager::SetBookOpsHooks({});
    A_Utils::SetPageCommandHooks({});
    // The global book, page record and page index are emptied together; an index of 0 means that
    // no page is shown.
    BookManager::ClearBook(gBook);
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    gCurrentPageIndex = 0;
    // The folder goes last, after the saves that still write into it have finished.
    m_temp.reset();
}

// Writes the book and opens it at "Contents", then checks that it really is the open one. Call it
// while gBook has no unsaved changes: otherwise opening asks about them first, and a test that
// queued no answer gets a box it did not expect.
void TestBookLifeCycle::openBook(const QString& name, const QString& title) {
    writeBook(path(name), title);
    A_Utils::OpenBook(path(name), QStringLiteral("Contents"));
    QVERIFY(gBook.Loaded);
    QCOMPARE(gBook.Path, path(name));
}

// ---------------------------------------------------------------------------- opening

void TestBookLifeCycle::openFileActsByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opensBook");
    QTest::addColumn<bool>("followsLink");
    QTest::newRow("book") << "lesson.ovx" << true << false;
    // The extension is compared without regard to case, for books here and for web pages in the
    // next row.
    QTest::newRow("book upper case") << "LESSON.OVX" << true << false;
    QTest::newRow("html upper case") << "PAGE.HTM" << false << true;
    QTest::newRow("html long") << "page.html" << false << true;
    QTest::newRow("picture") << "picture.jpg" << false << false;
    QTest::newRow("sound") << "sound.wav" << false << false;
    QTest::newRow("unknown") << "notes.txt" << false << false;
    QTest::newRow("no extension") << "lesson" << false << false;
    // The only dot belongs to the folder "my.books". The file name "lesson" has no extension, so a
    // search for the last dot in the whole path would give the wrong answer.
    QTest::newRow("dot in folder only") << "my.books/lesson" << false << false;
}

void TestBookLifeCycle::openFileActsByExtension() {
    QFETCH(QString, name);
    QFETCH(bool, opensBook);
    QFETCH(bool, followsLink);
    QDir().mkpath(path(QStringLiteral("my.books")));
    // Every row writes a complete, readable book, even under names such as "notes.txt" or
    // "picture.jpg". Only the extension can therefore decide whether it is opened.
    writeBook(path(name), QStringLiteral("By extension"));
    // Another book is opened first, so that a file the shell does not open as a book shows up as
    // an unchanged gBook.Path.
    openBook(QStringLiteral("current.ovx"), QStringLiteral("Current"));

    A_Utils::OpenFile(path(name));

    // Only a book replaces the open one.
    QCOMPARE(gBook.Path, opensBook ? path(name) : path(QStringLiteral("current.ovx")));
    QVERIFY(gBook.Loaded);
    QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
    // The kind is given with the address: a bare ".HTM" address would name a page.
    QCOMPARE(m_followed,
             followsLink ? QStringList{QStringLiteral("file://") + path(name)} : QStringList());
    // A kind of file that is neither a book nor a web page is passed over without a message.
    QVERIFY(m_boxes->shown().isEmpty());
}

void TestBookLifeCycle::openedBookStartsInStudentViewWithEmptyHistory() {
    openBook(QStringLiteral("first.ovx"));
    // The first opening already switched to the student view. It is left here so that the check
    // further down proves the second opening switches back to it.
    A_Utils::SetStudentMode(false);
    // The second argument asks for the page being left to be recorded: going from Contents to
    // Intro puts "Contents" into the history. With false, as other tests use it, nothing is
    // recorded.
    A_Utils::GotoPage(QStringLiteral("Intro"), true);
    QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Contents")});
    // Calls made while the first book opened are forgotten, so those found later belong to the
    // second opening.
    m_calls.clear();

    writeBook(path(QStringLiteral("second.ovx")), QStringLiteral("Second"));
    DisplayMode = 0;
    A_Utils::OpenFile(path(QStringLiteral("second.ovx")));

    QCOMPARE(gBook.Path, path(QStringLiteral("second.ovx")));
    QCOMPARE(gBook.Info.Title, QStringLiteral("Second"));
    QVERIFY(StudentMode);
    QVERIFY(!A_Utils::IsTreeVisible());
    // The history of the first book held "Contents"; none of it may carry over, since its pages
    // belong to another book.
    QVERIFY(A_Utils::History().isEmpty());
    QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    QCOMPARE(gCurrentPageIndex, 1);
    // The start page is remembered here by its row, 1, though the history is still empty. It
    // enters the history on the next recorded move, as the end of this test shows.
    QCOMPARE(gHistoryPageIndex, 1);
    QVERIFY(gLinkCacheStale);
    // The newest book stands in slot 0 of the recent list, with its title and the page it was
    // opened at.
    QCOMPARE(gPrefs.RecentFiles[0].Path, path(QStringLiteral("second.ovx")));
    QCOMPARE(gPrefs.RecentFiles[0].Title, QStringLiteral("Second"));
    QCOMPARE(gPrefs.RecentFiles[0].PageName, QStringLiteral("Contents"));
    // The old book was closed clean: the question was not asked.
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(m_calls.contains(QStringLiteral("not built")));
    QVERIFY(m_calls.contains(QStringLiteral("about"))); // the original display mode

    // The start page is recorded once the reader moves on.
    A_Utils::GotoPage(QStringLiteral("Intro"), true);
    QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Contents")});
}

void TestBookLifeCycle::relativePathOpensBesideTheOpenBook() {
    QDir().mkpath(path(QStringLiteral("books")));
    openBook(QStringLiteral("books/first.ovx"));
    writeBook(path(QStringLiteral("books/other.ovx")), QStringLiteral("Other"));
    // A bare name is looked up in the folder of the open book: with books/first.ovx open,
    // "other.ovx" becomes books/other.ovx. The test writes no such file directly in its temporary
    // folder, so a lookup there would find nothing.
    A_Utils::OpenFile(QStringLiteral("other.ovx"));
    QCOMPARE(gBook.Path, path(QStringLiteral("books/other.ovx")));
    QCOMPARE(gBook.Info.Title, QStringLiteral("Other"));
}

void TestBookLifeCycle::commandLinePathIsMadeFull_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name") << "lesson.ovx"
                               << "/home/me/work/lesson.ovx";
    QTest::newRow("sub-folder") << "books/lesson.ovx"
                                << "/home/me/work/books/lesson.ovx";
    // From /home/me/work the "." stays put and ".." climbs to /home/me, so the result is
    // /home/me/shared/lesson.ovx with both steps removed.
    QTest::newRow("dot and dot-dot") << "./../shared/lesson.ovx"
                                     << "/home/me/shared/lesson.ovx";
    // In a relative path backslashes count as folder separators and become slashes.
    QTest::newRow("backslashes") << "books\\lesson.ovx"
                                 << "/home/me/work/books/lesson.ovx";
    QTest::newRow("full") << "/srv/lesson.ovx"
                          << "/srv/lesson.ovx";
    // A path with a drive letter is already full. It comes back untouched, backslashes included,
    // and so does the network share in the next row.
    QTest::newRow("drive") << "C:\\Books\\lesson.ovx"
                           << "C:\\Books\\lesson.ovx";
    QTest::newRow("network share") << "\\\\server\\lesson.ovx"
                                   << "\\\\server\\lesson.ovx";
    // No argument must stay empty. Joining it to the folder would give /home/me/work, which would
    // then look like a file to open.
    QTest::newRow("none") << ""
                          << "";
}

void TestBookLifeCycle::commandLinePathIsMadeFull() {
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    // The starting folder is passed in, so the result does not depend on where the test is run,
    // and none of the folders named in the rows has to exist.
    QCOMPARE(A_Utils::CommandLineFilePath(argument, QStringLiteral("/home/me/work")), expected);
}

void TestBookLifeCycle::cancelledCloseKeepsTheOpenBook() {
    openBook(QStringLiteral("first.ovx"));
    // This move is recorded so that the history holds something; the last check then shows that
    // the cancelled opening did not clear it.
    A_Utils::GotoPage(QStringLiteral("Intro"), true);
    editCurrentPage(QStringLiteral("Unsaved words"));
    QVERIFY(gBook.Dirty);
    writeBook(path(QStringLiteral("second.ovx")), QStringLiteral("Second"));

    // The answer is queued before the call, because the question is asked and answered inside
    // OpenBook.
    m_boxes->queue(BoxAnswer::Cancel);
    A_Utils::OpenBook(path(QStringLiteral("second.ovx")), QStringLiteral("Contents"));

    // One question about the unsaved book, and Cancel stops everything before the second book is
    // touched: path, unsaved flag, page, edited text and history all stay as they were.
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).kind, BoxKind::YesNoCancel);
    QCOMPARE(gBook.Path, path(QStringLiteral("first.ovx")));
    QVERIFY(gBook.Dirty);
    QCOMPARE(gCurrentPageName, QStringLiteral("Intro"));
    QCOMPARE(storedText(gBook, QStringLiteral("Intro")), QStringLiteral("Unsaved words"));
    QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Contents")});
}

void TestBookLifeCycle::bookThatFailsToLoadLeavesNoBook() {
    openBook(QStringLiteral("first.ovx"));
    writeBytes(path(QStringLiteral("broken.ovx")), "this is not a book\r\n");
    A_Utils::OpenBook(path(QStringLiteral("broken.ovx")), QStringLiteral("Contents"));

    // The open book is closed before the new file is read, so a failed read leaves no book at all
    // and not the previous one.
    QVERIFY(!gBook.Loaded);
    QCOMPARE(gCurrentPageIndex, 0);
    QCOMPARE(gCurrentPageName, QString());
    QVERIFY(A_Utils::History().isEmpty());
    // The reader told the author; the shell shows nothing of the failed book.
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().at(0).kind, BoxKind::Error);
    // A book that could not be read does not enter the recent list; the one opened before it still
    // stands first.
    QCOMPARE(gPrefs.RecentFiles[0].Path, path(QStringLiteral("first.ovx")));

    // A file that is not there at all ends the same way.
    A_Utils::OpenBook(path(QStringLiteral("missing.ovx")), QStringLiteral("Contents"));
    QVERIFY(!gBook.Loaded);
    QCOMPARE(gCurrentPageIndex, 0);
}

// The window's events run while a book is read; an opening one of them asks for is refused,
// so the book being read is the one that opens, and the other is never taken for opened.
void TestBookLifeCycle::noSecondOpeningStartsWhileABookIsRead() {
    writeBook(path(QStringLiteral("first.ovx")), QStringLiteral("First"));
    writeBook(path(QStringLiteral("second.ovx")), QStringLiteral("Second"));
    bool asked = false;
    // A zero timer fires only when events are processed. Nothing between here and the next
    // OpenBook processes any, so the request can only arrive while the first book is being read,
    // and the check of asked proves that it did.
    QTimer::singleShot(0, this, [&] {
        asked = true;
        A_Utils::OpenBook(path(QStringLiteral("second.ovx")), QStringLiteral("Contents"));
    });
    A_Utils::OpenBook(path(QStringLiteral("first.ovx")), QStringLiteral("Contents"));

    QVERIFY(asked);
    QVERIFY(gBook.Loaded);
    QCOMPARE(gBook.Path, path(QStringLiteral("first.ovx")));
    QCOMPARE(gBook.Info.Title, QStringLiteral("First"));
    QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
    // The whole list is searched, since a wrongly listed second book could stand behind the first
    // and would not show in slot 0.
    for (const auto& recent : gPrefs.RecentFiles)
        QVERIFY(recent.Path != path(QStringLiteral("second.ovx")));
    QVERIFY(m_boxes->shown().isEmpty());
}

// ----------------------------------------------------------------------------- saving

void TestBookLifeCycle::saveWritesTheBookWithBackups() {
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    editCurrentPage(QStringLiteral("Changed words"));
    // The edit has changed the book in memory only, so the file still holds its old bytes here.
    // These are what the backup must contain after the save.
    const QByteArray before = readBytes(path(QStringLiteral("book.ovx")));
    m_calls.clear();

    QVERIFY(A_Utils::SaveBook());

    // The first thing a save does is commit the page in the editors; if the file were written
    // earlier, the last typing would be missing from it. value(0) gives an empty string when
    // nothing was recorded, so the check fails cleanly.
    QCOMPARE(m_calls.value(0), QStringLiteral("commit"));
    QVERIFY(!gBook.Dirty);
    // A book that already has a file is saved there without asking for a name.
    QVERIFY(m_dialogs.isEmpty());
    QCOMPARE(storedText(readBook(path(QStringLiteral("book.ovx"))), QStringLiteral("Intro")),
             QStringLiteral("Changed words"));
    // The file as it was before the save is kept beside the book.
    const QString rolling = path(BookManager::RollingBackupName(gBook));
    QCOMPARE(readBytes(rolling), before);
}

void TestBookLifeCycle::saveAsProposesTitleInBooksFolder() {
    // A book with a title but no path, as one that has not been saved yet. The proposal can then
    // come only from the title and the books folder.
    gBook.Loaded = true;
    gBook.Info.Title = QStringLiteral("a/b:c*d?");
    const QString folder =
        program() + QLatin1Char('/') + LanguageOA::Text(TextKey::MyBooksFolderName);
    QVERIFY(!QFileInfo::exists(folder));

    // No dialog answer is queued, so the dialog counts as cancelled and nothing is saved.
    QVERIFY(!A_Utils::SaveBookAs(QString()));

    QCOMPARE(m_dialogs.size(), 1);
    QCOMPARE(m_dialogs.at(0).at(0), LanguageOA::Text(TextKey::BookSaveAs));
    // Each character that cannot be used in a file name becomes a dash: "a/b:c*d?" turns into
    // "a-b-c-d-", and ".OVX" is added.
    QCOMPARE(m_dialogs.at(0).at(1), folder + QStringLiteral("/a-b-c-d-.OVX"));
    // Both spellings of the extension are in the filter, because on a case-sensitive file system
    // one would hide files that use the other.
    QVERIFY(m_dialogs.at(0).at(2).contains(QLatin1String("*.OVX")));
    QVERIFY(m_dialogs.at(0).at(2).contains(QLatin1String("*.ovx")));
    // The folder did not exist before the call. It is made before the dialog opens, so it is there
    // even though the dialog was cancelled.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(gBook.Path, QString());

    // A book without a file asks for one when saved, with the title given.
    m_dialogs.clear();
    m_dialogAnswers << path(QStringLiteral("named"));
    QVERIFY(A_Utils::SaveBook());
    QCOMPARE(gBook.Path, path(QStringLiteral("named.OVX")));
    QVERIFY(readBook(gBook.Path).Loaded);
}

void TestBookLifeCycle::saveAsEndsNameInBookExtension_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << "lesson"
                                  << "lesson.OVX";
    // The extension counts as present in any mix of case, and its spelling is kept; a second one
    // is not added.
    QTest::newRow("lower case") << "lesson.ovx"
                                << "lesson.ovx";
    QTest::newRow("mixed case") << "lesson.Ovx"
                                << "lesson.Ovx";
    // A foreign extension is not replaced. It stays as part of the name, and ".OVX" follows it.
    QTest::newRow("other extension") << "lesson.txt"
                                     << "lesson.txt.OVX";
}

void TestBookLifeCycle::saveAsEndsNameInBookExtension() {
    QFETCH(QString, answer);
    QFETCH(QString, saved);
    openBook(QStringLiteral("book.ovx"));
    m_dialogAnswers << path(answer);
    QVERIFY(A_Utils::SaveBookAs(QStringLiteral("Where to?")));
    // The title passed to SaveBookAs replaces the standard one, and the proposal for a book that
    // has a file is that file's own path.
    QCOMPARE(m_dialogs.at(0).at(0), QStringLiteral("Where to?"));
    QCOMPARE(m_dialogs.at(0).at(1), path(QStringLiteral("book.ovx")));
    QCOMPARE(gBook.Path, path(saved));
    QCOMPARE(readBook(path(saved)).Info.Title, QStringLiteral("Sample"));
}

void TestBookLifeCycle::saveAsAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("yes replaces") << true;
    QTest::newRow("no asks again") << false;
}

void TestBookLifeCycle::saveAsAsksBeforeReplacing() {
    QFETCH(bool, replace);
    openBook(QStringLiteral("book.ovx"));
    const QString taken = path(QStringLiteral("taken.ovx"));
    writeBytes(taken, "someone else's file\r\n");
    // The second path is used only when the author answers No and the dialog is shown again. After
    // Yes it stays in the list.
    m_dialogAnswers << taken << path(QStringLiteral("free.ovx"));
    m_boxes->queue(replace ? BoxAnswer::Yes : BoxAnswer::No);

    QVERIFY(A_Utils::SaveBookAs(QString()));

    QCOMPARE(m_boxes->shown().size(), 1);
    const WinAPI::BoxRequest& question = m_boxes->shown().at(0);
    QCOMPARE(question.kind, BoxKind::YesNo);
    QCOMPARE(question.text, LanguageOA::Text(TextKey::AskBookOverwrite));
    // The preset answer is No, so confirming the box without reading it does not replace the file.
    QCOMPARE(question.defaultAnswer, BoxAnswer::No);
    if (replace) {
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(gBook.Path, taken);
        QCOMPARE(readBook(taken).Info.Title, QStringLiteral("Sample"));
    } else {
        // The dialog comes back with the name the author had chosen.
        QCOMPARE(m_dialogs.size(), 2);
        QCOMPARE(m_dialogs.at(1).at(1), taken);
        QCOMPARE(gBook.Path, path(QStringLiteral("free.ovx")));
        // After No the file that was in the way must still hold exactly its old bytes.
        QCOMPARE(readBytes(taken), QByteArray("someone else's file\r\n"));
    }
}

void TestBookLifeCycle::failedSaveOffersRetry_data() {
    QTest::addColumn<bool>("retry");
    QTest::newRow("retry after the folder is there") << true;
    QTest::newRow("cancel") << false;
}

void TestBookLifeCycle::failedSaveOffersRetry() {
    QFETCH(bool, retry);
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    editCurrentPage(QStringLiteral("Words to keep"));
    // A folder that is not there cannot take the file, whoever runs the test.
    const QString target = path(QStringLiteral("later/book.ovx"));
    m_dialogAnswers << target;
    // The progress shows on the splash, as at start-up; the splash stays on top of every
    // window, so it must be gone while the author reads why the save failed.
    MainModule::InstallSplashHook();
    // The destructor runs on every way out, including a failed check that returns early, so the
    // splash hook and the splash form do not reach the next test.
    struct NoSplash {
        ~NoSplash() {
            ProgressModule::SetSplashHook({});
            if (SplashForm* splash = SplashForm::Loaded()) splash->Unload();
        }
    } noSplash;
    int asked = 0;
    bool splashUp = false;
    // Assigning the new object directly would build it first and destroy the old one afterwards.
    // The old one would then put the earlier responder back over the new one, so it has to go
    // first.
    m_boxes.reset(); // each restores the responder it found
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>([&](const WinAPI::BoxRequest& box) {
        // Only the Retry/Cancel box is of interest; any other box gets its preset answer and is
        // not counted.
        if (box.kind != BoxKind::RetryCancel) return box.defaultAnswer;
        ++asked;
        // Read while the box is being answered, because afterwards it could no longer be told
        // whether the splash covered it.
        splashUp = SplashForm::Loaded() && SplashForm::Loaded()->isVisible();
        if (!retry) return BoxAnswer::Cancel;
        // The missing folder is made before Retry is returned, so the second attempt succeeds and
        // the question is asked once in both rows.
        QDir().mkpath(path(QStringLiteral("later")));
        return BoxAnswer::Retry;
    });

    QCOMPARE(A_Utils::SaveBookAs(QString()), retry);

    QCOMPARE(asked, 1);
    QVERIFY(!splashUp);
    QVERIFY(!SplashForm::Loaded());
    QCOMPARE(gBook.Dirty, !retry);
    QCOMPARE(QFileInfo::exists(target), retry);
    if (retry)
        QCOMPARE(storedText(readBook(target), QStringLiteral("Intro")),
                 QStringLiteral("Words to keep"));
    QCOMPARE(storedText(gBook, QStringLiteral("Intro")), QStringLiteral("Words to keep"));
    // A book that was not written keeps its own file, and the next Save goes there.
    QCOMPARE(gBook.Path, retry ? target : path(QStringLiteral("book.ovx")));
    if (!retry) {
        // The number of dialogs stays at 1: the failed "save as" left the book with its own path,
        // so this save asks for no name.
        QVERIFY(A_Utils::SaveBook());
        QCOMPARE(m_dialogs.size(), 1);
        QCOMPARE(storedText(readBook(path(QStringLiteral("book.ovx"))), QStringLiteral("Intro")),
                 QStringLiteral("Words to keep"));
    }
}

// The disk takes no more than the limit, for root too, much as a full disk does: a small
// book's write fails only once its bytes are flushed. The book keeps its old bytes, the
// previous rolling backup stays unless its replacement was whole, the book stays unsaved,
// and the author is told why in the Retry/Cancel box.
void TestBookLifeCycle::saveTheDiskRefusesKeepsBookAndBackup_data() {
    QTest::addColumn<bool>("backupFits");
    QTest::newRow("not even the backup fits") << false;
    QTest::newRow("the backup fits, the larger book not") << true;
}

void TestBookLifeCycle::saveTheDiskRefusesKeepsBookAndBackup() {
    QFETCH(bool, backupFits);
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    editCurrentPage(QStringLiteral("Second words"));
    QVERIFY(A_Utils::SaveBook()); // the rolling backup now holds the first version
    const QString bookPath = path(QStringLiteral("book.ovx"));
    const QString rolling = path(BookManager::RollingBackupName(gBook));
    const QByteArray saved = readBytes(bookPath);
    const QByteArray previousBackup = readBytes(rolling);
    // Checks what the rest relies on: the file is small enough for its write to fail only at the
    // flush, and the two versions differ, so the last comparisons can tell which one the backup
    // holds.
    QVERIFY(saved.size() < 16 * 1024 && saved != previousBackup);
    // The 4000 letters make the new book larger than the saved file, by far more than the 100
    // spare bytes one of the limits allows.
    editCurrentPage(QString(4000, QLatin1Char('w')));
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    const QStringList filesBefore = QDir(path(QString())).entryList(QDir::Files | QDir::Hidden);
    // The first save has already made a dated backup. Moving the clock on by an hour gives the
    // next one a different name, so it can be told apart from the first and removed from the list
    // by that name.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    BookManager::SetClock([later] { return later; });
    m_boxes->queue(WinAPI::BoxAnswer::Cancel);

    bool written = true;
    {
        // If the saved file had 900 bytes, the limits would be 1000 and 450. Under 1000 the
        // backup, a copy of those 900 bytes, fits but the new book with its 4000 letters does not;
        // under 450 the backup already fails. The limit ends with this block, before the checks.
        const FileSizeLimit disk(rlim_t(backupFits ? saved.size() + 100 : saved.size() / 2));
        written = A_Utils::SaveBook();
    }
    // The clock is put back before the first check, since a failed check returns at once and would
    // leave the later tests an hour ahead.
    BookManager::SetClock({});

    QVERIFY(!written);
    QVERIFY(gBook.Dirty);
    QCOMPARE(readBytes(bookPath), saved);
    // When the backup fitted, it holds the bytes the book has on disk; otherwise the older backup
    // must not have been touched.
    QCOMPARE(readBytes(rolling), backupFits ? saved : previousBackup);
    const QList<WinAPI::BoxRequest>& shown = m_boxes->shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, WinAPI::BoxKind::RetryCancel);
    // The message must name the file and give the system's own reason. Exceeding a file size limit
    // is reported as EFBIG, so that text is expected and not the one for a full disk.
    QVERIFY2(shown[0].text.contains(bookPath) &&
                 shown[0].text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(shown[0].text));
    // No half-written file is left behind; only a dated backup that fitted is new.
    QStringList filesAfter = QDir(path(QString())).entryList(QDir::Files | QDir::Hidden);
    if (backupFits) filesAfter.removeOne(BookManager::DatedBackupName(gBook, later));
    QCOMPARE(filesAfter, filesBefore);
}

void TestBookLifeCycle::booksFolderMovesWhenProgramFolderIsReadOnly() {
    const QString config = path(QStringLiteral("config"));
    // The environment belongs to the whole process, so the old value is kept to be put back.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    QString folder;
    {
        // The program folder is read-only just within this block; after it the folder can be
        // written again, which the last check of the test needs.
        const ReadOnlyFolder closed(program());
        QVERIFY2(closed.ok(), closed.why());
        folder = A_Utils::BooksFolder();
    }
    // A null value means the variable was not set at all, while an empty one means it was set to
    // nothing. Only in the first case must it be removed again.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    QVERIFY2(folder.startsWith(config + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(folder.endsWith(QLatin1Char('/') + LanguageOA::Text(TextKey::MyBooksFolderName)));
    QVERIFY(QFileInfo(folder).isDir());
    // With the program folder writable the books stay beside the program.
    QCOMPARE(A_Utils::BooksFolder(),
             program() + QLatin1Char('/') + LanguageOA::Text(TextKey::MyBooksFolderName));
}

// ---------------------------------------------------------------------------- copying

void TestBookLifeCycle::saveCopyLeavesOpenBookAsItWas_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("unsaved book") << true;
    QTest::newRow("saved book") << false;
}

void TestBookLifeCycle::saveCopyLeavesOpenBookAsItWas() {
    QFETCH(bool, unsaved);
    openBook(QStringLiteral("book.ovx"));
    QTreeWidget tree;
    TreeNodeUtils::SetPagesTree(&tree);
    // The tree was registered after the book had been opened, so it is filled here. Without rows
    // there would be nothing to mark.
    BookManager::RebuildNavigatorTrees(false);
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    if (unsaved) editCurrentPage(QStringLiteral("Only in the copy so far"));
    const QByteArray ownFile = readBytes(path(QStringLiteral("book.ovx")));
    // Taken before the copy is made, to show that writing it leaves the open book's own save time
    // and change date alone.
    const QDateTime saveTime = gBook.SaveTime;
    const QString modifyDate = gBook.Info.ModifyDate;
    QDir().mkpath(path(QStringLiteral("copies")));
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    PrefsModule::SetPref(QStringLiteral("Prefs"), QStringLiteral("Copy Directory"),
                         path(QStringLiteral("copies")));
    // The author picks a folder other than the remembered one, so that the proposal, which uses
    // the old folder, and the folder remembered afterwards can be told apart.
    m_dialogAnswers << path(QStringLiteral("elsewhere/copy.ovx"));

    QVERIFY(A_Utils::SaveBookCopy());

    QCOMPARE(m_dialogs.at(0).at(0), LanguageOA::Text(TextKey::BookSaveCopy));
    // The proposal joins the remembered folder with the open book's file name.
    QCOMPARE(m_dialogs.at(0).at(1), path(QStringLiteral("copies/book.ovx")));
    const BookRecord copy = readBook(path(QStringLiteral("elsewhere/copy.ovx")));
    QVERIFY(copy.Loaded);
    QCOMPARE(storedText(copy, QStringLiteral("Intro")),
             unsaved ? QStringLiteral("Only in the copy so far")
                     : QStringLiteral("Welcome to Sample"));
    // The open book is still the one in its own file, saved or not as before.
    QCOMPARE(gBook.Path, path(QStringLiteral("book.ovx")));
    QCOMPARE(gBook.Dirty, unsaved);
    QCOMPARE(gBook.SaveTime, saveTime);
    QCOMPARE(gBook.Info.ModifyDate, modifyDate);
    QCOMPARE(readBytes(path(QStringLiteral("book.ovx"))), ownFile);
    // Once the copy is written, its folder becomes the one proposed next time.
    QCOMPARE(
        PrefsModule::GetPref(QStringLiteral("Prefs"), QStringLiteral("Copy Directory"), QString()),
        path(QStringLiteral("elsewhere")));
    // The navigator still marks the page whose changes are unsaved.
    bool marked = false;
    // Searches every level of the tree for the entry tagged 2, the row number of Intro. An entry
    // with a background of its own is one marked as changed.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (TreeNodeUtils::NodeTag(*it) == 2 && (*it)->data(0, Qt::BackgroundRole).isValid())
            marked = true;
    QCOMPARE(marked, unsaved);
}

void TestBookLifeCycle::saveCopyCountsEditsStillInTheEditors() {
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    QVERIFY(!gBook.Dirty);
    // The editors hold a change that reaches the book only when the page is committed.
    ShellHooks::CommitCurrentPage = [] {
        // The comparison makes a repeated commit harmless: once the text is "Typed", nothing is
        // stored again.
        if (gCurrentPage.Text != QLatin1String("Typed")) editCurrentPage(QStringLiteral("Typed"));
    };
    m_dialogAnswers << path(QStringLiteral("copy.ovx"));

    QVERIFY(A_Utils::SaveBookCopy());

    QCOMPARE(storedText(readBook(path(QStringLiteral("copy.ovx"))), QStringLiteral("Intro")),
             QStringLiteral("Typed"));
    // The commit changed the open book, but only the copy was written. The book's own file lacks
    // the edit, so the book has to count as unsaved.
    QVERIFY(gBook.Dirty);
    QCOMPARE(gBook.Path, path(QStringLiteral("book.ovx")));
    // Without a remembered folder the copy is proposed beside the book.
    QCOMPARE(m_dialogs.at(0).at(1), path(QStringLiteral("book.ovx")));
}

void TestBookLifeCycle::saveCopyThatIsNotWrittenRemembersNothing_data() {
    QTest::addColumn<bool>("cancelDialog");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("write cancelled") << false;
}

void TestBookLifeCycle::saveCopyThatIsNotWrittenRemembersNothing() {
    QFETCH(bool, cancelDialog);
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    editCurrentPage(QStringLiteral("Unsaved"));
    const QString remembered = path(QStringLiteral("copies"));
    PrefsModule::SetPref(QStringLiteral("Prefs"), QStringLiteral("Copy Directory"), remembered);
    // With nothing queued the dialog is cancelled. In the other row the path lies in a folder that
    // does not exist, so the write fails and the queued Cancel answers the box that follows.
    if (!cancelDialog) {
        m_dialogAnswers << path(QStringLiteral("missing/copy.ovx"));
        m_boxes->queue(BoxAnswer::Cancel);
    }

    QVERIFY(!A_Utils::SaveBookCopy());

    QCOMPARE(gBook.Path, path(QStringLiteral("book.ovx")));
    QVERIFY(gBook.Dirty);
    QCOMPARE(
        PrefsModule::GetPref(QStringLiteral("Prefs"), QStringLiteral("Copy Directory"), QString()),
        remembered);
    // Cancelling the dialog is the author's own choice and brings no message; a failed write
    // brings exactly one.
    QCOMPARE(m_boxes->shown().size(), cancelDialog ? 0 : 1);
}

// --------------------------------------------------------------------------- resetting

void TestBookLifeCycle::resetEmptiesBookAndViews() {
    auto* main = new ORVAAuthorForm;
    main->show();
    QTreeWidget tree;
    // Registered before the book is opened, so the opening fills it and the test can see it
    // emptied again.
    TreeNodeUtils::SetPagesTree(&tree);
    openBook(QStringLiteral("book.ovx"), QStringLiteral("Reset me"));
    A_Utils::GotoPage(QStringLiteral("Intro"), true);
    A_Utils::UpdateMainCaption(gCurrentPageName, QString());
    QVERIFY(main->windowTitle().contains(QLatin1String("Intro")));
    QVERIFY(tree.topLevelItemCount() > 0);
    // The timers, the custom buttons and the enabled toolbar buttons are given values that differ
    // from the empty state, so that the checks below cannot pass without the reset having done its
    // work.
    gTimerUpdateMapper = 500;
    gTimerBuildMapper = 1000;
    gCustomButtons = {ToolbarButtonRecord{}};
    for (const char* key : {"ContentsButton", "ScoreButton", "NextButton"})
        main->ToolbarButton(QLatin1String(key))->setEnabled(true);
    QStringList views;
    // These hooks hold references to a local list. They must not be called after the test returns,
    // which is why cleanup() drops all hooks before it closes the window.
    ShellHooks::ClearReviewTree = [&] { views << QStringLiteral("review"); };
    ShellHooks::MapperTerminate = [&] { views << QStringLiteral("map"); };
    ShellHooks::ShowPropertyManagerForm = [&](bool shown) {
        views << (shown ? QStringLiteral("tabs shown") : QStringLiteral("tabs hidden"));
    };

    A_Utils::ResetBook();

    QVERIFY(!gBook.Loaded);
    QCOMPARE(gBook.Path, QString());
    QCOMPARE(gBook.PageCount(), 0);
    QCOMPARE(gCurrentPageIndex, 0);
    QCOMPARE(gNextPageIndex, 0);
    QCOMPARE(gHistoryPageIndex, 0);
    QCOMPARE(gCurrentPageName, QString());
    QCOMPARE(gCurrentPage.Name, QString());
    QVERIFY(A_Utils::History().isEmpty());
    QVERIFY(gCustomButtons.isEmpty());
    QCOMPARE(gTimerUpdateMapper, 0);
    QCOMPARE(gTimerBuildMapper, 0);
    QCOMPARE(main->windowTitle(), WinAPI::ProgramTitle());
    QCOMPARE(tree.topLevelItemCount(), 0);
    for (const char* key : {"ContentsButton", "PriorButton", "NextButton", "GradeButton",
                            "RevealButton", "ScoreButton"})
        QVERIFY2(!main->ToolbarButton(QLatin1String(key))->isEnabled(), key);
    // The list compares the order as well as the calls: the review tree is cleared, the map is
    // ended and the property tabs are hidden, each once.
    QCOMPARE(views, (QStringList{"review", "map", "tabs hidden"}));
    // The reset empties the main window but does not close it.
    QVERIFY(ORVAAuthorForm::Loaded());
}

void TestBookLifeCycle::resetUnloadsBookWindowsOnly() {
    auto* main = new ORVAAuthorForm;
    main->show();
    // The returned QPointer turns null when its window is destroyed, so the checks can ask whether
    // a window still exists without touching freed memory.
    const auto window = [](const QString& name, QWidget* owner = nullptr) {
        auto* w = new QDialog(owner);
        w->setObjectName(name);
        w->show();
        return QPointer<QWidget>(w);
    };
    const QPointer<QWidget> statusLog = window(QStringLiteral("StatusLogForm"));
    // Belonging to the main window, which stays, does not keep a book window alive.
    const QPointer<QWidget> ownedByMain = window(QStringLiteral("BookInfoForm"), main);
    // A hidden window may still hold data of the closed book, so it has to go as well as the
    // visible ones.
    const QPointer<QWidget> hidden = window(QStringLiteral("ReportForm"));
    hidden->hide();
    const QPointer<QWidget> finder = window(QStringLiteral("BookFinderForm"));
    // Its name is not among the lasting windows; it is kept because it belongs to the book finder,
    // which stays.
    const QPointer<QWidget> finderDialog = window(QStringLiteral("FinderOptions"), finder);
    const QPointer<QWidget> kept[] = {
        finder,
        finderDialog,
        window(QStringLiteral("PageTypeIndexerForm")),
        window(QStringLiteral("SearchOVXForm")),
        window(QStringLiteral("HiddenHelperImageBank")),
        window(QStringLiteral("SplashForm")),
    };
    // The window whose command closes the book is busy in its own handler.
    const QPointer<QWidget> caller = window(QStringLiteral("WhatToDoForm"));
    // The active window is taken as the one whose command is running. The check that follows makes
    // sure the activation took effect, as the rest would otherwise fail for the wrong reason.
    QApplication::setActiveWindow(caller);
    QCOMPARE(QApplication::activeWindow(), caller.data());

    A_Utils::ResetBook();
    // Nothing is released under a running handler: each goes once control returns.
    QVERIFY(statusLog);
    QVERIFY(!statusLog->isVisible());
    flushDeletes();

    QVERIFY(!statusLog);
    QVERIFY(!ownedByMain);
    QVERIFY(!hidden);
    for (const QPointer<QWidget>& w : kept)
        QVERIFY2(w, qPrintable(w ? w->objectName() : QString()));
    QVERIFY(caller);
    QVERIFY(ORVAAuthorForm::Loaded());
    // Deleting the finder also deletes the dialog it owns. That QPointer is then null when its
    // turn comes, and deleting a null pointer does nothing.
    for (const QPointer<QWidget>& w : kept)
        delete w.data();
    delete caller.data();
}

// ------------------------------------------------------------------------------- pages

void TestBookLifeCycle::storeCurrentPageWritesOnlyChangedText() {
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    // A copy, not a reference: the row itself is written to below, and the old text is needed for
    // comparison.
    const PageEntry before = gBook.Page(2);

    // Turning the parsed page back into text must give exactly the stored text. Any difference
    // would mark a book as changed merely because a page was looked at.
    A_Utils::StoreCurrentPage(); // parsed and written back unchanged
    QVERIFY(!gBook.Dirty);
    QVERIFY(!gBook.Page(2).Modified);
    QCOMPARE(gBook.Page(2).Text, before.Text);

    gCurrentPage.Name = QStringLiteral("Beginning");
    gCurrentPage.Type = QStringLiteral("Multiple Choice");
    gCurrentPage.Style = QStringLiteral("Choose List");
    gCurrentPage.NextPage = QStringLiteral("Contents");
    gCurrentPage.NextPageDisabled = true;
    gCurrentPage.Scoring = QStringLiteral("None");
    A_Utils::StoreCurrentPage();

    // The text and the fields beside it in the row must agree after a store, so the new values are
    // checked in both.
    const PageEntry& row = gBook.Page(2);
    QVERIFY(gBook.Dirty);
    QVERIFY(row.Modified);
    QCOMPARE(row.Name, QStringLiteral("Beginning"));
    QCOMPARE(row.Type, QStringLiteral("Multiple Choice"));
    QCOMPARE(row.Style, QStringLiteral("Choose List"));
    QCOMPARE(row.NextPage, QStringLiteral("Contents"));
    QVERIFY(row.NextPageDisabled);
    QCOMPARE(row.Scoring, QStringLiteral("None"));
    // No name is passed to the parser, so "Beginning" can only come from the page text itself.
    QCOMPARE(BookManager::ParsePage(QString(), row.Text).Name, QStringLiteral("Beginning"));
    // Still three pages: a changed name renames the row in place and does not add a second page.
    QCOMPARE(gBook.PageCount(), 3);
}

void TestBookLifeCycle::newPageIsListedLinkedAndShown() {
    openBook(QStringLiteral("book.ovx"));
    QTreeWidget tree;
    TreeNodeUtils::SetPagesTree(&tree);
    A_Utils::GotoPage(QStringLiteral("Intro"), false);
    // The current hooks are copied and one of them is replaced, so that the others keep working.
    // The replacement answers the question for a name with "Middle" and reports it as confirmed.
    A_Utils::PageCommandHooks hooks = A_Utils::CurrentPageCommandHooks();
    hooks.InputString = [](const QString&, const QString&, const QString&, QString& result, bool) {
        result = QStringLiteral("Middle");
        return true;
    };
    A_Utils::SetPageCommandHooks(hooks);

    QCOMPARE(A_Utils::NewPage(QStringLiteral("Page"), QStringLiteral("Book Page"), QString()),
             QStringLiteral("Middle"));

    QCOMPARE(gCurrentPageName, QStringLiteral("Middle"));
    // The new page is put between the current page and its successor: Intro -> Outro becomes Intro
    // -> Middle -> Outro. The next check covers the first half of that chain, in row 2.
    QCOMPARE(gCurrentPage.NextPage, QStringLiteral("Outro"));
    QCOMPARE(gBook.Page(2).NextPage, QStringLiteral("Middle"));
    QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Intro")});
    // The link table and the navigator know the new page.
    bool linked = false;
    // LinkCount bounds the search, since it tells how many entries of the table are in use.
    for (int i = 0; i < gBook.LinkCount; ++i)
        if (gBook.Links.at(i).Target == QLatin1String("Middle")) linked = true;
    QVERIFY(linked);
    QVERIFY(!tree.findItems(QStringLiteral("Middle"), Qt::MatchRecursive).isEmpty());
}

void TestBookLifeCycle::deletePageWithRefreshShowsContents() {
    openBook(QStringLiteral("book.ovx"));
    A_Utils::GotoPage(QStringLiteral("Intro"), true);
    A_Utils::GotoPage(QStringLiteral("Outro"), true);
    // The newest entry stands first: Contents was left before Intro, so Intro leads. The page
    // being shown, Outro, is not in the list.
    QCOMPARE(A_Utils::History(), (QStringList{"Intro", "Contents"}));

    // Row 2 is Intro, a page in the history but not the one on screen, so the return to "Contents"
    // comes from the refresh asked for and not from losing the shown page.
    A_Utils::DeletePage(2, true);

    QCOMPARE(gBook.PageCount(), 2);
    QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
    QCOMPARE(gCurrentPageIndex, 1);
    QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    QVERIFY(gBook.Dirty);
    // Leaving for "Contents" records nothing, and the deleted page leaves the history.
    QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Contents")});
}

// The tests show real windows, so the main function made here has to create a full widget
// application. The moc output is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestBookLifeCycle)
#include "tst_booklifecycle.moc"
