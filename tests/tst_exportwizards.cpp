// The export wizards and the auto-publish windows in the running program, opened through
// the File menu's hooks and driven through their own buttons and the movie's own controls:
// panels and buttons, where the lesson goes, the contact default, the main window given
// back however a wizard closes, and the book handed to the movie (the login only there).
#include "ExportProgram.h"
#include "InstalledProgram.h"
#include "StatusLogLines.h"

#include "export/AutoPublish1Form.h"
#include "export/AutoPublishForm.h"
#include "export/ExportWizardForm.h"
#include "export/MovieHost.h"
#include "foundation/FolderBrowserModule.h"
#include "foundation/OrvaError.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/WebSchemes.h"
#include "uitext/LanguageOA.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QWebEngineView>
#include <QWindow>
#include <QtTest>

#include <unistd.h>

namespace {

// The list is made on first use, so it is ready however early a message comes.
QStringList& messages() {
    static QStringList list;
    return list;
}

// Every message the program writes, to look for what must never be in one.
void keepMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    // A message handler is a plain function without an object, hence the shared list. Nothing is
    // passed on to the handler before it, so messages stay off the output while this one is
    // installed.
    messages() << message;
}

// Closed wizards may linger until their deletion is carried out, so hidden ones are passed over.
// Null means that no wizard is showing.
ExportWizardForm* openWizard() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* wizard = qobject_cast<ExportWizardForm*>(w); wizard && wizard->isVisible())
            return wizard;
    return nullptr;
}

// The visible buttons of the wizard, in the order of its button row.
QString shownButtons(ExportWizardForm* wizard) {
    QStringList shown;
    // Names lose their first three letters, so cmdNext reads Next. Visibility is asked relative to
    // the wizard, which makes the answer independent of whether the wizard itself is on screen.
    for (QPushButton* b : {wizard->cmdHelp, wizard->cmdBack, wizard->cmdNext, wizard->cmdFinished,
                           wizard->cmdCancel})
        if (b->isVisibleTo(wizard)) shown << b->objectName().mid(3);
    return shown.join(QLatin1Char(' '));
}

QList<StatusLogForm*> logWindows() {
    QList<StatusLogForm*> logs;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* log = qobject_cast<StatusLogForm*>(w); log && log->isVisible()) logs << log;
    return logs;
}

// The loop runs over a list made beforehand, so closing a window can't disturb it. Flushing the
// pending deletions keeps closed logs from reaching the next step.
void closeLogWindows() {
    for (StatusLogForm* log : logWindows())
        log->close();
    TestSupport::FlushDeletes();
}

// Clicks Next until the panel shows, or until Next moves no further (a question said No).
void clickNextTo(ExportWizardForm* wizard, int panel) {
    while (wizard->Step() < panel) {
        const int before = wizard->Step();
        QTest::mouseClick(wizard->cmdNext, Qt::LeftButton);
        // A No to the replace question sends the wizard back to panel 1. Without this check the
        // loop would click on from there and ask again without end.
        if (wizard->Step() <= before) return;
    }
}

// Every file below the folder with its bytes and time, to see that nothing was touched.
QMap<QString, QString> filesBelow(const QString& folder) {
    QMap<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        files.insert(
            QDir(folder).relativeFilePath(file.fileName()),
            QString::fromLatin1(file.readAll().toBase64()) + QLatin1Char(' ') +
                QString::number(file.fileTime(QFile::FileModificationTime).toMSecsSinceEpoch()));
    }
    return files;
}

// The questions whether to replace a lesson asked since the boxes were last cleared.
QStringList overwriteQuestions() {
    // The catalogue's text is cut at its placeholder, and a box counts when it starts and ends
    // with the two pieces. So the question is recognised whatever folder it names, in any loaded
    // language.
    const QStringList around =
        LanguageOA::Text(TextKey::ExportAskReplaceLesson).split(QStringLiteral("{1}"));
    QStringList asked;
    for (const WinAPI::BoxRequest& box : WinAPI::ShownBoxes())
        if (box.kind == WinAPI::BoxKind::YesNo && box.text.startsWith(around.first()) &&
            box.text.endsWith(around.last()))
            asked << box.text;
    return asked;
}

// The full text of the question for one folder, for tests that must know which folder was named.
QString replaceQuestion(const QString& folder) {
    return Strings::PrintF(LanguageOA::Text(TextKey::ExportAskReplaceLesson), folder);
}

// Restores what loading the preferences sets, and the home folder, that a test changed.
class PrefsAside {
public:
    // The copies are taken in the initialisers, before HOME changes. As the destructor puts them
    // back, a test that leaves early at a failed check restores them too.
    explicit PrefsAside(const QString& home)
        : m_prefs(gPrefs), m_language(LanguageName), m_displayMode(DisplayMode),
          m_quickHelp(gQuickHelpAuto), m_home(qgetenv("HOME")) {
        qputenv("HOME", QFile::encodeName(home));
    }
    ~PrefsAside() {
        qputenv("HOME", m_home);
        gPrefs = m_prefs;
        LanguageName = m_language;
        DisplayMode = m_displayMode;
        gQuickHelpAuto = m_quickHelp;
    }
    // A copy would restore the settings a second time, at a moment of its own.
    PrefsAside(const PrefsAside&) = delete;
    PrefsAside& operator=(const PrefsAside&) = delete;

private:
    PrefsRecord m_prefs;
    QString m_language;
    int m_displayMode;
    bool m_quickHelp;
    QByteArray m_home;
};

