// Start-up and the main window: the command line, child-window placement, the splitter,
// the failed start, the whole start offscreen, and the exit with its save question.
#include "book/BookTexts.h"
#include "book/TypeDefsModule.h"
#include "export/FlashMX_Export.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/IdleTick.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "shell/SplashForm.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageOA.h"

#include "InstalledProgram.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryFile>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using A_Utils::ChildFormKind;
using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

using TestSupport::FlushDeletes;

// Runs the whole program inside a QtTest process: a case builds an installation, starts it, and
// checks the windows, globals, preferences and recorded message boxes that result. The fixture
// holds the installation in m_installed, which start() creates on demand, so a case that must
// alter files or settings first calls prepareProgram(). init() resets the shared hooks, book
// record and navigation state before each case, and cleanup() ends the program before the
// installation is released. Parsing, placement and splitter limits are checked from data tables
// without a start. This macro lets QFETCH carry the window kind through those tables.
Q_DECLARE_METATYPE(ChildFormKind)

class TestStartup : public QObject {
    Q_OBJECT

private:
    // Null until prepareProgram() runs and again after cleanup(). ini(), root() and pref()
    // dereference it unchecked, so they may be called only between those two points.
    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    // Set by prepareProgram(), like m_book below, and not cleared by cleanup(). QtTest runs all
    // cases on one object, so the value means something only once the current case has its
    // installation.
    QString m_program; // the program folder holding OADATA and OAPREF.INI
    QString m_book;    // a book that exists

    QString ini() const { return m_installed->Ini(); }
    QString root() const { return m_installed->Root(); }
    QString pref(const QString& key) const { return m_installed->Pref(key); }

    // Writes the two recent books, the one open at the last exit first. A failed QVERIFY leaves
    // only this helper: the calling case runs on, though it is already marked as failed.
    void writePrefs(const QString& first, const QString& second) {
        QVERIFY(m_installed->WritePrefs(first, second));
    }

    // A program folder with a copy of the data folder and the preferences of the fixture,
    // whose last book is gone and whose older book exists.
    void prepareProgram() {
        m_installed = std::make_unique<TestSupport::InstalledProgram>();
        m_program = m_installed->Program();
        m_book = m_installed->CopySampleBook(QStringLiteral("older.ovx"));
        // The missing book goes first and the existing one second, so a start with these defaults
        // ends at the welcome dialog with exactly one recent book on offer.
        writePrefs(m_installed->Book(QStringLiteral("gone.ovx")), m_book);
    }

    // Starts the program as if it were installed in the program folder.
    bool start(const QStringList& arguments = {}) {
        // An installation the case has already arranged is kept. Preparing again here would throw
        // away its moved folders and changed preferences.
        if (!m_installed) prepareProgram();
        return m_installed->Start(arguments);
    }

    // The program is running, with nothing left over from the start.
    void startAndCloseTheWelcomeDialog() {
        QVERIFY(start());
        QVERIFY(WhatToDoForm::Loaded());
        WhatToDoForm::Loaded()->close();
        // Pending deletions are run now, so that the closed dialog is gone before the case goes
        // on.
        FlushDeletes();
    }

private slots:
    // Done once, before any case can start the program, so that the results do not depend on the
    // keyring of the desktop the tests run on.
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    void init() {
        // Cases install hooks that throw or that capture their local variables by reference.
        // Resetting before each case keeps such a hook from being called after its variables are
        // gone.
        ShellHooks::ResetAll();
        // gBook is global and outlives a case; a Loaded or Dirty flag left set would change how
        // the next start and exit behave.
        TypeDefsModule::ClearBookRecord(gBook);
        A_Utils::ResetNavigationState();
    }

    void cleanup() {
        // QtTest calls cleanup() even after a failed check, so the program may still be running
        // here. It is ended while its installation still exists, and only then is the installation
        // released.
        TestSupport::InstalledProgram::End();
        m_installed.reset();
    }

