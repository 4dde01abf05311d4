// Following links: where each kind of link leads, what leaves the program (only web and
// mail addresses, and lessons started with an argument list), feedback windows and their
// placement, pictures beside pop-up texts, HTML files in the viewer and the XML source view.
#include "TestProgramFolder.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/LessonInfoModule.h"
#include "editors/PropertyManager.h"
#include "foundation/Colors.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PrettyText.h"
#include "richtext/PreviewChannel.h"
#include "richtext/RawViewerForm.h"
#include "richtext/v_Feedback.h"
#include "richtext/v_HTML.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using WinAPI::BoxKind;

namespace {

// The tests create a file of this name holding one byte; it is never run, because the program
// starter is replaced in initTestCase. The list in cleanup spells the same name out, so the two
// must change together.
const QString kRunner = QStringLiteral("orvarun");

// The lesson list: comment lines, a title holding a comma in quotes, and lessons of another
// tool and of this program.
const char kLessonList[] = "* Lessons installed on this computer\r\n"
                           "*,Code,Title,Folder,Tool\r\n"
                           "\"ABC101\",\"Algebra, the basics\",algebra,Other Tool,Math,,,,Math\r\n"
                           "BOOK1,A book lesson,books,ORVA Author,Math,,,,Math\r\n"
                           "NOOVX,A book lesson without its book,books,ORVA Author,Math,,,,Math\r\n"
                           "NOCLZ,A lesson not installed,gone,Other Tool,Math,,,,Math\r\n";

// Missing parent folders are made first, so a test can name a deep path at once. QVERIFY and
// QCOMPARE return only from this helper: a failure marks the test as failed, but the calling test
// runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The content does not matter to the tests that use this, only that the file is there. An existing
// file is overwritten, so every data row may call it again.
void touch(const QString& path) {
    writeFile(path, "x");
}

// The titles keep the order of OpenWindows, and the tests compare the whole list, so a change in
// that order shows up as a failure.
QStringList captions() {
    QStringList titles;
    for (v_Feedback* window : v_Feedback::OpenWindows())
        titles << window->windowTitle();
    return titles;
}

// Gives the first window with exactly this title, or null when none is open. Feedback shown with a
// number as its second argument bears both parts, as in "Quiz-2".
v_Feedback* feedbackWindow(const QString& caption) {
    for (v_Feedback* window : v_Feedback::OpenWindows())
        if (window->windowTitle() == caption) return window;
    return nullptr;
}

// Objects given to deleteLater go only when their deferred delete event is delivered, and a plain
// processEvents inside a test function does not do that. The event is therefore sent by name
// first, and whatever it sets off is handled after it.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// One program folder and one copy of a book serve the whole run, while the main window, the open
// book and the global state are made anew around every test and data row. Links are followed
// through the real dispatcher; only its ends are replaced, so addresses and program starts land in
// two lists that init empties.
class TestFollowLink : public QObject {
    Q_OBJECT

    QTemporaryDir m_program;
    // Kept apart from the program folder so that an expected path shows which of the two a lesson
    // was found in. Files written here stay until the run ends, since cleanup removes files from
    // the program folder only.
    QTemporaryDir m_books;
    QString m_bookPath;
    // The pointer turns null by itself when the window is destroyed, so the delete in cleanup is
    // harmless even if init stopped before making one.
    QPointer<ORVAAuthorForm> m_main;
    QStringList m_opened;  // addresses handed to the system
    QStringList m_started; // programs started: the program, then each argument, "|"-joined