// A wizard whose writer fails as a writer can: with an error it raises.
class FailingWizard : public ExportWizardForm {
public:
    // Start is called here because WizardKind is virtual: while the base class is still being
    // built, a call to it would not reach this class.
    explicit FailingWizard(QWidget* owner, bool insideLog)
        : ExportWizardForm(owner, QStringLiteral("FailingWizard")), m_insideLog(insideLog) {
        Start();
    }
    // Two ways to fail. Outside the log the error leaves RunExport itself; inside it is raised in
    // the function handed to RunInLog, where the test expects it to become the log's red line.
    void RunExport() override {
        if (!m_insideLog) throw std::runtime_error("disk gone");
        RunInLog(QStringLiteral("Failing"), true, false,
                 [](CStatusLog*) { throw OrvaError(1, QStringLiteral("writer failed")); });
    }

protected:
    Kind WizardKind() const override { return {1, QStringLiteral("Failing"), {}, {}, 0}; }

private:
    bool m_insideLog;
};

} // namespace

// The program is started once and serves all the tests, so what one test changes in the book is
// put back by cleanup. Lessons go below m_out into roots chosen to differ, because a lesson found
// in place brings up the replace question.
class TestExportWizards : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void buttonsPerPanel_data();
    void buttonsPerPanel();
    void backAndNextOnTheLastPanelExportsAgain();
    void bookFolderRoot_data();
    void bookFolderRoot();
    void contactDefaults_data();
    void contactDefaults();
    void browseReplacesTheFolderAndCancelKeepsIt();
    void defaultFoldersKeepEachLessonAndAnotherLessonIsReplacedOnlyOnYes();
    void replacingAnyLessonAsksAndOnlyYesWrites_data();
    void replacingAnyLessonAsksAndOnlyYesWrites();
    void everyClosePathGivesTheMainWindowBack_data();
    void everyClosePathGivesTheMainWindowBack();
    void exitClosesAfterItsDelay_data();
    void exitClosesAfterItsDelay();
    void publishWithoutAFileAndCancelledSaveAsHandsNothing();
    void publishHandsTheLoginOnlyToTheMovie();

private:
    // Names other than html and jquery mean Flash, here and in rootFolder. The two must agree, or
    // a test would set one wizard's folder and open another.
    static ShellHooks::ExportWizard kindOf(const QString& wizard) {
        if (wizard == QLatin1String("html")) return ShellHooks::ExportWizard::HTML;
        if (wizard == QLatin1String("jquery")) return ShellHooks::ExportWizard::JQuery;
        return ShellHooks::ExportWizard::Flash;
    }
    // Returns the preference itself, not a copy, so that show can assign to it.
    static QString& rootFolder(const QString& wizard) {
        if (wizard == QLatin1String("html")) return gPrefs.HTMLDirectory;
        if (wizard == QLatin1String("jquery")) return gPrefs.ORVA5Directory;
        return gPrefs.FlashDirectory;
    }
    // Opens the wizard as File > Export does: the main window disabled, then the hook. Each
    // wizard has a root folder of its own unless root is given.
    ExportWizardForm* show(const QString& wizard, const QString& root = QString()) {
        rootFolder(wizard) = root.isEmpty() ? m_out.path() + QLatin1Char('/') + wizard : root;
        // Set at each opening because the tests look for start.html, while one of them types
        // another page name that is then kept in the settings.
        gPrefs.HTMLDefaultPage = QStringLiteral("start.html");
        return showAsItIs(wizard);
    }
    // Leaves the preferences alone, for the test that checks the folders a first start gives. The
    // answer is null unless the window returned by the hook is also the visible wizard.
    ExportWizardForm* showAsItIs(const QString& wizard) {
        ORVAAuthorForm::Loaded()->setEnabled(false);
        QWidget* shown = ShellHooks::ShowExportWizard(kindOf(wizard));
        ExportWizardForm* open = openWizard();
        return shown == open ? open : nullptr;
    }
    // The movie of the open auto-publish window, once it has loaded.
    MovieHost* movie(AutoPublishForm* window) {
        // Loading goes on in the background, so this runs the event loop for up to 15 seconds. A
        // null window or a movie that doesn't load gives null, which the callers check.
        if (!window) return nullptr;
        if (!QTest::qWaitFor([&] { return window->ShockwaveFlash1->IsLoaded(); }, 15000))
            return nullptr;
        return window->ShockwaveFlash1;
    }
    // The page answers later through the callback, so a local event loop waits for it and makes
    // the call look like an ordinary one. An answer that doesn't come within 5 seconds leaves the
    // result invalid, which reads as an empty string.
    QVariant run(MovieHost* host, const QString& script) {
        QVariant result;
        QEventLoop loop;
        host->View()->page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            loop.quit();
        });
        // The loop is the timer's context, so a timer still running when the answer has come is
        // dropped together with the loop.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    // Answers the program's message boxes from a queue that the tests fill beforehand, and goes
    // with the record of shown boxes they read.
    std::unique_ptr<WinAPI::ScriptedBoxes> m_boxes;
    QTemporaryDir m_out;
    QString m_book;
    // The authors as loaded from the sample book, kept so that cleanup can undo what the contact
    // test does to them.
    QVector<AuthorRecord> m_authors;
};

