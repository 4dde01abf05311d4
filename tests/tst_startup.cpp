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
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using A_Utils::ChildFormKind;
using WinAPI::BoxAnswer;
using WinAPI::BoxKind;

namespace {

void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

Q_DECLARE_METATYPE(ChildFormKind)

class TestStartup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program; // the program folder holding OADATA and OAPREF.INI
    QString m_book;    // a book that exists
    QList<int> m_mruClicks;

    QString ini() const { return m_program + QStringLiteral("/OAPREF.INI"); }

    // The preferences file of the fixture with the two recent books filled in.
    void writePrefs(const QString& first, const QString& second) {
        QFile fixture(QStringLiteral(ORVA_FIXTURES "/startup/OAPREF.INI"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray text = fixture.readAll();
        text.replace("@FIRST@", first.toUtf8()).replace("@SECOND@", second.toUtf8());
        QFile out(ini());
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    QString pref(const QString& key) const {
        return WinAPI::ReadIni(ini(), QStringLiteral("Prefs"), key, QStringLiteral("(none)"));
    }

    // A program folder with a copy of the data folder and the preferences of the fixture,
    // whose last book is gone and whose older book exists.
    void prepareProgram() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_program = m_dir->path() + QStringLiteral("/program");
        copyFolder(QStringLiteral(ORVA_SOURCE_DIR "/OADATA"),
                   m_program + QStringLiteral("/OADATA"));
        m_book = m_dir->path() + QStringLiteral("/books/older.ovx");
        QDir().mkpath(m_dir->path() + QStringLiteral("/books"));
        QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/sample.ovx"), m_book));
        writePrefs(m_dir->path() + QStringLiteral("/books/gone.ovx"), m_book);
    }

    bool start(const QStringList& extra = {}) {
        if (!m_dir) prepareProgram();
        return MainModule::Main(QStringList{QStringLiteral("-apppath"), m_program} + extra);
    }

private slots:
    void initTestCase() { PrefsModule::SetKeyringEnabled(false); }

    void init() {
        m_mruClicks.clear();
        ShellHooks::ResetAll();
        ShellHooks::MRUClick = [this](int index) {
            m_mruClicks << index;
            gBook.Loaded = true;
        };
        TypeDefsModule::ClearBookRecord(gBook);
    }

    void cleanup() {
        WinAPI::ScriptedBoxes boxes([](const WinAPI::BoxRequest&) { return BoxAnswer::No; });
        gBook.Dirty = false;
        if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->deleteLater();
        flushDeletes();
        MainModule::SetFlashCheck({});
        ShellHooks::ResetAll();
        TypeDefsModule::ClearBookRecord(gBook);
        m_dir.reset();
    }

    void parsesTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("candidates");
        QStringList many;
        for (int i = 1; i <= 21; ++i)
            many << QStringLiteral("book%1.ovx").arg(i);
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
        QTest::newRow("empty folders of the list are dropped")
            << QStringList{"-apppath", "/t/a; ;/t/b;"} << "" << QStringList{"/t/a", "/t/b"};
        QTest::newRow("the 21st argument is ignored") << many << "book20.ovx" << QStringList();
        QTest::newRow("a switch after 20 arguments is ignored")
            << switchTooLate << "book20.ovx" << QStringList();
    }

    void parsesTheCommandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QStringList, candidates);
        const A_Utils::CommandLine line = A_Utils::ParseCommandLine(arguments);
        QCOMPARE(line.FileArgument, file);
        QCOMPARE(line.AppPathCandidates, candidates);
    }

    void apppathChoosesTheFirstFolderHoldingTheDataFolder() {
        QTemporaryDir dir;
        const QString root = dir.path();
        for (const char* folder : {"/a", "/b/OADATA", "/c/OADATA"})
            QDir().mkpath(root + QLatin1String(folder));
        const A_Utils::CommandLine line = A_Utils::ParseCommandLine(
            {QStringLiteral("-apppath"),
             root + "/missing;" + root + "/a;" + root + "/b;" + root + "/c"});
        QCOMPARE(
            FileNameModule::SettleAppPath(line.AppPathCandidates, QStringLiteral("/usr/lib/orva")),
            root + QStringLiteral("/b"));
        const A_Utils::CommandLine none =
            A_Utils::ParseCommandLine({QStringLiteral("-apppath"), root + QStringLiteral("/a")});
        QCOMPARE(
            FileNameModule::SettleAppPath(none.AppPathCandidates, QStringLiteral("/usr/lib/orva")),
            QStringLiteral("/usr/lib/orva"));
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
        QTest::newRow("viewer, authoring")
            << ChildFormKind::Other << 795 << 600 << QRect(0, 53, 600, 347);
        QTest::newRow("editor, authoring")
            << ChildFormKind::PageEditor << 795 << 600 << QRect(10, 63, 580, 327);
        QTest::newRow("editor, student view")
            << ChildFormKind::PageEditor << 0 << 600 << QRect(10, 10, 580, 380);
        QTest::newRow("narrow area keeps 200 pixels")
            << ChildFormKind::PageEditor << 795 << 120 << QRect(10, 63, 180, 327);
    }

    void placesChildWindows() {
        QFETCH(ChildFormKind, kind);
        QFETCH(int, strip);
        QFETCH(int, width);
        QFETCH(QRect, rect);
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
        QWidget w;
        w.setObjectName(name);
        QCOMPARE(A_Utils::ChildFormKindOf(&w), kind);
    }

    void clampsTheSplitter_data() {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("width");
        // From 3000 twips in a window of 640 pixels (9600 twips).
        QTest::newRow("small move") << 20 << 3300;
        QTest::newRow("far left stops at 200 pixels") << -500 << 3000;
        QTest::newRow("far right stops at two thirds") << 500 << 6400;
    }

    void clampsTheSplitter() {
        QFETCH(int, dx);
        QFETCH(int, width);
        QCOMPARE(ORVAAuthorForm::ClampedNavigatorWidth(3000, dx, 9600), width);
    }

    void startsWithTheMainWindowAndTheWelcomeDialog() {
        WinAPI::ScriptedBoxes boxes;
        gPlayerFolder.clear();
        QVERIFY(start());
        // The player settings and the description's normaliser are in place.
        QCOMPARE(gPlayerFolder, QStringLiteral("F82"));
        QCOMPARE(gFlashPageName, QStringLiteral("flash.html"));
        QCOMPARE(FlashMX_Export::FlashFolder(), m_program + QStringLiteral("/OADATA/FLASH/F82/"));
        BookInfoRecord info;
        info.Description = QStringLiteral("A & B");
        QVERIFY(BookManager::BookAboutHTMLDiv(nullptr, info, true)
                    .startsWith(QStringLiteral("<P>A &amp; B</P>")));
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        QVERIFY(main && main->isVisible());
        QVERIFY(main->Idler->isActive());
        QCOMPARE(FileNameModule::AppPath(), m_program);
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Welcome"));
        // The last book is gone: no older book takes its place, the author is asked.
        QVERIFY(m_mruClicks.isEmpty());
        WhatToDoForm* welcome = WhatToDoForm::Loaded();
        QVERIFY(welcome && welcome->isVisible());
        QCOMPARE(welcome->windowTitle(), LanguageOA::Text(TextKey::CaptionWhatToDoForm));
        QCOMPARE(welcome->comboRecentBooks->count(), 1);
        QCOMPARE(welcome->comboRecentBooks->currentText(), QStringLiteral("Older Book"));
        QVERIFY(welcome->comboInfo->text().contains(m_book));
        QVERIFY(welcome->cmdOpenRecent->isEnabled());

        // A window of the editing area is placed; a window elsewhere is left alone.
        auto* editor = new QWidget(main->EditArea());
        editor->setObjectName(QStringLiteral("w_Test"));
        QWidget floating;
        floating.setObjectName(QStringLiteral("w_Floating"));
        floating.setGeometry(5, 5, 50, 50);
        A_Utils::LayoutChildForm(editor);
        A_Utils::LayoutChildForm(&floating);
        QCOMPARE(editor->geometry(),
                 A_Utils::ChildFormRect(ChildFormKind::PageEditor, main->EditArea()->width(),
                                        main->EditArea()->height(), 0));
        QCOMPARE(floating.geometry(), QRect(5, 5, 50, 50));

        QVERIFY(main->close());
        flushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
        QVERIFY(!WhatToDoForm::Loaded());
        QCOMPARE(pref(QStringLiteral("BookToOpen")), QStringLiteral("False"));
        QCOMPARE(pref(QStringLiteral("AutoReopenBook")), QStringLiteral("True"));
    }

    void reopensTheBookOpenAtTheLastExit() {
        prepareProgram();
        writePrefs(m_book, QString());
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        QCOMPARE(m_mruClicks, QList<int>{1});
        QVERIFY(!WhatToDoForm::Loaded());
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
        const QString argument = relative ? QDir::current().relativeFilePath(m_book) : m_book;
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start({argument}));
        QVERIFY(gBook.Loaded);
        QCOMPARE(gBook.Path, m_book);
        QVERIFY(StudentMode);
        QCOMPARE(gCurrentPageName, QStringLiteral("Contents"));
        QVERIFY(A_Utils::History().isEmpty());
        QVERIFY(m_mruClicks.isEmpty());
        QVERIFY(!WhatToDoForm::Loaded());
        QVERIFY(boxes.shown().isEmpty());
    }

    void aBookThatCannotBeReadIsNamedInTheMessage() {
        prepareProgram();
        const QString missing = m_dir->path() + QStringLiteral("/books/missing.ovx");
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start({missing}));
        QVERIFY(!gBook.Loaded);
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.shown().first().text.contains(missing));
    }

    void cancelAtTheSaveQuestionKeepsTheProgramRunning() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        gBook.Loaded = true;
        gBook.Dirty = true;
        boxes.queue(BoxAnswer::Cancel);
        QVERIFY(!main->close());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().kind, BoxKind::YesNoCancel);
        QVERIFY(main->isVisible());
        QVERIFY(main->Idler->isActive());
        QCOMPARE(pref(QStringLiteral("BookToOpen")), QStringLiteral("True"));
        // No discards the changes and the program ends.
        boxes.queue(BoxAnswer::No);
        QVERIFY(main->close());
        flushDeletes();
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
        if (flash)
            MainModule::SetFlashCheck(
                [] { throw OrvaError(429, QStringLiteral("Player missing")); });
        else
            ShellHooks::LoadPropertyManagerForm = [] {
                throw OrvaError(53, QStringLiteral("File not found"));
            };
        QVERIFY(!start());
        flushDeletes();
        QVERIFY(!ORVAAuthorForm::Loaded());
        QCOMPARE(boxes.shown().size(), 1);
        const WinAPI::BoxRequest box = boxes.shown().first();
        QCOMPARE(box.kind, BoxKind::Error);
        const QString number =
            flash ? QStringLiteral("429: Player missing") : QStringLiteral("53: File not found");
        QVERIFY(box.text.startsWith(LanguageOA::Text(TextKey::ErrOALoadFail) + "\n\n" + number +
                                    "\n\n"));
        QCOMPARE(box.text.contains(LanguageOA::Text(TextKey::FlashRequired)), flash);
        QVERIFY(box.text.endsWith(LanguageOA::Text(TextKey::OAReinstallTell)));
    }

    void statusTextChangesOnlyWhenItDiffersIgnoringCase() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        A_Utils::BeginBusy(QStringLiteral("Loading pages"));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        A_Utils::SetStatusText(QStringLiteral("LOADING PAGES"));
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Loading pages"));
        A_Utils::EndBusy(QStringLiteral("Ready"));
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(A_GlobalVars::StatusPanel()->text(), QStringLiteral("Ready"));
    }

    void aQueuedLinkIsFollowedOnTheNextTick() {
        WinAPI::ScriptedBoxes boxes;
        QVERIFY(start());
        WhatToDoForm::Loaded()->close();
        flushDeletes();
        QStringList followed;
        ShellHooks::FollowLink = [&](const QString& link) { followed << link; };
        A_Utils::QueueIdleAction(QStringLiteral("jump://Page 2"));
        QTRY_COMPARE_WITH_TIMEOUT(followed, QStringList{QStringLiteral("jump://Page 2")}, 2000);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