    QString bookFolder() const { return m_books.path(); }
    QString program(const QString& relative) const { return m_program.filePath(relative); }

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_program));
        PrefsModule::SetKeyringEnabled(false);
        LanguageModule::InitLanguageModule();
        // Many checks compare whole sentences and button texts, such as "OK" or "Goto frame top",
        // so the language has to be fixed before the first window or box appears.
        LanguageModule::SetLanguage(QStringLiteral("EnglishUS"));
        // Returning true reports success to the caller, so the code after a successful opening
        // runs as well, such as the "Opening ..." status text.
        WinAPI::SetUrlOpener([this](const QUrl& url) {
            m_opened << url.toString();
            return true;
        });
        // The separator keeps the argument borders visible: a path with a space in it must arrive
        // as one argument, which a join with blanks could not show.
        WinAPI::SetProgramStarter([this](const QString& name, const QStringList& arguments) {
            m_started << (QStringList{name} + arguments).join(QLatin1Char('|'));
            return true;
        });
        m_bookPath = m_books.filePath(QStringLiteral("previewer.ovx"));
        // The tests work on a copy, so the fixture itself stays as it is. QFile::copy refuses to
        // replace a file, which is no hindrance in a new temporary folder. ORVA_FIXTURES has to be
        // a string literal, since it is joined to the rest at compile time.
        QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/previewer.ovx"), m_bookPath));
    }

    // Qt Test calls this before each test function and again before each data row, so no row sees
    // pages, history or windows left by another.
    void init() {
        ShellHooks::ResetAll();
        A_Utils::InstallBookHooks();
        A_Utils::InstallNavigationHooks();
        A_Utils::InstallLinkHooks();
        PropertyManager::InstallHooks();
        PropertyManager::SetPreviewFactory({});
        A_Utils::ResetNavigationState();
        // The pop-up tests need a mode in which pop-ups open; one test switches to 2, where they
        // do not.
        DisplayMode = 0;
        StudentMode = true;
        // Otherwise the place remembered from a window moved in an earlier test would override the
        // computed one, and the checks of the first window's place would fail.
        gFeedbackPlaced = false;
        m_opened.clear();
        m_started.clear();
        m_main = new ORVAAuthorForm();
        // The expected feedback places are worked out from these numbers: 5 % of 1000 puts a
        // window 50 pixels in from the left, and 40 % makes it 400 wide.
        m_main->setGeometry(100, 50, 1000, 600);
        m_main->show();
        QVERIFY(BookManager::OpenBook(m_bookPath, gBook, true, BookManager::OpenMode::Quiet));
        gCurrentPageIndex = 0;
        // With false the page change leaves no entry in the Back history, so each test begins at
        // Contents with an empty one. Tests that want an entry pass true.
        A_Utils::GotoPage(QStringLiteral("Contents"), false);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    }

    // Qt Test runs this after failed tests too. Feedback windows and editors go while the main
    // window still exists, then the main window, then the objects waiting for deletion; the book
    // and page records are cleared last.
    void cleanup() {
        A_Utils::CloseFeedbackWindows();
        PropertyManager::UnloadEditors();
        delete m_main;
        flushDeletes();
        TypeDefsModule::ClearBookRecord(gBook);
        TypeDefsModule::ClearPageRecord(gCurrentPage);
        gCurrentPageIndex = 0;
        DisplayMode = 3;
        // Some rows depend on the runner or the lesson list being absent, so neither may survive a
        // row. Removing a file that is not there merely returns false.
        for (const char* name : {"orvarun", "lessoninfo.txt"})
            QFile::remove(program(QLatin1String(name)));
    }

    // ---- the dispatcher ----

    void followsEachKindOfLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");        // the page shown afterwards
        QTest::addColumn<QStringList>("opened");  // addresses handed to the system
        QTest::addColumn<QStringList>("windows"); // feedback windows open afterwards
        QTest::addColumn<QString>("box");         // the kind of box shown: error, plain or none
        const QStringList none;
        QTest::newRow("a page") << "jump://A"
                                << "A" << none << none << "";
        // The link has no scheme and is in lower case, yet the page shown bears the name as the
        // book spells it.
        QTest::newRow("a bare page name") << "b"
                                          << "B" << none << none << "";
        QTest::newRow("a pop-up link to an ordinary page goes there") << "popup://A"
                                                                      << "A" << none << none << "";
        QTest::newRow("a jump to a pop-up page pops it up")
            << "jump://Tip"
            << "Contents" << none << QStringList{"Tip"} << "";
        QTest::newRow("a missing page is reported") << "jump://Nowhere"
                                                    << "Contents" << none << none << "error";
        QTest::newRow("web page") << "https://example.org/a?b=1"
                                  << "Contents" << QStringList{"https://example.org/a?b=1"} << none
                                  << "";
        QTest::newRow("mail") << "mailto://ann@example.org"
                              << "Contents" << QStringList{"mailto:ann@example.org"} << none << "";
        // There is no "://" in this address. It ends like the missing page above, with one error
        // box and nothing handed to the system.
        QTest::newRow("a script address reads as a page name")
            << "javascript:alert(1)"
            << "Contents" << none << none << "error";
        QTest::newRow("another scheme is refused") << "ftp://example.org/x"
                                                   << "Contents" << none << none << "error";
        // Nothing may be started here either: the test compares the list of started programs with
        // an empty one for every row.
        QTest::newRow("a local program is refused") << "exec:///bin/sh"
                                                    << "Contents" << none << none << "error";
        QTest::newRow("a frame") << "frame://top"
                                 << "Contents" << none << none << "plain";
        QTest::newRow("about this lesson is ignored") << "ABOUT THIS LESSON"
                                                      << "Contents" << none << none << "";
        // Authors count from 1. The numbers 0 and 99 and the text "x" in the rows below open
        // nothing and show no box.
        QTest::newRow("an author") << "about://author/1"
                                   << "Contents" << none << QStringList{"About Ann Author"} << "";
        QTest::newRow("an author past the last") << "about://author/99"
                                                 << "Contents" << none << none << "";
        QTest::newRow("an author of no number") << "about://Author/x"
                                                << "Contents" << none << none << "";
        QTest::newRow("author 0") << "about://author/0"
                                  << "Contents" << none << none << "";
        QTest::newRow("something else about the book") << "about://credits"
                                                       << "Contents" << none << none << "";
    }

    void followsEachKindOfLink() {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, windows);
        QFETCH(QString, box);
        // Must exist before the link is followed, since it takes the boxes in place of the user; a
        // real modal box would hold up the test run.
        WinAPI::ScriptedBoxes boxes;
        A_Utils::FollowLink(link);
        QCOMPARE(gCurrentPage.Name, page);
        QCOMPARE(m_opened, opened);
        QCOMPARE(m_started, QStringList());
        QCOMPARE(captions(), windows);
        // At most one box is expected: an empty column means none, and any other value exactly
        // one, whose kind is checked next.
        QCOMPARE(boxes.shown().size(), box.isEmpty() ? 0 : 1);
        if (box == QLatin1String("error")) QCOMPARE(boxes.shown().first().kind, BoxKind::Error);
        if (box == QLatin1String("plain")) {
            QCOMPARE(boxes.shown().first().kind, BoxKind::Plain);
            QCOMPARE(boxes.shown().first().text, QStringLiteral("Goto frame top"));
        }
        if (!opened.isEmpty())
            QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Opening ") + link);
        // A page link records the page left in the Back history.
        QCOMPARE(A_Utils::History(),
                 page == QLatin1String("Contents") ? QStringList() : QStringList{"Contents"});
    }

    // The author's details are text of the window, never markup of the book's.
    void anAuthorsDetailsAreEscaped() {
        A_Utils::FollowLink(QStringLiteral("about://author/1"));
        v_Feedback* window = feedbackWindow(QStringLiteral("About Ann Author"));
        QVERIFY(window);
        // PlainText is what the reader sees, so the angle brackets appear in it only if they were
        // escaped before the text was put into the window.
        QVERIFY(window->txt->PlainText().contains(QLatin1String("School <1>")));
        QCOMPARE(window->palette().color(QPalette::Window),
                 Colors::ToQColor(Colors::GradeColor(QStringLiteral("INFO"))));
    }

    // The second link differs from the first in scheme and letter case but names the same page, so
    // the window already open must be recognised and no second one made. Feedback opened
    // afterwards joins it rather than replacing it.
    void aPopupOpensOnceAndNotInTheFlashMode() {
        A_Utils::FollowLink(QStringLiteral("popup://Tip"));
        A_Utils::FollowLink(QStringLiteral("jump://tip"));
        QCOMPARE(captions(), QStringList{QStringLiteral("Tip")});
        A_Utils::ShowFeedback(QStringLiteral("Quiz"), QStringLiteral("2"), QStringLiteral("RIGHT"),
                              QStringLiteral("<p>Yes</p>"), QString(), false);
        QCOMPARE(captions(), (QStringList{QStringLiteral("Tip"), QStringLiteral("Quiz-2")}));
        QVERIFY(feedbackWindow(QStringLiteral("Tip"))
                    ->txt->PlainText()
                    .contains(QLatin1String("A tip: keep going.")));
        // The windows have to go before the mode changes: only then does an empty list after the
        // next link prove that the link opened nothing.
        A_Utils::CloseFeedbackWindows();
        QCOMPARE(captions(), QStringList());
        DisplayMode = 2;
        A_Utils::FollowLink(QStringLiteral("jump://Tip"));
        QCOMPARE(captions(), QStringList());
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
    }

    // A link that arrives while a page change runs is followed when it is done.
    void aLinkDuringAPageChangeWaitsForTheIdleTick() {
        A_Utils::BeginBusy(QString());
        A_Utils::FollowLink(QStringLiteral("jump://A"));
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
        // The link waits whole, scheme included, so the idle tick can pass it through the
        // dispatcher like any other.
        QCOMPARE(m_main->Idle().QueuedLink(), QStringLiteral("jump://A"));
        A_Utils::EndBusy(QString());
        // Called by hand, so the test need not wait for the event loop to fall idle.
        m_main->Idle().Run();
        QCOMPARE(gCurrentPage.Name, QStringLiteral("A"));
    }

    // ---- lessons ----

    void runsLessons_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("runner");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QStringList>("started"); // "@P" is the program folder, "@B" the books
        QTest::addColumn<QStringList>("boxes");   // the texts of the boxes shown
        const QStringList none;
        // A lesson that is a book is opened by this same executable, which under test is the test
        // program itself.
        const QString self = QCoreApplication::applicationFilePath();
        // The path is built from the list's folder and the code taken twice: algebra and ABC101
        // give algebra/ABC101/ABC101.clz.
        QTest::newRow("a lesson of another tool runs in the runner")
            << "ABC101" << true << true << QStringList{"@P/orvarun|@P/algebra/ABC101/ABC101.clz"}
            << none;
        QTest::newRow("letter case and the part after # do not count")
            << "abc101#start" << true << true
            << QStringList{"@P/orvarun|@P/algebra/ABC101/ABC101.clz"} << none;
        // BOOK1 has both a .clz and an .ovx file on disk. Its list entry names ORVA Author as the
        // tool, so the .ovx is opened and the runner is left out.
        QTest::newRow("a lesson that is a book opens in a second instance")
            << "BOOK1" << true << true << QStringList{self + "|--|@P/books/BOOK1/BOOK1.ovx"}
            << none;
        // Only NOOVX.clz exists. For a lesson of this tool that is not enough, and the runner does
        // not get the .clz as a substitute.
        QTest::newRow("a book lesson without its book")
            << "NOOVX" << true << true << none << QStringList{"The lesson NOOVX is not installed."};
        // The entry is in the list, but no test creates its folder "gone". The author hears the
        // same sentence as for a code that is not listed.
        QTest::newRow("a listed lesson not installed")
            << "NOCLZ" << true << true << none << QStringList{"The lesson NOCLZ is not installed."};
        QTest::newRow("a lesson not listed")
            << "XYZ" << true << true << none << QStringList{"The lesson XYZ is not installed."};
        // No list comes with the program: no lesson is installed, and that is all there is
        // to say.
        QTest::newRow("no lesson list") << "ABC101" << true << false << none
                                        << QStringList{"The lesson ABC101 is not installed."};
        // Here the lesson is listed and present, so the message names what is really lacking, the
        // runner. A missing list, in the row above, counts as a missing lesson instead.
        QTest::newRow("no runner") << "ABC101" << false << true << none
                                   << QStringList{"The ORVA lesson runner is needed to run "
                                                  "lessons, but it is not installed."};
        QTest::newRow("a lesson that is a book needs no runner")
            << "BOOK1" << false << true << QStringList{self + "|--|@P/books/BOOK1/BOOK1.ovx"}
            << none;
        QTest::newRow("a book path needs no runner")
            << "other.ovx" << false << false << QStringList{self + "|--|@B/other.ovx"} << none;
        QTest::newRow("a book beside the open book")
            << "other.ovx" << true << false << QStringList{self + "|--|@B/other.ovx"} << none;
        // The target is looked up as one file name, blanks included, and never split into
        // arguments. As no such file exists, the box quotes it whole.
        QTest::newRow("a path that reads like options starts nothing when no such book")
            << "x.ovx -apppath /evil" << true << false << none
            << QStringList{"The lesson x.ovx -apppath /evil is not installed."};
        // This file does exist. The "--" before the path ends the options, so a name starting with
        // a dash is still read as a file, and the name stays one argument in spite of its blank.
        QTest::newRow("a book whose name reads like an option is only ever the file")
            << "-apppath evil.ovx" << true << false
            << QStringList{self + "|--|@B/-apppath evil.ovx"} << none;
        // The file is there beside the book, so being found is not enough: without the .ovx ending
        // it counts as no lesson.
        QTest::newRow("a path to a file that is no book")
            << "notes/readme.txt" << true << false << none
            << QStringList{"The lesson notes/readme.txt is not installed."};
    }

    void runsLessons() {
        QFETCH(QString, target);
        QFETCH(bool, runner);
        QFETCH(bool, list);
        QFETCH(QStringList, started);
        QFETCH(QStringList, boxes);
        // Only the runner and the list depend on the row, and cleanup removes both. The lesson
        // files below are the same for all rows and may stay.
        if (runner) touch(program(kRunner));
        if (list) writeFile(program(QStringLiteral("lessoninfo.txt")), kLessonList);
        touch(program(QStringLiteral("algebra/ABC101/ABC101.clz")));
        touch(program(QStringLiteral("books/BOOK1/BOOK1.clz")));
        touch(program(QStringLiteral("books/BOOK1/BOOK1.ovx")));
        touch(program(QStringLiteral("books/NOOVX/NOOVX.clz")));
        touch(m_books.filePath(QStringLiteral("other.ovx")));
        touch(m_books.filePath(QStringLiteral("-apppath evil.ovx")));
        touch(m_books.filePath(QStringLiteral("notes/readme.txt")));

        WinAPI::ScriptedBoxes shown;
        A_Utils::FollowLink(QStringLiteral("lesson://") + target);
        QStringList expected;
        // Taken by value because replace changes the string itself. It replaces every occurrence,
        // so both "@P" in "@P/orvarun|@P/algebra/..." become the program folder.
        for (QString start : started)
            expected << start.replace(QLatin1String("@P"), m_program.path())
                            .replace(QLatin1String("@B"), bookFolder());
        QCOMPARE(m_started, expected);
        QStringList texts;
        for (const WinAPI::BoxRequest& box : shown.shown())
            texts << box.text;
        QCOMPARE(texts, boxes);
        // A lesson link must never fall through to the system's address opener, even when no
        // lesson is found.
        QCOMPARE(m_opened, QStringList());
    }

    // A lesson link the student view follows does what it does in the field: a listed
    // lesson or an existing book runs; anything else runs nothing, and the author hears
    // that no such lesson is installed.
    void thePlayerRunsOnlyListedLessons_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a listed code") << "GOTOLESSON|abc101" << true;
        QTest::newRow("a code not listed") << "GOTOLESSON|XYZ" << false;
        QTest::newRow("a book beside the open one") << "GOTOLESSON|other.ovx" << true;
        QTest::newRow("a book that is not there") << "GOTOLESSON|../none/none.ovx" << false;
        QTest::newRow("a file that is no book") << "GOTOLESSON|notes/readme.txt" << false;
        // A drive path in Windows form is neither a listed code nor a book beside the open one, so
        // it is refused with the same message as an unknown code.
        QTest::newRow("a Windows path") << "GOTOLESSON|C:\\evil\\x" << false;
    }

    void thePlayerRunsOnlyListedLessons() {
        QFETCH(QString, message);
        QFETCH(bool, runs);
        touch(program(kRunner));
        touch(program(QStringLiteral("algebra/ABC101/ABC101.clz")));
        touch(m_books.filePath(QStringLiteral("other.ovx")));
        touch(m_books.filePath(QStringLiteral("notes/readme.txt")));
        writeFile(program(QStringLiteral("lessoninfo.txt")), kLessonList);
        // A port that drops whatever is sent to the page and never calls back, since only the way
        // from the page to the program is tested. It is declared before the channel, which holds a
        // pointer to it, and so outlives it.
        struct NoPage : PreviewPort {
            void Navigate(const QUrl&) override {}
            void PutInput(const QString&, std::function<void(bool)>) override {}
            void TakeOutput(std::function<void(const QString&)>) override {}
        } port;
        PreviewChannel channel(&port);
        WinAPI::ScriptedBoxes boxes;
        channel.DataToHost(message);
        // Exactly one of the two happens: a program starts or a box appears. The command line
        // itself is checked in runsLessons.
        QCOMPARE(m_started.size(), runs ? 1 : 0);
        QCOMPARE(boxes.shown().size(), runs ? 0 : 1);
        if (!runs)
            QCOMPARE(boxes.shown().first().text, QStringLiteral("The lesson %1 is not installed.")
                                                     .arg(message.section(QLatin1Char('|'), 1)));
    }

    // The lesson list's quoted title keeps its comma, and its comment lines list nothing.
    void readsTheLessonList() {
        // None is installed with the program: no lesson, and nothing wrong.
        QVERIFY(A_Utils::LoadLessonInfo());
        QCOMPARE(LessonInfoModule::LessonCount(), 0);
        // One that is there and cannot be read is.
        QVERIFY(QDir().mkpath(program(QStringLiteral("lessoninfo.txt/sub"))));
        // A folder now bears the list's name, so the path exists but cannot be read as a file.
        // That is reported as a failure, unlike a list that is absent.
        QVERIFY(!A_Utils::LoadLessonInfo());
        // The folder has to go before the real list can be written under the same name, and the
        // QFile::remove in cleanup would not take a folder away.
        QVERIFY(QDir(program(QStringLiteral("lessoninfo.txt"))).removeRecursively());
        writeFile(program(QStringLiteral("lessoninfo.txt")), kLessonList);
        QVERIFY(A_Utils::LoadLessonInfo());
        // The list has six lines; the two starting with an asterisk are skipped, which leaves four
        // lessons in the order of the file.
        QCOMPARE(LessonInfoModule::LessonCount(), 4);
        QCOMPARE(gLessons.first().Title, QStringLiteral("Algebra, the basics"));
    }

    void findsProgramFilesOnlyBesideTheProgramAndAtHome() {
        QCOMPARE(A_Utils::FindProgramFile(QString(), kRunner), QString());
        touch(program(QStringLiteral("sub/orvarun")));
        QCOMPARE(A_Utils::FindProgramFile(QStringLiteral("sub"), kRunner),
                 program(QStringLiteral("sub/orvarun")));
        // Without a subfolder only the program folder itself is searched, so the copy in "sub"
        // stays unfound.
        QCOMPARE(A_Utils::FindProgramFile(QString(), kRunner), QString());
        touch(program(kRunner));
        // Both copies exist now, and the one directly in the program folder wins over the one in
        // the subfolder asked for.
        QCOMPARE(A_Utils::FindProgramFile(QStringLiteral("sub"), kRunner), program(kRunner));
        // Cleanup removes only the copy at the top of the program folder, so this one is taken
        // away here.
        QFile::remove(program(QStringLiteral("sub/orvarun")));
    }

    // ---- feedback windows ----

    void placesTheFirstFeedbackWindow_data() {
        QTest::addColumn<int>("narrowText"); // the text's height in a window 40 % wide
        QTest::addColumn<int>("wideText");   // ... and 90 % wide
        QTest::addColumn<QRect>("expected");
        // A main window at (100, 50) of 1000 x 600 inside; 60 pixels of the window are not
        // its text.
        QTest::newRow("a short text takes a third of the height")
            << 50 << 20 << QRect(150, 140, 400, 198);
        // The rows that fit add 105 pixels to the text: 250 + 105 = 355, which lies between the
        // least height of 198 (0.33 x 600) and the limit of 396 (0.66 x 600). The corner is 100 +
        // 50 and 50 + 90.
        QTest::newRow("a text that fits") << 250 << 100 << QRect(150, 140, 400, 355);
        // 600 + 105 = 705 is cut to 396 and the width stays at 400. With a text of 800 in the next
        // row the window grows wide instead, so the change lies between these two.
        QTest::newRow("a long text stops at two thirds") << 600 << 250 << QRect(150, 140, 400, 396);
        // At 900 pixels wide the same text is only 300 high, and 300 + 105 = 405.
        QTest::newRow("a far longer text widens the window")
            << 800 << 300 << QRect(150, 140, 900, 405);
        // 1200 + 105 = 1305 is more than the main window has, so the height is cut to 0.9 x 600 =
        // 540.
        QTest::newRow("the widened window stops at nine tenths")
            << 3000 << 1200 << QRect(150, 140, 900, 540);
    }

    void placesTheFirstFeedbackWindow() {
        QFETCH(int, narrowText);
        QFETCH(int, wideText);
        QFETCH(QRect, expected);
        // Stands in for the laid-out text, so the result does not depend on fonts. Any width up to
        // 400 gets the narrow height, so it does not matter how much of the window's width is
        // taken off for its edges.
        const auto docHeight = [&](int width) { return width <= 400 ? narrowText : wideText; };
        QCOMPARE(A_Utils::FeedbackRect(QRect(100, 50, 1000, 600), QSize(1000, 600), 60, docHeight),
                 expected);
    }

    // The window as the author sees it: at 5 % and 90 pixels, 40 % wide; moved and closed,
    // the next one opens where that one was.
    void theNextFeedbackWindowOpensWhereTheLastWasLeft() {
        A_Utils::ShowFeedback(QStringLiteral("First"), QString(), QStringLiteral("RIGHT"),
                              QStringLiteral("<p>Right.</p>"), QString(), false);
        v_Feedback* first = feedbackWindow(QStringLiteral("First"));
        QVERIFY(first);
        // Outer frames are compared on both sides, because the window is placed from the main
        // window's outer corner and the platform may add a border and a title bar.
        const QRect main = m_main->frameGeometry();
        QCOMPARE(first->frameGeometry().topLeft(), main.topLeft() + QPoint(50, 90));
        QCOMPARE(first->frameGeometry().width(), 400);
        QCOMPARE(first->frameGeometry().height(), 198);
        QCOMPARE(first->cmdContinue->text(), QStringLiteral("OK"));

        // Closed where it was opened: nothing is remembered.
        QTest::mouseClick(first->cmdContinue, Qt::LeftButton);
        QVERIFY(!gFeedbackPlaced);
        flushDeletes();

        A_Utils::ShowFeedback(QStringLiteral("Second"), QString(), QStringLiteral("WRONG"),
                              QStringLiteral("<p>Wrong.</p>"), QString(), false);
        v_Feedback* second = feedbackWindow(QStringLiteral("Second"));
        const QRect moved(300, 200, 520, 260);
        second->SetOuterGeometry(moved);
        // Escape closes the window as the button does, and the place is kept because it differs
        // from the one the window was opened at.
        QTest::keyClick(second, Qt::Key_Escape);
        QVERIFY(gFeedbackPlaced);
        // The place is stored in twips, 15 to a pixel: 300 pixels become 4500 and a height of 260
        // becomes 3900.
        QCOMPARE(gFeedbackLeft, 300 * 15);
        QCOMPARE(gFeedbackHeight, 260 * 15);
        flushDeletes();

        A_Utils::ShowFeedback(QStringLiteral("Third"), QString(), QStringLiteral("INFO"),
                              QStringLiteral("<p>More.</p>"), QString(), false);
        // Size and corner both come back. A text this short would otherwise get a window 400 wide
        // and 198 high.
        QCOMPARE(feedbackWindow(QStringLiteral("Third"))->frameGeometry(), moved);
    }

    void feedbackWithoutTextOrDestination_data() {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QString>("button");
        QTest::newRow("text and destination") << "<p>Good</p>"
                                              << "B" << true << ""
                                              << "Continue";
        // With nothing to read, no window opens and the destination goes into the queue for the
        // idle tick, as if Continue had been pressed.
        QTest::newRow("only a destination: the page follows") << ""
                                                              << "B" << false << "B"
                                                              << "";
        QTest::newRow("neither: the window says so") << ""
                                                     << "" << true << ""
                                                     << "OK";
    }

    void feedbackWithoutTextOrDestination() {
        QFETCH(QString, markup);
        QFETCH(QString, destination);
        QFETCH(bool, window);
        QFETCH(QString, queued);
        QFETCH(QString, button);
        A_Utils::ShowFeedback(QStringLiteral("Quiz"), QString(), QStringLiteral("RIGHT"), markup,
                              destination, false);
        // With a window open the queue must stay empty: the destination then belongs to the
        // Continue button, not to the idle tick.
        QCOMPARE(m_main->Idle().QueuedLink(), queued);
        v_Feedback* shown = feedbackWindow(QStringLiteral("Quiz"));
        QCOMPARE(bool(shown), window);
        if (!shown) return;
        QCOMPARE(shown->cmdContinue->text(), button);
        QCOMPARE(shown->URLDest, destination);
        if (markup.isEmpty()) {
            QCOMPARE(shown->txt->PlainText(), QStringLiteral("No response has been given."));
            // Plain text carries no colour, so the red of the notice is looked for in the markup.
            QVERIFY(shown->txt->HTML().contains(QLatin1String("#CC0000")));
        }
    }

    // Continue goes to the window's page with history; a page link in the text waits for
    // the idle tick, since the page change closes the window inside its own click.
    void continueAndLinksInTheText() {
        A_Utils::ShowFeedback(QStringLiteral("Quiz"), QString(), QStringLiteral("RIGHT"),
                              QStringLiteral("<p>See <a href=\"jump://B\">B</a></p>"),
                              QStringLiteral("A"), false);
        v_Feedback* window = feedbackWindow(QStringLiteral("Quiz"));
        // The handler answers through this reference. That works because a signal within one
        // thread runs its slots before emit returns; a queued connection would answer too late.
        bool cancel = false;
        emit window->txt->LinkClick(QStringLiteral("jump://B"), cancel);
        QVERIFY(cancel);
        // The queue holds the bare page name, without the scheme, and the page has not changed
        // yet.
        QCOMPARE(m_main->Idle().QueuedLink(), QStringLiteral("B"));
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Contents"));
        // Set back so that the next answer cannot be a leftover of the first. A web address is not
        // cancelled but left to the text control.
        cancel = false;
        emit window->txt->LinkClick(QStringLiteral("https://example.org"), cancel);
        QVERIFY(!cancel);

        // Continue goes to A at once and records Contents. The link to B queued earlier survives
        // that page change and is followed by the next idle run, after which no feedback window is
        // left.
        QTest::mouseClick(window->cmdContinue, Qt::LeftButton);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("A"));
        QCOMPARE(A_Utils::History(), QStringList{QStringLiteral("Contents")});
        m_main->Idle().Run();
        QCOMPARE(gCurrentPage.Name, QStringLiteral("B"));
        QCOMPARE(captions(), QStringList());
    }

    // ---- a pop-up's picture ----

    void wrapsThePicture_data() {
        QTest::addColumn<QString>("align");
        QTest::addColumn<QString>("expected"); // IMG for the picture's element
        // The word names the side of the text: LEFT puts the text in the left cell and the picture
        // to the right of it, TOP puts the text above the picture. Letter case does not count, as
        // "right" and "Bottom" show.
        QTest::newRow("left") << "LEFT"
                              << "<table><tr><td>T</td><td>IMG</td></tr></table>";
        QTest::newRow("right") << "right"
                               << "<table><tr><td>IMG</td><td>T</td></tr></table>";
        QTest::newRow("top") << "TOP"
                             << "T<center>IMG</center>";
        QTest::newRow("auto") << "AUTO"
                              << "<center>IMG</center>T";
        QTest::newRow("bottom") << "Bottom"
                                << "<center>IMG</center>T";
        QTest::newRow("none") << ""
                              << "<center>IMG</center>T";
        QTest::newRow("unknown counts as auto") << "MIDDLE"
                                                << "<center>IMG</center>T";
    }

    void wrapsThePicture() {
        QFETCH(QString, align);
        QFETCH(QString, expected);
        PageRecord page;
        page.Align = align;
        // Without a picture file the text comes back unchanged, whatever the alignment says.
        QCOMPARE(A_Utils::WrapWithImage(page, QStringLiteral("T")), QStringLiteral("T"));
        page.PictureFile = QStringLiteral("say \"cheese\".png");
        // The path is made from the open book's folder. The quotes in the name must become &quot;,
        // or the first of them would end the src attribute. The picture need not exist, since only
        // the markup is compared.
        const QString image = QStringLiteral("<img src=\"") + bookFolder() +
                              QStringLiteral("/say &quot;cheese&quot;.png\">");
        QCOMPARE(A_Utils::WrapWithImage(page, QStringLiteral("T")),
                 QString(expected).replace(QLatin1String("IMG"), image));
    }

    // ---- HTML files ----

    void anHtmlFileShowsInTheViewerInPlaceOfThePage() {
        writeFile(m_books.filePath(QStringLiteral("help.html")),
                  "<p>Help <img src=\"dot.png\"></p>");
        // The relative picture has to be found through the viewer's URLBase, not by changing the
        // working folder, which would upset every other relative path in the program.
        const QString before = QDir::currentPath();
        A_Utils::GotoPage(QStringLiteral("A"), true);
        // The part after # is not part of the file name: the path checked below ends in help.html.
        A_Utils::FollowLink(QStringLiteral("file://help.html#part"));
        v_HTML* viewer = v_HTML::Loaded();
        QVERIFY(viewer);
        QCOMPARE(viewer->parentWidget(), m_main->EditArea());
        QVERIFY(viewer->isVisibleTo(m_main));
        QCOMPARE(gShownTabForm.data(), static_cast<QWidget*>(viewer));
        QCOMPARE(viewer->fText->PlainText().trimmed().left(4), QStringLiteral("Help"));
        QCOMPARE(viewer->fText->URLBase, bookFolder() + QLatin1Char('/'));
        QCOMPARE(QDir::currentPath(), before);
        QCOMPARE(gCurrentPageIndex, 0);
        // While a file is shown no page is current: the index is 0 and the record is empty. Only
        // gCurrentPageName is filled, with the file's full path.
        QVERIFY(gCurrentPage.Name.isEmpty());
        QCOMPARE(gCurrentPageName, m_books.filePath(QStringLiteral("help.html")));
        // The next page change takes the editing area back.
        A_Utils::GotoPage(QStringLiteral("B"), true);
        QVERIFY(!viewer->isVisibleTo(m_main));
        // The newest entry comes first. Going to A recorded Contents and opening the file recorded
        // A, but leaving the file for B added nothing, since a file is not a page to go back to.
        QCOMPARE(A_Utils::History(),
                 (QStringList{QStringLiteral("A"), QStringLiteral("Contents")}));
    }

    void closingTheBookTakesTheFileAway() {
        A_Utils::FollowLink(QStringLiteral("file://help.html"));
        QVERIFY(v_HTML::Loaded()->isVisibleTo(m_main));
        QVERIFY(BookManager::CloseBook());
        // The viewer object outlives the book and is only hidden. The shown form has to be
        // forgotten as well, or the program would go on treating the viewer as the one in the
        // editing area.
        QVERIFY(!v_HTML::Loaded()->isVisibleTo(m_main));
        QVERIFY(!gShownTabForm);
    }

    void aMissingHtmlFileIsNamedInTheViewer() {
        A_Utils::ShowFileInViewer(QStringLiteral("gone.html"));
        // The name was given without a folder, yet the viewer reports the full path in the book's
        // folder, so the author can see where the file was looked for.
        QVERIFY(v_HTML::Loaded()->fText->PlainText().contains(
            m_books.filePath(QStringLiteral("gone.html"))));
    }

    // ---- the XML source view ----

    void theSourceViewBreaksBeforeQuestionsDetailsAndFeedback_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("breaks");
        QTest::newRow("a page without them is one line")
            << "<PAGE ID=\"A\"><TEXT>a &amp; b</TEXT> </PAGE>" << 0;
        // One break for QUESTION, two for DETAIL and one for FEEDBACK make four; their closing
        // tags add none.
        QTest::newRow("one break each")
            << "<PAGE ID=\"Q\"><QUESTION>Q</QUESTION> <DETAIL>1</DETAIL> <DETAIL>2</DETAIL> "
               "<FEEDBACK>F</FEEDBACK> </PAGE>"
            << 4;
        QTest::newRow("names in another case are not broken")
            << "<PAGE><question>q</question></PAGE>" << 0;
    }

    void theSourceViewBreaksBeforeQuestionsDetailsAndFeedback() {
        QFETCH(QString, page);
        QFETCH(int, breaks);
        const QString html = RawViewerForm::SourceHTML(page);
        QCOMPARE(html.count(QLatin1String("<BR />")), breaks);
        // Every angle bracket of the source must turn up as an escaped one inside the tag
        // colouring. In the first row four tags give four openings and four closings.
        QCOMPARE(html.count(QLatin1String("<font size=-1 color=#880000><code>&lt;")),
                 page.count(QLatin1Char('<')));
        QCOMPARE(html.count(QLatin1String("&gt;</code></font>")), page.count(QLatin1Char('>')));
        QVERIFY(!html.contains(QLatin1String("<PAGE")));
    }

    // View > XML Source... with author access: the page as the book holds it, one line.
    void theXmlSourceCommandShowsTheCurrentPage() {
        // The menu sets its commands' state just before it opens, so the signal is raised by hand
        // here, and again below after the access right has changed.
        m_main->mnuView->aboutToShow();
        QVERIFY(!m_main->mnuViewXML->isEnabled());
        gBook.EditAllowed = true;
        m_main->mnuView->aboutToShow();
        QVERIFY(m_main->mnuViewXML->isEnabled());
        A_Utils::GotoPage(QStringLiteral("B"), false);
        QString caption;
        QString text;
        // Set up before the command is triggered, because the modal window holds trigger() until
        // it closes. The timer fires inside that window's own event loop, reads what is shown and
        // presses Close, which lets the test go on.
        QTimer::singleShot(0, this, [&] {
            auto* form = qobject_cast<RawViewerForm*>(QApplication::activeModalWidget());
            if (!form) return;
            caption = form->windowTitle();
            text = form->fHTML->PlainText();
            QTest::mouseClick(form->cmdClose, Qt::LeftButton);
        });
        m_main->mnuViewXML->trigger();
        QCOMPARE(caption, QStringLiteral("XML source of B"));
        QVERIFY(text.startsWith(QLatin1String("<PAGE ID=\"B\"")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // Qt's text classes may mark the end of a paragraph with U+2029 in place of a newline, so
        // one line means that neither is there.
        QVERIFY(!text.contains(QChar::ParagraphSeparator));
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestFollowLink)

#include "tst_followlink.moc"