// The keyring is switched off and the scripted boxes are in place before the program starts, so
// that its start already runs under both. The authors are copied last, once the book is known to
// be loaded.
void TestExportWizards::initTestCase() {
    PrefsModule::SetKeyringEnabled(false);
    m_boxes = std::make_unique<WinAPI::ScriptedBoxes>();
    m_installed = std::make_unique<TestSupport::InstalledProgram>();
    m_book = m_installed->CopySampleBook(QStringLiteral("sample.ovx"));
    QVERIFY(m_installed->Start({m_book}));
    QVERIFY(gBook.Loaded);
    m_authors = gBook.Info.Authors;
}

// QtTest calls this after each data row as well, and also after a failed one, so windows left open
// by an early return are closed here. Closing the wizard is also what enables the main window
// again.
void TestExportWizards::cleanup() {
    if (ExportWizardForm* wizard = openWizard()) wizard->close();
    // The casts give both pointers one type, which the braced list needs. A window that isn't open
    // is null and is passed over.
    for (AutoPublishForm* w : {static_cast<AutoPublishForm*>(AutoPublishForm::Loaded()),
                               static_cast<AutoPublishForm*>(AutoPublish1Form::Loaded())})
        if (w) w->close();
    closeLogWindows();
    gBook.Info.Authors = m_authors;
    // The test of publishing without a file empties the path, and later tests need the book to
    // have one again.
    gBook.Path = m_book;
}

// The program is ended first, while the installation it runs from still exists.
void TestExportWizards::cleanupTestCase() {
    TestSupport::InstalledProgram::End();
    m_installed.reset();
}

// Panels count from 0: introduction, folder, home page, ready, result. Only the HTML rows have
// Help and an introduction. For the other two the folder is the first panel, hence no Back there.
// Each wizard has a single result row, because reaching the result writes a lesson that a second
// row would be asked about.
void TestExportWizards::buttonsPerPanel_data() {
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("HTML, introduction") << "html" << 0 << "Help Next Cancel";
    QTest::newRow("HTML, folder") << "html" << 1 << "Help Back Next Cancel";
    QTest::newRow("HTML, ready") << "html" << 3 << "Help Back Next Cancel";
    QTest::newRow("HTML, result") << "html" << 4 << "Help Back Finished";
    QTest::newRow("ORVA5, folder") << "jquery" << 1 << "Next Cancel";
    QTest::newRow("ORVA5, home page") << "jquery" << 2 << "Back Next Cancel";
    QTest::newRow("ORVA5, result") << "jquery" << 4 << "Back Finished";
    QTest::newRow("Flash, folder") << "flash" << 1 << "Next Cancel";
    QTest::newRow("Flash, result") << "flash" << 4 << "Back Finished";
}

void TestExportWizards::buttonsPerPanel() {
    QFETCH(QString, wizard);
    QFETCH(int, panel);
    QFETCH(QString, buttons);
    ExportWizardForm* form = show(wizard);
    QVERIFY(form);
    QVERIFY(!ORVAAuthorForm::Loaded()->isEnabled());
    // The window manager keeps it above the main window, whatever window closes meanwhile.
    QVERIFY(form->windowHandle());
    QCOMPARE(form->windowHandle()->transientParent(), ORVAAuthorForm::Loaded()->windowHandle());
    QVERIFY(form->isEnabled());
    // Reaching the last panel really runs the export, as Next on the ready panel starts it.
    clickNextTo(form, panel);
    QCOMPARE(form->Step(), panel);
    QCOMPARE(shownButtons(form), buttons);
    QVERIFY(form->picFrame[panel]->isVisibleTo(form));
    if (panel < ExportWizardForm::kLastPanel) return;
    // The result: the start page of what was written, and the note of the ready panel.
    const QString start = form->txtStartPage->text();
    // The path is made of the root, the book's name and the start page, so sample.ovx exported by
    // the HTML wizard gives html/sample/start.html below m_out.
    QVERIFY2(
        start.startsWith(m_out.path() + QLatin1Char('/') + wizard + QStringLiteral("/sample/")),
        qPrintable(start));
    QVERIFY(start.endsWith(QLatin1String("/start.html")));
    QVERIFY(QFileInfo::exists(start));
    // Of the three wizards, ORVA5 alone has no note to show here.
    QCOMPARE(form->TextExportNote->text().isEmpty(), wizard == QLatin1String("jquery"));
    // A note of several lines shows them as lines, not the catalogue's line-break mark.
    QVERIFY2(!form->TextExportNote->text().contains(QLatin1String("{n}")),
             qPrintable(form->TextExportNote->text()));
    KeepTestOutput(m_out.path(), QStringLiteral("exportwizards-") + wizard);
    // The HTML log stays for the author; the players' logs only with errors.
    QCOMPARE(logWindows().size(), wizard == QLatin1String("html") ? 1 : 0);
}