    void parsesTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("candidates");
        QStringList many;
        // Makes book1.ovx to book21.ovx, one name more than the parser takes into account.
        for (int i = 1; i <= 21; ++i)
            many << QStringLiteral("book%1.ovx").arg(i);
        // Twenty names use up the limit, which puts the switch and its folder at positions 21 and
        // 22, where neither may have an effect.
        QStringList switchTooLate = many.mid(0, 20);
        switchTooLate << QStringLiteral("-apppath") << QStringLiteral("/t/a");
        QTest::newRow("nothing") << QStringList() << "" << QStringList();
        QTest::newRow("a book with blanks in its name")
            << QStringList{"/home/me/my book.ovx"} << "/home/me/my book.ovx" << QStringList();
        QTest::newRow("-apppath and its list")
            << QStringList{"-apppath", "/t/a;/t/b"} << "" << QStringList{"/t/a", "/t/b"};
        QTest::newRow("-apppath, its list and a book")
            << QStringList{"-apppath", "/t/a;/t/b", "my book.ovx"} << "my book.ovx"
            << QStringList{"/t/a", "/t/b"};
        QTest::newRow("switch in capitals")
            << QStringList{"-APPPATH", "/t/a", "b.ovx"} << "b.ovx" << QStringList{"/t/a"};
        QTest::newRow("blank arguments are dropped, others trimmed")
            << QStringList{"  ", " b.ovx ", ""} << "b.ovx" << QStringList();
        QTest::newRow("switch with no list") << QStringList{"-apppath"} << "" << QStringList();
        // Split at the semicolons, the list has four parts: "/t/a", a blank, "/t/b" and an empty
        // end. Only the two real folders remain, in their order.
        QTest::newRow("empty folders of the list are dropped")
            << QStringList{"-apppath", "/t/a; ;/t/b;"} << "" << QStringList{"/t/a", "/t/b"};
        // Without "--" the last counted name wins: of 21 names the file is the 20th, not the first
        // and not the 21st.
        QTest::newRow("the 21st argument is ignored") << many << "book20.ovx" << QStringList();
        QTest::newRow("a switch after 20 arguments is ignored")
            << switchTooLate << "book20.ovx" << QStringList();
        QTest::newRow("what follows -- is the file, never an option")
            << QStringList{"--", "-apppath", "/evil"} << "-apppath" << QStringList();
        QTest::newRow("a file after -- that reads like options")
            << QStringList{"--", "/b/x.ovx -apppath /evil"} << "/b/x.ovx -apppath /evil"
            << QStringList();
        // After "--" the first argument is the file, so b.ovx is taken and c.ovx is ignored. This
        // is the reverse of plain arguments, where the last counted one wins.
        QTest::newRow("options before -- count")
            << QStringList{"-apppath", "/t/a", "--", "b.ovx", "c.ovx"} << "b.ovx"
            << QStringList{"/t/a"};
    }

    void parsesTheCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QStringList, candidates);
        const A_Utils::CommandLine line = A_Utils::ParseCommandLine(arguments);
        QCOMPARE(line.FileArgument, file);
        QCOMPARE(line.AppPathCandidates, candidates);
    }

    // "-apppath" names where the data folder is; the settings and the books folder stay with
    // the program.
    void apppathChoosesOnlyTheDataFolder() {
        prepareProgram();
        const QString data = root() + QStringLiteral("/data");
        QDir().mkpath(root() + QStringLiteral("/empty"));
        QDir().mkpath(data);
        // The folder is moved, not copied. The program folder then has no OADATA of its own, and
        // the start can succeed only through the switch.
        QVERIFY(
            QDir().rename(m_program + QStringLiteral("/OADATA"), data + QStringLiteral("/OADATA")));
        WinAPI::ScriptedBoxes boxes;
        // The list names a folder that does not exist, one that is empty and one that holds
        // OADATA. The first two must be passed over without a message box.
        QVERIFY(start({QStringLiteral("-apppath"), root() + QStringLiteral("/missing;") + root() +
                                                       QStringLiteral("/empty;") + data}));
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(FileNameModule::DataFolder(), data + QStringLiteral("/OADATA/"));
        QCOMPARE(FileNameModule::AppPath(), m_program);
        QCOMPARE(WhatToDoForm::Loaded()->windowTitle(),
                 LanguageOA::Text(TextKey::CaptionWhatToDoForm));
        QVERIFY(A_Utils::BooksFolder().startsWith(m_program + QLatin1Char('/')));
        // The exit writes the preferences, so the two checks after it show where they went: into
        // the INI file of the program and not beside the moved data.
        QVERIFY(ORVAAuthorForm::Loaded()->close());
        QCOMPARE(pref(QStringLiteral("BookToOpen")), QStringLiteral("False"));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/OAPREF.INI")));
    }

    void placesChildWindows_data() {
        QTest::addColumn<ChildFormKind>("kind");
        QTest::addColumn<int>("strip");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("rect");
        // An editing area of 600 by 400 pixels; the strip is 795 twips (53 pixels) in
        // authoring, the margin 150 twips (10 pixels).
        QTest::newRow("strip") << ChildFormKind::PropertyStrip << 795 << 600
                               << QRect(0, 0, 600, 53);
        QTest::newRow("viewer, student view")
            << ChildFormKind::Other << 0 << 600 << QRect(0, 0, 600, 400);
        // The viewer gives up just the height of the strip: it starts at y = 53 and keeps 400 - 53
        // = 347 pixels.
        QTest::newRow("viewer, authoring")
            << ChildFormKind::Other << 795 << 600 << QRect(0, 53, 600, 347);
        // The editor also keeps the margin on all four sides: y = 53 + 10 = 63, width 600 - 2 * 10
        // = 580, height 400 - 53 - 2 * 10 = 327.
        QTest::newRow("editor, authoring")
            << ChildFormKind::PageEditor << 795 << 600 << QRect(10, 63, 580, 327);
        QTest::newRow("editor, student view")
            << ChildFormKind::PageEditor << 0 << 600 << QRect(10, 10, 580, 380);
        // The width is raised from 120 to 200 before the margins come off, which gives 200 - 20 =
        // 180 and not 120 - 20 = 100. The editor may therefore reach past the right edge of a
        // narrow area.
        QTest::newRow("narrow area keeps 200 pixels")
            << ChildFormKind::PageEditor << 795 << 120 << QRect(10, 63, 180, 327);
    }

    void placesChildWindows() {
        QFETCH(ChildFormKind, kind);
        QFETCH(int, strip);
        QFETCH(int, width);
        QFETCH(QRect, rect);
        // Units are mixed in this call: width and height are pixels, the strip is twips. The
        // height is 400 in every row.
        QCOMPARE(A_Utils::ChildFormRect(kind, width, 400, strip), rect);
    }

    void tellsChildWindowKindsByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<ChildFormKind>("kind");
        QTest::newRow("page editor") << "w_MultipleChoice" << ChildFormKind::PageEditor;
        QTest::newRow("page report") << "PageReporter" << ChildFormKind::PageEditor;
        QTest::newRow("tab strip") << "PropertyManagerForm" << ChildFormKind::PropertyStrip;
        QTest::newRow("viewer") << "HTMLViewer" << ChildFormKind::Other;
    }

    void tellsChildWindowKindsByName() {
        QFETCH(QString, name);
        QFETCH(ChildFormKind, kind);
        // A plain QWidget serves for every row, so nothing but the object name can tell the kinds
        // apart.
        QWidget w;
        w.setObjectName(name);
        QCOMPARE(A_Utils::ChildFormKindOf(&w), kind);
    }

    void clampsTheSplitter_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("width");
        // From 3000 twips in a window of 640 pixels (9600 twips).
        QTest::newRow("small move") << 20 << 3300;
        // The move asks for 3000 - 7500 = -4500 twips. The lower limit is 200 * 15 = 3000, which
        // is also the starting width, so the splitter stays where it is.
        QTest::newRow("far left stops at 200 pixels") << -500 << 3000;
        // The move asks for 3000 + 7500 = 10500 twips, wider than the window itself; the limit is
        // 9600 * 2 / 3 = 6400.
        QTest::newRow("far right stops at two thirds") << 500 << 6400;
    }

    void clampsTheSplitter() {
        QFETCH(int, dx);
        QFETCH(int, width);
        // The navigator and window widths are twips, while dx is the mouse movement in pixels.
        QCOMPARE(ORVAAuthorForm::ClampedNavigatorWidth(3000, dx, 9600), width);
    }

    void startsWithTheMainWindowAndTheWelcomeDialog() {
        WinAPI::ScriptedBoxes boxes;
        // Emptied first, so that the folder name checked below must come from this start and not
        // from an earlier case.
        gPlayerFolder.clear();
        QVERIFY(start());
        // The player settings and the description's normaliser are in place.
        QCOMPARE(gPlayerFolder, QStringLiteral("F82"));
        QCOMPARE(gFlashPageName, QStringLiteral("flash.html"));
        QCOMPARE(FlashMX_Export::FlashFolder(), m_program + QStringLiteral("/OADATA/FLASH/F82/"));
        BookInfoRecord info;
        info.Description = QStringLiteral("A & B");
        // The bare ampersand must come back escaped and inside a paragraph, which shows that the
        // start connected the step that turns a plain description into HTML.
        QVERIFY(BookManager::BookAboutHTMLDiv(nullptr, info, true)
                    .startsWith(QStringLiteral("<P>A &amp; B</P>")));
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        QVERIFY(main && main->isVisible());
        QVERIFY(main->Idler->isActive());
        QCOMPARE(FileNameModule::AppPath(), m_program);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Welcome"));
        // The last book is gone: no older book takes its place, the author is asked.
        QVERIFY(!gBook.Loaded);
        WhatToDoForm* welcome = WhatToDoForm::Loaded();
        QVERIFY(welcome && welcome->isVisible());
        QCOMPARE(welcome->windowTitle(), LanguageOA::Text(TextKey::CaptionWhatToDoForm));
        // Two recent books were written to the preferences, but the one whose file is gone is not
        // offered.
        QCOMPARE(welcome->comboRecentBooks->count(), 1);
        QCOMPARE(welcome->comboRecentBooks->currentText(), QStringLiteral("Older Book"));
        QVERIFY(welcome->comboInfo->text().contains(m_book));
        QVERIFY(welcome->cmdOpenRecent->isEnabled());

        // A window of the editing area is placed; a window elsewhere is left alone.
        auto* editor = new QWidget(main->EditArea());
        editor->setObjectName(QStringLiteral("w_Test"));
        // It has the same name prefix as the editor but no parent, so only its place outside the
        // editing area can be what spares it from the layout.
        QWidget floating;
        floating.setObjectName(QStringLiteral("w_Floating"));
        floating.setGeometry(5, 5, 50, 50);
        A_Utils::LayoutChildForm(editor);
        A_Utils::LayoutChildForm(&floating);
        // The strip height is 0 because no book is open for authoring, so the editor gets the full
        // height less its margins.
        QCOMPARE(editor->geometry(),
                 A_Utils::ChildFormRect(ChildFormKind::PageEditor, main->EditArea()->width(),
                                        main->EditArea()->height(), 0));
        QCOMPARE(floating.geometry(), QRect(5, 5, 50, 50));

        QVERIFY(main->close());
        FlushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
        QVERIFY(!WhatToDoForm::Loaded());
        // No book was open at the exit, so there is none to open next time. The wish to reopen
        // books automatically is a separate setting and must survive that.
        QCOMPARE(pref(QStringLiteral("BookToOpen")), QStringLiteral("False"));
        QCOMPARE(pref(QStringLiteral("AutoReopenBook")), QStringLiteral("True"));
    }

    void reopensTheBookOpenAtTheLastExit_data() {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<QString>("page");
        QTest::newRow("at the start page") << false << "Contents";
        QTest::newRow("where the author left it") << true << "Quiz";
    }

    void reopensTheBookOpenAtTheLastExit() {
        QFETCH(bool, resume);
        QFETCH(QString, page);
        prepareProgram();
        // Overrides the defaults of prepareProgram(): the existing book now stands first, as the
        // one open at the last exit.
        writePrefs(m_book, QString());
        // An entry holds path, title and page, separated by bars. Quiz is the page the author was
        // on, and ResumePage below decides whether it is used or the book opens at Contents.
        WinAPI::WriteIni(ini(), QStringLiteral("RECENT FILES"), QStringLiteral("FILE1"),
                         m_book + QStringLiteral("|Last Book|Quiz"));
        WinAPI::WriteIni(ini(), QStringLiteral("Prefs"), QStringLiteral("ResumePage"),
                         resume ? QStringLiteral("True") : QStringLiteral("False"));
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Path, m_book);
        QCOMPARE(gCurrentPageName, page);
        QVERIFY(StudentMode);
        QVERIFY(!WhatToDoForm::Loaded());
        // The reopened book is the checked recent book of the File menu.
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        // value(1) is tested first, so that a missing menu entry fails the check instead of being
        // dereferenced.
        QVERIFY(main->mnuFileMRU.value(1) && main->mnuFileMRU[1]->isChecked());
        QVERIFY(main->mnuFileMRU[1]->text().contains(m_book));
    }

    void opensTheBookNamedOnTheCommandLine_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("absolute") << false;
        // Relative to the folder the program was started in, not the program's own.
        QTest::newRow("relative") << true;
    }

    void opensTheBookNamedOnTheCommandLine() {
        QFETCH(bool, relative);
        prepareProgram();
        // The relative form is worked out from the current folder of the test process. Both rows
        // must end with the same absolute path in gBook.Path.
        const QString argument = relative ? QDir::current().relativeFilePath(m_book) : m_book;
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start({argument}));
        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Path, m_book);
        QVERIFY(StudentMode);
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        // The start page was opened by the program and not by a jump, so there must be no page to
        // go back to.
        QVERIFY(A_Utils::History().isEmpty());
        QVERIFY(!WhatToDoForm::Loaded());
        QVERIFY(boxes.shown().isEmpty());
    }

    // Whatever the file on the command line turns out to be, the author is never left in
    // an empty window: the welcome dialog offers the ways on.
    void aFileThatOpensNothingLeadsToTheWelcomeDialog_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // "dir" makes a folder of that name
        QTest::addColumn<bool>("told");          // an error box names the file
        QTest::newRow("missing book") << "missing.ovx" << QByteArray() << true;
        QTest::newRow("not a book") << "broken.ovx" << QByteArray("just some text\r\n") << true;
        // A folder with the name of a book passes a test for existence but cannot be read as a
        // file, so it fails at a later point than the missing book does.
        QTest::newRow("unreadable book") << "folder.ovx" << QByteArray("dir") << true;
        QTest::newRow("a kind that opens nothing")
            << "notes.txt" << QByteArray("just some text\r\n") << false;
    }

    void aFileThatOpensNothingLeadsToTheWelcomeDialog() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, told);
        prepareProgram();
        // For the missing book neither branch below creates anything; only the path is passed on.
        const QString file = root() + QStringLiteral("/books/") + name;
        if (content == "dir") {
            QDir().mkpath(file);
        } else if (!content.isEmpty()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        WinAPI::ScriptedBoxes boxes;
        // start() must still succeed: a file that cannot be opened is not a failed start, and the
        // main window stays.
        QVERIFY(start({file}));
        QVERIFY(!gBook.Loaded);
        QVERIFY(ORVAAuthorForm::Loaded()->isVisible());
        QVERIFY(WhatToDoForm::Loaded() && WhatToDoForm::Loaded()->isVisible());
        // The failure is told exactly once, or not at all for a kind of file that opens nothing.
        QCOMPARE(boxes.shown().size(), told ? 1 : 0);
        if (told) QVERIFY(boxes.shown().first().text.contains(file));
    }

    void cancelAtTheSaveQuestionKeepsTheProgramRunning() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        // Setting the two flags is enough to bring up the save question; no real book has to be
        // opened and edited.
        gBook.Loaded = true;
        gBook.Dirty = true;
        // close() asks within the call, so the answer must be waiting before it.
        boxes.queue(BoxAnswer::Cancel);
        QVERIFY(!main->close());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, BoxKind::YesNoCancel);
        QVERIFY(main->isVisible());
        QVERIFY(main->Idler->isActive());
        // A cancelled exit must not leave False here, the value that an exit without a book
        // records.
        QCOMPARE(pref(QStringLiteral("BookToOpen")), QStringLiteral("True"));
        // No discards the changes and the program ends.
        boxes.queue(BoxAnswer::No);
        QVERIFY(main->close());
        FlushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
    }

    void aFailedStartTellsTheAuthorAndEnds_data() {
        QTest::addColumn<bool>("flash");
        QTest::newRow("player check") << true;
        QTest::newRow("other error") << false;
    }

    void aFailedStartTellsTheAuthorAndEnds() {
        QFETCH(bool, flash);
        WinAPI::ScriptedBoxes boxes;
        // The rows fail at different points of the start, one in the player check and one while
        // the property manager is loaded. Either trap must be set before start() is called.
        if (flash)
            MainModule::SetFlashCheck(
                [] { throw OrvaError(429, QStringLiteral("Player missing")); });
        else
            ShellHooks::LoadPropertyManagerForm = [] {
                throw OrvaError(53, QStringLiteral("File not found"));
            };
        QVERIFY(!start());
        FlushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
        QCOMPARE(boxes.shown().size(), 1);
        const WinAPI::BoxRequest box = boxes.shown().first();
        QCOMPARE(box.kind, BoxKind::Error);
        // The box is made of the general failure text, the error number with its message, a hint
        // about the player for the first row alone, and the advice to reinstall.
        const QString number =
            flash ? QStringLiteral("429: Player missing") : QStringLiteral("53: File not found");
        QVERIFY(box.text.startsWith(LanguageOA::Text(TextKey::ErrOALoadFail) + "\n\n" + number +
                                    "\n\n"));
        QCOMPARE(box.text.contains(LanguageOA::Text(TextKey::FlashRequired)), flash);
        QVERIFY(box.text.endsWith(LanguageOA::Text(TextKey::OAReinstallTell)));
    }

    // Without its data folder, or with no language file it can read, the program has no
    // texts: the start ends with the message that names what is missing.
    void aStartWithoutDataOrTextsFails_data() {
        QTest::addColumn<QString>("removed"); // inside the program folder
        QTest::addColumn<QString>("named");   // in the message
        QTest::addColumn<int>("boxes");       // the loader names a missing language file first
        QTest::newRow("no data folder") << "OADATA"
                                        << "OADATA" << 1;
        QTest::newRow("no language file") << "OADATA/Language-*.txt"
                                          << "OADATA/Language-EnglishUS.txt" << 2;
    }

    void aStartWithoutDataOrTextsFails() {
        QFETCH(QString, removed);
        QFETCH(QString, named);
        QFETCH(int, boxes);
        prepareProgram();
        // QFileInfo only splits the path into folder and last part here, so an asterisk in the
        // name does no harm. The last part then serves as the filter for entryList().
        const QFileInfo target(m_program + QLatin1Char('/') + removed);
        if (removed.contains(QLatin1Char('*'))) {
            const QDir folder = target.dir();
            for (const QString& file : folder.entryList({target.fileName()}, QDir::Files))
                QVERIFY(QFile::remove(folder.filePath(file)));
        } else {
            QVERIFY(QDir(target.filePath()).removeRecursively());
        }
        WinAPI::ScriptedBoxes shown;
        QVERIFY(!start());
        FlushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
        QVERIFY(!SplashForm::Loaded());
        QCOMPARE(shown.shown().size(), boxes);
        // The last box is the one about the failed start; in the second row the language loader
        // has already shown its own before it.
        const WinAPI::BoxRequest failed = shown.shown().last();
        QCOMPARE(failed.kind, BoxKind::Error);
        QVERIFY(failed.text.contains(m_program + QLatin1Char('/') + named));
        QVERIFY(failed.text.contains(QLatin1String("reinstall"), Qt::CaseInsensitive));
    }

    void statusTextChangesOnlyWhenItDiffersIgnoringCase() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        // BeginBusy() sets the text and the wait cursor together, and EndBusy() takes the cursor
        // back and sets its own text, so both effects are checked after each.
        A_Utils::BeginBusy(QStringLiteral("Loading pages"));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        A_Utils::SetStatusText(QStringLiteral("LOADING PAGES"));
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Loading pages"));
        A_Utils::EndBusy(QStringLiteral("Ready"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Ready"));
    }

    void nestedBusySectionsKeepTheOuterHourglass() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        // A pointer some other window set is not the busy sections' to take.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        A_Utils::BeginBusy(QStringLiteral("Opening"));
        A_Utils::BeginBusy(QStringLiteral("Links"));
        // Two sections are open, so this call closes just the inner one; the wait cursor has to
        // stay until the outer one ends.
        A_Utils::EndBusy(QString());
        QVERIFY(A_Utils::IsBusy());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        A_Utils::EndBusy(QString());
        // The surplus call must change nothing. If it took one more cursor off the override stack,
        // the cross set above would be lost.
        A_Utils::EndBusy(QString()); // one too many
        QVERIFY(!A_Utils::IsBusy());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }

    // The idle timer follows a queued link on a later tick, never inside a page change or
    // another long task that lets events run.
    void aQueuedLinkWaitsUntilNoTaskRuns() {
        WinAPI::ScriptedBoxes boxes;
        startAndCloseTheWelcomeDialog();
        QStringList followed;
        // Set after the start, so that the start cannot replace it. It refers to a local list, and
        // init() removes it before the next case.
        ShellHooks::FollowLink = [&](const QString& link) { followed << link; };
        A_Utils::BeginBusy(QStringLiteral("Getting page"));
        A_Utils::QueueIdleAction(QStringLiteral("jump://Page 2"));
        // The event loop runs for three timer periods, so the idle timer does get its turns; only
        // the open busy section holds the link back.
        QTest::qWait(3 * IdleTick::IntervalMs);
        QVERIFY(followed.isEmpty());
        A_Utils::EndBusy(QString());
        // Nothing is queued again: the link held back above must have been kept and followed once
        // the section ended.
        QTRY_COMPARE_WITH_TIMEOUT(followed, QStringList{QStringLiteral("jump://Page 2")}, 2000);
    }

    void theSplashIsPaintedInFrontWhileTheProgramStarts() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        SplashForm* splash = SplashForm::Loaded();
        QVERIFY(splash && splash->isVisible());
        // isVisible() tells only that the window was shown. An exposed window has really reached
        // the screen, which needs events to be handled during the start.
        QVERIFY(splash->windowHandle()->isExposed());
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        // It goes by itself once the main window is up.
        QTRY_VERIFY_WITH_TIMEOUT(!SplashForm::Loaded(), 3000);
    }

    void exitRemovesOnlyTheTemporaryFilesOfItsOwnRun() {
        // A file of another program (or another copy of this one) in the shared folder.
        QTemporaryFile other(QDir::tempPath() + QStringLiteral("/ORVAAuthorTempXXXXXX"));
        QVERIFY(other.open());
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        // Read while the program runs, because the path is still needed after the exit has removed
        // the folder.
        const QString own = WinAPI::TempFolder();
        QVERIFY(QFileInfo(own).isDir());
        QVERIFY(QDir(own) != QDir(QDir::tempPath()));
        // The path ends in a separator, as the name is appended directly. The name begins like the
        // foreign file's, so the clean-up must go by folder and not by name.
        QFile made(own + QStringLiteral("ORVAAuthorTemp.bat"));
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QVERIFY(ORVAAuthorForm::Loaded()->close());
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(QFileInfo::exists(other.fileName()));
    }
};

// Creates the QApplication that the windows need and runs the private slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