void TestExportWizards::backAndNextOnTheLastPanelExportsAgain() {
    // A root of its own: a lesson already there would be asked about.
    const QString root = m_out.path() + QStringLiteral("/again");
    ExportWizardForm* form = show(QStringLiteral("html"), root);
    clickNextTo(form, ExportWizardForm::kLastPanel);
    const QString lesson = root + QStringLiteral("/sample/");
    QVERIFY(QFileInfo::exists(lesson + QStringLiteral("start.html")));
    // With the lesson deleted, a start page found later must come from a new export. It also
    // spares the test the question about replacing the lesson.
    QVERIFY(QDir(lesson).removeRecursively());
    QTest::mouseClick(form->cmdBack, Qt::LeftButton);
    QCOMPARE(form->Step(), 3);
    // Going back only changes the panel; the lesson comes with the next click on Next.
    QVERIFY(!QFileInfo::exists(lesson));
    QTest::mouseClick(form->cmdNext, Qt::LeftButton);
    QVERIFY(QFileInfo::exists(lesson + QStringLiteral("start.html")));
}

// The HTML wizard reads this root as a mark for the folder the book is in. The Flash wizard takes
// it as an ordinary relative folder name.
void TestExportWizards::bookFolderRoot_data() {
    QTest::addColumn<QString>("wizard");
    QTest::addColumn<bool>("besideTheBook");
    QTest::newRow("HTML: the book's folder") << "html" << true;
    QTest::newRow("Flash: a folder of that name") << "flash" << false;
}

void TestExportWizards::bookFolderRoot() {
    QFETCH(QString, wizard);
    QFETCH(bool, besideTheBook);
    QTemporaryDir working;
    const QString before = QDir::currentPath();
    // A relative root lands in the current directory, so that is moved to a temporary folder for
    // the export and moved back right after it, before a check can leave the test.
    QDir::setCurrent(working.path());
    ExportWizardForm* form = show(wizard, QStringLiteral("$book folder$"));
    clickNextTo(form, ExportWizardForm::kLastPanel);
    QDir::setCurrent(before);
    const QString besideBook = m_installed->Books() + QStringLiteral("/sample/start.html");
    const QString literal = working.path() + QStringLiteral("/$book folder$/sample/start.html");
    // Both places are checked in both rows: the lesson must be in one and must not be in the
    // other.
    QCOMPARE(QFileInfo::exists(besideBook), besideTheBook);
    QCOMPARE(QFileInfo::exists(literal), !besideTheBook);
    if (besideTheBook) QCOMPARE(form->txtStartPage->text(), besideBook);
    // This folder is shared with the program, unlike the roots below m_out, so the lesson has to
    // be taken away again.
    QDir(m_installed->Books() + QStringLiteral("/sample")).removeRecursively();
}

// The catalogue's address stands in only when the book has no authors at all. If the first author
// has none, the field stays empty, although the second author has one.
void TestExportWizards::contactDefaults_data() {
    QTest::addColumn<QStringList>("addresses"); // one author each
    QTest::addColumn<QString>("shown");
    QTest::newRow("no authors") << QStringList() << LanguageOA::Text(TextKey::HalvikORVAEmail);
    QTest::newRow("first author without an address")
        << QStringList{QString(), QStringLiteral("bo@x.org")} << QString();
    QTest::newRow("first author's address")
        << QStringList{QStringLiteral("ann@x.org")} << "ann@x.org";
}

void TestExportWizards::contactDefaults() {
    QFETCH(QStringList, addresses);
    QFETCH(QString, shown);
    gBook.Info.Authors.clear();
    for (const QString& address : addresses) {
        AuthorRecord author;
        author.Name = QStringLiteral("Author");
        author.Email = address;
        gBook.Info.Authors.append(author);
    }
    for (const char* wizard : {"html", "flash"}) {
        ExportWizardForm* form = show(QLatin1String(wizard));
        QCOMPARE(form->txtEmail->text(), shown);
        // Closed and deleted before the next one opens, so that openWizard can't find the earlier
        // wizard and the field is filled anew.
        form->close();
        TestSupport::FlushDeletes();
    }
}

void TestExportWizards::browseReplacesTheFolderAndCancelKeepsIt() {
    QStringList asked;
    QString answer = QStringLiteral("/chosen/folder");
    // Stands in for the folder dialog and notes the title and the start folder it was given. It
    // refers to local variables, so the previous responder must be back before the test returns.
    const auto previous =
        FolderBrowserModule::SetFolderResponder([&](const QString& title, const QString& start) {
            asked << title + QLatin1Char('|') + start;
            return answer;
        });
    ExportWizardForm* form = show(QStringLiteral("flash"), QStringLiteral("/typed/root"));
    QTest::mouseClick(form->cmdFolderBrowse, Qt::LeftButton);
    // The dialog must start from the folder now in the field, not from a fixed one.
    QCOMPARE(asked, QStringList{LanguageOA::Text(TextKey::FolderDest) + "|/typed/root"});
    QCOMPARE(form->txtDEFAULTDESTPATH->text(), answer);
    // An empty answer is how a cancelled dialog reports itself, and it must not empty the field.
    answer.clear();
    QTest::mouseClick(form->cmdFolderBrowse, Qt::LeftButton);
    QCOMPARE(form->txtDEFAULTDESTPATH->text(), QStringLiteral("/chosen/folder"));
    FolderBrowserModule::SetFolderResponder(previous);
}

// With the preferences a first start has, the HTML and ORVA5 wizards write into folders of
// their own, so the ORVA5 export leaves the HTML lesson as it was; exporting again into its
// own folder asks first. Sent into the HTML lesson's folder, the ORVA5 wizard asks first: No
// changes nothing and goes back to the folder; Yes writes the ORVA5 lesson there.
void TestExportWizards::defaultFoldersKeepEachLessonAndAnotherLessonIsReplacedOnlyOnYes() {
    QTemporaryDir home;
    // Made before the preferences are loaded, because loading overwrites the globals it keeps.
    // With HOME in a temporary folder the default lessons don't end up in the real home.
    const PrefsAside aside(home.path());
    // With its settings file gone the program finds the state of a first start. The check makes
    // sure that there was a file to remove.
    QVERIFY(QFile::remove(m_installed->Ini()));
    PrefsModule::PrefsLoad();
    WinAPI::ClearShownBoxes();

    // Opened without show, which would replace the default folder and start page that this test is
    // about.
    ExportWizardForm* html = showAsItIs(QStringLiteral("html"));
    clickNextTo(html, ExportWizardForm::kLastPanel);
    const QString htmlStart = html->txtStartPage->text();
    QTest::mouseClick(html->cmdFinished, Qt::LeftButton);
    closeLogWindows();
    QVERIFY2(htmlStart.startsWith(home.path()) && QFileInfo::exists(htmlStart),
             qPrintable(htmlStart));
    const QString htmlLesson = QFileInfo(htmlStart).absolutePath();
    // The start page lies in the lesson's folder, and that folder lies in the root, so the root is
    // two steps up. The snapshot covers the whole root to catch stray files beside the lesson as
    // well.
    const QString htmlRoot = QFileInfo(htmlLesson).absolutePath();
    const QMap<QString, QString> htmlFiles = filesBelow(htmlRoot);

    QString orva5Lesson;
    for (int run = 0; run < 2; ++run) { // the second run finds its own lesson there
        ExportWizardForm* orva5 = showAsItIs(QStringLiteral("jquery"));
        if (run == 1) m_boxes->queue(WinAPI::BoxAnswer::Yes);
        clickNextTo(orva5, ExportWizardForm::kLastPanel);
        QCOMPARE(orva5->Step(), ExportWizardForm::kLastPanel);
        const QString orva5Start = orva5->txtStartPage->text();
        QTest::mouseClick(orva5->cmdFinished, Qt::LeftButton);
        closeLogWindows();
        QVERIFY2(QFileInfo::exists(orva5Start) &&
                     !orva5Start.startsWith(htmlRoot + QLatin1Char('/')),
                 qPrintable(orva5Start));
        orva5Lesson = QFileInfo(orva5Start).absolutePath() + QLatin1Char('/');
        // The number of questions equals the run: none when the folder is new, one when the first
        // run's lesson is there. The Yes was queued before the clicks because the box opens during
        // them.
        QCOMPARE(overwriteQuestions().size(), run);
    }
    QCOMPARE(overwriteQuestions(), QStringList{replaceQuestion(orva5Lesson)});
    QCOMPARE(filesBelow(htmlRoot), htmlFiles);

    ExportWizardForm* orva5 = showAsItIs(QStringLiteral("jquery"));
    // Typed over the default, so the ORVA5 lesson would land exactly where the HTML lesson is, as
    // both use the same book name and start page.
    orva5->txtDEFAULTDESTPATH->setText(htmlRoot);
    m_boxes->queue(WinAPI::BoxAnswer::No);
    clickNextTo(orva5, ExportWizardForm::kLastPanel);
    // The boxes aren't cleared in between, so the counts add up: one from the repeated export,
    // this one, and a third after the Yes below.
    QCOMPARE(overwriteQuestions().size(), 2);
    QCOMPARE(overwriteQuestions().last(), replaceQuestion(htmlLesson + QLatin1Char('/')));
    QCOMPARE(orva5->Step(), 1);
    QVERIFY(orva5->txtStartPage->text().isEmpty());
    QCOMPARE(filesBelow(htmlRoot), htmlFiles);

    // The same wizard is still open on the folder panel. Clicking Next again must bring the
    // question again, as the No isn't remembered as an answer for good.
    m_boxes->queue(WinAPI::BoxAnswer::Yes);
    clickNextTo(orva5, ExportWizardForm::kLastPanel);
    QCOMPARE(overwriteQuestions().size(), 3);
    // The path is the one the HTML lesson had, so what lies there has to be told apart by its
    // content.
    QCOMPARE(orva5->txtStartPage->text(), htmlStart);
    QVERIFY(QFileInfo::exists(htmlLesson + QStringLiteral("/jqBookData.xml")));
    QVERIFY(Strings::ReadTextFile(htmlStart).contains(QLatin1String("jqBookData.xml")));
}

// The first wizard puts a lesson in place and the second one meets it. The pairs show that the
// question doesn't depend on which wizard wrote the lesson, or on any wizard having written it.
void TestExportWizards::replacingAnyLessonAsksAndOnlyYesWrites_data() {
    QTest::addColumn<QString>("first"); // "": a page the author wrote
    QTest::addColumn<QString>("second");
    QTest::newRow("ORVA5 over HTML") << "html"
                                     << "jquery";
    QTest::newRow("HTML over ORVA5") << "jquery"
                                     << "html";
    QTest::newRow("Flash over HTML") << "html"
                                     << "flash";
    QTest::newRow("ORVA5 over Flash") << "flash"
                                      << "jquery";
    QTest::newRow("over the author's own page") << ""
                                                << "html";
    // As a second book of the same name would land there.
    QTest::newRow("HTML again") << "html"
                                << "html";
    QTest::newRow("ORVA5 again") << "jquery"
                                 << "jquery";
    QTest::newRow("Flash again") << "flash"
                                 << "flash";
}

// A start page in the lesson folder means a lesson is there: whoever wrote it, the wizard
// asks, naming the folder. No leaves every file as it was and goes back to the folder; Yes
// writes the lesson.
void TestExportWizards::replacingAnyLessonAsksAndOnlyYesWrites() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The row's name serves as folder name, so each row starts with an empty root and its first
    // export goes through without a question.
    const QString root = m_out.path() + QStringLiteral("/") + QTest::currentDataTag();
    const QString start = root + QStringLiteral("/sample/start.html");
    if (first.isEmpty()) {
        QVERIFY(QDir().mkpath(root + QStringLiteral("/sample")));
        QVERIFY(Strings::WriteTextFile(start, QStringLiteral("<html><body>Mine</body></html>")));
    } else {
        ExportWizardForm* form = show(first, root);
        clickNextTo(form, ExportWizardForm::kLastPanel);
        QTest::mouseClick(form->cmdFinished, Qt::LeftButton);
        closeLogWindows();
    }
    QVERIFY(QFileInfo::exists(start));
    const QMap<QString, QString> before = filesBelow(root);
    // Cleared after the first export, so that the counts below belong to the second wizard alone.
    WinAPI::ClearShownBoxes();
    ExportWizardForm* form = show(second, root);
    m_boxes->queue(WinAPI::BoxAnswer::No);
    clickNextTo(form, ExportWizardForm::kLastPanel);
    QCOMPARE(overwriteQuestions(), QStringList{replaceQuestion(root + QStringLiteral("/sample/"))});
    QCOMPARE(form->Step(), 1);
    QVERIFY(form->txtStartPage->text().isEmpty());
    // Compares bytes and times, so even a file written again unchanged would be noticed.
    QCOMPARE(filesBelow(root), before);

    m_boxes->queue(WinAPI::BoxAnswer::Yes);
    clickNextTo(form, ExportWizardForm::kLastPanel);
    QCOMPARE(overwriteQuestions().size(), 2);
    QCOMPARE(form->Step(), int(ExportWizardForm::kLastPanel));
    QCOMPARE(form->txtStartPage->text(), start);
    // The start page is now the second export's, which names its own files.
    const QMap<QString, QString> ownFile = {
        {"html", "outline.htm"}, {"jquery", "jqBookData.xml"}, {"flash", "bookdata.xml"}};
    QVERIFY(Strings::ReadTextFile(start).contains(ownFile.value(second)));
}

void TestExportWizards::everyClosePathGivesTheMainWindowBack_data() {
    QTest::addColumn<QString>("path");
    for (const char* path :
         {"Cancel", "close box", "Escape", "Finished", "writer raises", "export raises"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestExportWizards::everyClosePathGivesTheMainWindowBack() {
    QFETCH(QString, path);
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    ExportWizardForm* form = nullptr;
    // The last two paths need an export that fails, so they use FailingWizard, which the menu
    // can't open. The writer row raises inside the log, the export row outside it.
    if (path.endsWith(QLatin1String("raises"))) {
        main->setEnabled(false); // as the menu does
        form = new FailingWizard(main, path.startsWith(QLatin1String("writer")));
        form->show();
        gPrefs.HTMLDirectory = m_out.path();
    } else {
        form = show(QStringLiteral("jquery"));
    }
    // Becomes null when the wizard is deleted, which shows that closing also frees it and doesn't
    // just hide it.
    QPointer<ExportWizardForm> wizard(form);
    QVERIFY(!main->isEnabled());
    QVERIFY(form->isEnabled());
    // Folder and page are typed before the wizard closes, because both must be kept on every path,
    // Cancel and Escape included.
    form->txtDEFAULTDESTPATH->setText(m_out.path() + QStringLiteral("/typed"));
    clickNextTo(form, 2);
    form->txtHomePage->setText(QStringLiteral("home.htm"));

    if (path == QLatin1String("Cancel")) {
        QTest::mouseClick(form->cmdCancel, Qt::LeftButton);
    } else if (path == QLatin1String("close box")) {
        form->close();
    } else if (path == QLatin1String("Escape")) {
        QTest::keyClick(form, Qt::Key_Escape);
    } else {
        clickNextTo(form, ExportWizardForm::kLastPanel);
        if (path == QLatin1String("writer raises")) {
            // The error is the log's red line, and its window stays to show it.
            QCOMPARE(logWindows().size(), 1);
            QCOMPARE(linesIn(logWindows().first(), CStatusLog::ColorRed).size(), 1);
            QVERIFY(linesIn(logWindows().first(), CStatusLog::ColorRed)
                        .first()
                        .contains(QLatin1String("writer failed")));
        }
        // After a failed export too, the wizard must take clicks again, or it could not be closed
        // with its own button.
        QVERIFY(form->isEnabled());
        QTest::mouseClick(form->cmdFinished, Qt::LeftButton);
    }
    TestSupport::FlushDeletes();
    QVERIFY(!wizard);
    QVERIFY(main->isEnabled());
    // The ORVA5 wizard keeps its own folder; the others here the HTML wizard's.
    const QString folderKey = path.endsWith(QLatin1String("raises"))
                                  ? QStringLiteral("DIRECTORY")
                                  : QStringLiteral("ORVA5 DIRECTORY");
    // Read from the settings file itself, so a value held only in memory would not pass.
    QCOMPARE(WinAPI::ReadIni(m_installed->Ini(), QStringLiteral("OVX2HTML"), folderKey, QString()),
             m_out.path() + QStringLiteral("/typed"));
    QCOMPARE(WinAPI::ReadIni(m_installed->Ini(), QStringLiteral("OVX2HTML"),
                             QStringLiteral("DEFAULT PAGE"), QString()),
             QStringLiteral("home.htm"));
}

// The first row goes through the movie's own button, the second sends the command directly in
// capitals, which must be understood as well.
void TestExportWizards::exitClosesAfterItsDelay_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the movie's Cancel") << "button";
    QTest::newRow("EXIT in capitals") << "EXIT";
}

void TestExportWizards::exitClosesAfterItsDelay() {
    QFETCH(QString, how);
    ShellHooks::ShowAutoPublish(false);
    // The window deletes itself after the delay, and this pointer turns null at that moment, which
    // is what the test waits for.
    QPointer<AutoPublishForm> window = AutoPublishForm::Loaded();
    MovieHost* host = movie(window);
    QVERIFY(host);
    QCOMPARE(window->windowTitle(), QStringLiteral("AutoPublish"));
    QVERIFY(host->Movie().endsWith(QLatin1String("/FLASH/F82/autopublish.html")));
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), ORVAAuthorForm::Loaded()->EditArea());
    // The movie has its texts.
    QCOMPARE(host->GetVariable(QStringLiteral("txtEmail")),
             LanguageOA::Text(TextKey::UserName) + QLatin1Char(':'));
    QCOMPARE(host->GetVariable(QStringLiteral("txtCancel")),
             LanguageOA::Text(TextKey::ButtonCancel));

    // The delay is counted from the command's arrival.
    QElapsedTimer since;
    bool timerStarted = false;
    // Slots run in the order they were connected. The window connected its own before this one, so
    // its timer must already be running when this looks.
    connect(host, &MovieHost::FSCommand, this, [&] {
        since.start();
        timerStarted = window->Timer1->isActive();
    });
    if (how == QLatin1String("button"))
        run(host, QStringLiteral("document.getElementById('cancel').click()"));
    else
        run(host, QStringLiteral("location.href = 'fscommand:EXIT'"));
    QTRY_VERIFY_WITH_TIMEOUT(since.isValid(), 5000);
    QVERIFY(timerStarted);
    QTRY_VERIFY_WITH_TIMEOUT(!window, 2000);
    // A window that closed at once would show next to no time here. The lower bound proves that
    // the delay was kept, the wait above that it ended.
    QVERIFY2(since.elapsed() >= 90, qPrintable(QString::number(since.elapsed())));
}

void TestExportWizards::publishWithoutAFileAndCancelledSaveAsHandsNothing() {
    gBook.Path.clear();
    A_Utils::ScriptedFileDialogs dialogs; // the Save As dialog is cancelled
    ShellHooks::ShowAutoPublish(false);
    MovieHost* host = movie(AutoPublishForm::Loaded());
    QVERIFY(host);
    run(host, QStringLiteral("document.getElementById('publish').click()"));
    // The click travels from the page to the program in its own time, so the dialog is waited for.
    QTRY_COMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().kind, A_Utils::FileDialogKind::Save);
    // Nothing signals that no data was handed over, so a wrong handover gets a moment to arrive
    // before the variable is found empty.
    QTest::qWait(200);
    QCOMPARE(host->GetVariable(QStringLiteral("AutoPublishData_XML")), QString());
    QCOMPARE(run(host, QStringLiteral("document.getElementById('status').textContent")).toString(),
             QString());
}

void TestExportWizards::publishHandsTheLoginOnlyToTheMovie() {
    // Holds two characters that XML must escape and one outside ASCII, so that a raw copy and an
    // escaped copy differ and both can be searched for.
    const QString password = QString::fromUtf8("a&<\u00e9");
    const QString email = QStringLiteral("me@example.org");
    messages().clear();
    // Installed before the window opens, so that messages from its start are searched too, and
    // taken out once the data has arrived.
    const QtMessageHandler previous = qInstallMessageHandler(keepMessages);
    ShellHooks::ShowAutoPublish(true);
    // The argument chooses between the two windows; the other one must not open beside it.
    QVERIFY(!AutoPublishForm::Loaded());
    MovieHost* host = movie(AutoPublish1Form::Loaded());
    QVERIFY(host);
    QVERIFY(host->Movie().endsWith(QLatin1String("/autopublish1.html")));
    QCOMPARE(host->GetVariable(QStringLiteral("txtEmail")),
             LanguageOA::Text(TextKey::Email) + QLatin1Char(':'));
    // The author types the login into the movie and presses its Publish button.
    run(host, QStringLiteral("document.getElementById('email').value = '%1';"
                             "document.getElementById('password').value = '%2';"
                             "document.getElementById('publish').click()")
                  .arg(email, password));
    QTRY_VERIFY_WITH_TIMEOUT(!host->GetVariable(QStringLiteral("AutoPublishData_XML")).isEmpty(),
                             10000);
    const QString xml = host->GetVariable(QStringLiteral("AutoPublishData_XML"));
    qInstallMessageHandler(previous);
    // The movie's own state shows that it took the data, beyond the variable having been set.
    QCOMPARE(
        run(host, QStringLiteral("document.getElementById('status').getAttribute('data-state')"))
            .toString(),
        QStringLiteral("ready"));

    // Well-formed, with the login in it, escaped.
    QProcess lint;
    // The dash makes xmllint read its standard input, so the login is not put into a file for this
    // check. The tool must be installed, or the start fails.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    QVERIFY(lint.waitForStarted());
    lint.write(xml.toUtf8());
    // Without the end of input xmllint would go on waiting for more and not finish.
    lint.closeWriteChannel();
    QVERIFY(lint.waitForFinished());
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    QVERIFY(xml.contains(QStringLiteral("<USEREMAIL>me@example.org</USEREMAIL>")));
    const int at = xml.indexOf(QLatin1String("<USERPASS>"));
    QVERIFY(at > 0);
    // Stops before the last character of the password, so the check does not settle how that one
    // is written in the XML.
    QVERIFY(xml.mid(at).startsWith(QLatin1String("<USERPASS>a&amp;&lt;")));
    QVERIFY(!xml.contains(password));

    // The book was saved; the password is in no file of the program or the books, in no
    // setting, and in no message the program wrote.
    for (const QString& folder : {m_installed->Program(), m_installed->Books()}) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Three spellings are searched for: the accented letter as two bytes in UTF-8 and as
            // one in Latin-1, and the beginning as XML writes it. Looking for one alone would miss
            // a copy stored in another form.
            for (const QByteArray& form :
                 {password.toUtf8(), password.toLatin1(), QByteArray("a&amp;&lt;")})
                QVERIFY2(!bytes.contains(form), qPrintable(file.fileName()));
        }
    }
    QVERIFY(!gPrefs.MyORVAPassword.contains(QLatin1String("a&<")));
    // The plain and the escaped beginning are both looked for, as a message could quote the typed
    // text or the finished XML.
    for (const QString& message : messages())
        QVERIFY2(!message.contains(QLatin1String("a&<")) && !message.contains("a&amp;&lt;"),
                 qPrintable(message));
}

int main(int argc, char** argv) {
    // As root the browser engine runs without its sandbox.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine needs its schemes registered before the application object exists, which is
    // why this program has a main of its own instead of the QtTest macro.
    WebSchemes::RegisterWebSchemes();
    QApplication app(argc, argv);
    // Declared after the application, so it is destroyed first, while what its members hold can
    // still rely on a living application.
    TestExportWizards test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportwizards.moc"
