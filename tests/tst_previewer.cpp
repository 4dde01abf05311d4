// The live previewer in the running program: a book opened by any of the author's roads is
// shown by the player page in the browser engine, and the player's Contents, Next, Back,
// page links and pop-ups move the program with it.
#include "InstalledProgram.h"
#include "LessonFixture.h"
#include "ModalDialogs.h"
#include "PlayerAnswers.h"
#include "PlayerBook.h"

#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "editors/PropertyManager.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_Utils.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/WebSchemes.h"
#include "shell/WhatToDoForm.h"

#include <QAction>
#include <QImage>
#include <QWebEngineView>
#include <QtTest>

#include <unistd.h>

namespace {

// What the previewer wrote to the log as a warning: script errors and failed loads.
QStringList& previewerWarnings() {
    static QStringList warnings;
    return warnings;
}

QtMessageHandler s_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && qstrcmp(context.category, "orva.previewer") == 0)
        previewerWarnings() << text;
    if (s_previousHandler) s_previousHandler(type, context, text);
}

QWebEnginePage* playerPage() {
    v_HTML_Viewer* viewer = v_HTML_Viewer::Loaded();
    return viewer ? viewer->WebBrowser1->page() : nullptr;
}

QVariant run(const QString& script) {
    QWebEnginePage* page = playerPage();
    if (!page) return QVariant();
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// The probes may run while the player's document is being replaced, when it has no root.
QString shownPage() {
    return run(QStringLiteral("(document.documentElement && "
                              "document.documentElement.getAttribute('data-page-id')) || ''"))
        .toString();
}

QString shownPopup() {
    return run(QStringLiteral("(document.documentElement && "
                              "document.documentElement.getAttribute('data-popup-id')) || ''"))
        .toString();
}

void clickLink(const QString& caption) {
    run(QStringLiteral("Array.from(document.querySelectorAll('.orva-page a'))"
                       ".find(a => a.textContent === %1).click()")
            .arg(Strings::JSStringLiteral(caption)));
}

void clickButton(const char* id) {
    run(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
}

} // namespace

class TestPreviewer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        PrefsModule::SetKeyringEnabled(false);
        s_previousHandler = qInstallMessageHandler(collectWarnings);
    }

    void init() {
        ShellHooks::ResetAll();
        // As main() does before the start-up.
        PropertyManager::InstallHooks();
        TypeDefsModule::ClearBookRecord(gBook);
        A_Utils::ResetNavigationState();
        previewerWarnings().clear();
        m_installed = std::make_unique<TestSupport::InstalledProgram>();
        m_book = m_installed->Book(QStringLiteral("previewer.ovx"));
        QVERIFY(QFile::copy(QStringLiteral(ORVA_FIXTURES "/books/previewer.ovx"), m_book));
        QFile::setPermissions(m_book, QFile::ReadOwner | QFile::WriteOwner);
        QImage dot(40, 30, QImage::Format_RGB32);
        dot.fill(Qt::darkYellow);
        QVERIFY(dot.save(m_installed->Book(QStringLiteral("dot.png"))));
    }

    void cleanup() {
        TestSupport::InstalledProgram::End();
        m_installed.reset();
    }

    void theBookOpensInThePlayerWhichMovesTheProgram_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("command line") << "command line";
        QTest::newRow("File > Open") << "open";
        QTest::newRow("recent book") << "recent";
    }

    void theBookOpensInThePlayerWhichMovesTheProgram() {
        QFETCH(QString, road);
        WinAPI::ScriptedBoxes boxes;
        openBy(road);
        QVERIFY(gBook.Loaded);
        QCOMPARE(DisplayMode, 3);

        v_HTML_Viewer* viewer = v_HTML_Viewer::Loaded();
        QVERIFY(viewer);
        QCOMPARE(gShownTabForm.data(), static_cast<QWidget*>(viewer));
        QVERIFY(viewer->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(viewer->Channel()->Ready(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        QCOMPARE(
            run(QStringLiteral("document.querySelector('.orva-title').textContent")).toString(),
            QStringLiteral("Previewer & Links"));

        // A link of the table of contents, Next, Back and Contents: the player asks, the
        // program goes, and the player shows what the program shows.
        clickLink(QStringLiteral("Page A"));
        expectPage(QStringLiteral("A"));
        clickButton("orva-next");
        expectPage(QStringLiteral("B"));
        clickButton("orva-back");
        expectPage(QStringLiteral("A"));
        clickButton("orva-contents");
        expectPage(QStringLiteral("Contents"));
        QCOMPARE(A_Utils::History(),
                 (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"),
                              QStringLiteral("Contents")}));

        // A page's picture comes from the book's folder; a pop-up opens over the page and
        // leaves the program where it is; a name beyond ASCII with "&" reaches its page.
        clickLink(QStringLiteral("Page A"));
        expectPage(QStringLiteral("A"));
        QTRY_COMPARE_WITH_TIMEOUT(
            run(QStringLiteral("document.querySelector('.orva-picture img').naturalWidth")).toInt(),
            40, 5000);
        clickLink(QStringLiteral("a tip"));
        QTRY_COMPARE_WITH_TIMEOUT(shownPopup(), QStringLiteral("Tip"), 5000);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("A"));
        clickLink(QString::fromUtf8("the café"));
        expectPage(QString::fromUtf8("Café & Co"));
        QCOMPARE(shownPopup(), QString());
        // A pop-up link followed in the program (a custom button, a rich text link) shows
        // in the player too.
        A_Utils::FollowLink(QStringLiteral("jump://Tip"));
        QTRY_COMPARE_WITH_TIMEOUT(shownPopup(), QStringLiteral("Tip"), 5000);
        QCOMPARE(gCurrentPage.Name, QString::fromUtf8("Café & Co"));

        // One player all along: every page went to the page first loaded.
        QCOMPARE(v_HTML_Viewer::Loaded(), viewer);
        QCOMPARE(viewer->Channel()->LoadStage(), 2);
        QCOMPARE(previewerWarnings(), QStringList());
        QVERIFY(boxes.shown().isEmpty());
    }

    // An edit of the outline makes the next page the player gets the whole book, which it
    // shows at the program's page.
    void aRebuiltBookReachesThePlayer() {
        openBy(QStringLiteral("command line"));
        v_HTML_Viewer* viewer = v_HTML_Viewer::Loaded();
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        gBook.Info.Title = QStringLiteral("Renamed");
        BookManager::RebuildNavigatorTrees(false);
        A_Utils::GotoPage(QStringLiteral("B"), true);
        expectPage(QStringLiteral("B"));
        QCOMPARE(
            run(QStringLiteral("document.querySelector('.orva-title').textContent")).toString(),
            QStringLiteral("Renamed"));
        QVERIFY(viewer->Channel()->Ready());
        QCOMPARE(previewerWarnings(), QStringList());
    }

    void aBookLeftBeforeItShowsLeavesNothingBehind_data() {
        QTest::addColumn<bool>("closedFirst");
        QTest::newRow("another book opened") << false;
        QTest::newRow("closed, then another opened") << true;
    }

    // A book the author leaves while the player is still starting leaves nothing of it in
    // the player: the next book shows with its own title, contents and pages only.
    void aBookLeftBeforeItShowsLeavesNothingBehind() {
        QFETCH(bool, closedFirst);
        WinAPI::ScriptedBoxes boxes;
        const QString other = m_installed->Book(QStringLiteral("other.ovx"));
        PageRecord only = PlayerBook::page(QStringLiteral("Only here"), QStringLiteral("<P>x</P>"));
        only.NextPage = QStringLiteral("A");
        QVERIFY(PlayerBook::write(other, QStringLiteral("Other book"), {only}));
        openBy(QStringLiteral("command line"));
        QVERIFY(!v_HTML_Viewer::Loaded()->Channel()->Ready());
        if (closedFirst) {
            ORVAAuthorForm::Loaded()->mnuFileClose->trigger();
            closeWelcome();
        }
        A_Utils::OpenBook(other, QStringLiteral("Contents"));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        QCOMPARE(
            run(QStringLiteral("document.querySelector('.orva-title').textContent")).toString(),
            QStringLiteral("Other book"));
        QCOMPARE(run(QStringLiteral("Array.from(document.querySelectorAll('.orva-page a'))"
                                    ".map(a => a.textContent).join('|')"))
                     .toString(),
                 QStringLiteral("Only here"));
        clickLink(QStringLiteral("Only here"));
        expectPage(QStringLiteral("Only here"));
        // Its next page is a page of the book left behind, which this book does not have.
        QCOMPARE(run(QStringLiteral("document.getElementById('orva-next').disabled")).toBool(),
                 true);
        QCOMPARE(previewerWarnings(), QStringList());
        QVERIFY(boxes.shown().isEmpty());
    }

    // The program hands the player the book and its pages as text: a title and page names
    // that hold markup, script, quotes, references, a bar and characters beyond ASCII read
    // as typed, move the program both ways and run nothing; the pages' pictures in folders
    // below the book's, blanks in their names, show.
    void booksTextsReadAsTypedAndSubFolderPicturesShow() {
        const QString book = m_installed->Book(QStringLiteral("texts.ovx"));
        QVERIFY(QDir().mkpath(m_installed->Book(QStringLiteral("media/a"))));
        QVERIFY(PlayerBook::writePicture(m_installed->Book(QStringLiteral("media/sub dot.png")),
                                         {24, 18}, Qt::red));
        QVERIFY(PlayerBook::writePicture(m_installed->Book(QStringLiteral("media/a/same.png")),
                                         {12, 9}, Qt::blue));
        const QString title =
            QString::fromUtf8("<script>window.pwned = 1</script> \"R&D\" &#10; \u03a9 \U0001F600");
        const QStringList names = {
            QStringLiteral("<img src=x onerror=\"window.pwned = 2\">"),
            QStringLiteral("a|b &amp; 'c' \\"),
            QString::fromUtf8("\u00e9 \u20ac </textarea> ]]>"),
        };
        QVector<PageRecord> pages;
        for (const QString& name : names) {
            PageRecord page =
                PlayerBook::page(name, QStringLiteral("<P><IMG SRC=\"media/a/same.png\"></P>"));
            PlayerBook::setPicture(page, QStringLiteral("media/sub dot.png"), name, name);
            pages << page;
        }
        QVERIFY(PlayerBook::write(book, title, pages));
        QVERIFY(m_installed->Start({QStringLiteral("--"), book}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        QCOMPARE(
            run(QStringLiteral("document.querySelector('.orva-title').textContent")).toString(),
            title);
        for (const QString& name : names) {
            clickButton("orva-contents");
            expectPage(QStringLiteral("Contents"));
            clickLink(name);
            expectPage(name);
            QCOMPARE(run(QStringLiteral("document.querySelector('.orva-page-name').textContent"))
                         .toString(),
                     name);
            QCOMPARE(run(QStringLiteral("document.querySelector('.orva-picture figcaption')"
                                        ".textContent"))
                         .toString(),
                     name);
            QTRY_COMPARE_WITH_TIMEOUT(
                run(QStringLiteral("Array.from(document.querySelectorAll('.orva-page img'))"
                                   ".map(i => i.complete ? i.naturalWidth : -1).join(' ')"))
                    .toString(),
                QStringLiteral("12 24"), 5000);
        }
        QCOMPARE(run(QStringLiteral("typeof window.pwned")).toString(),
                 QStringLiteral("undefined"));
        QCOMPARE(previewerWarnings(), QStringList());
    }

    void subFolderPicturesShowHoweverWritten_data() {
        QTest::addColumn<QString>("bookFolder"); // in the books folder
        QTest::addColumn<QString>("picture");    // the picture field, with a hot spot
        QTest::addColumn<QString>("text");       // a picture in the page's text
        QTest::addColumn<QString>("file");       // the picture shown, from the book's folder
        QTest::newRow("as written on Windows") << "windows"
                                               << "Media\\Photo.PNG"
                                               << "media\\PHOTO.png"
                                               << "media/photo.png";
        QTest::newRow("a folder named with #, % and blanks") << "my #1 100% books"
                                                             << "media/photo.png"
                                                             << "media/photo.png"
                                                             << "media/photo.png";
        QTest::newRow("Flash movie by its still") << "flash"
                                                  << "media/movie.swf"
                                                  << "media/movie.gif"
                                                  << "media/movie.gif";
    }

    // The player shows the pictures of a page kept in folders below the book's, however the
    // book writes their names and wherever the book lies, and the page asks for no file it
    // cannot load.
    void subFolderPicturesShowHoweverWritten() {
        QFETCH(QString, bookFolder);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(QString, file);
        const QString folder = m_installed->Book(bookFolder) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(QFileInfo(folder + file).absolutePath()));
        QImage still(24, 18, QImage::Format_RGB32); // a movie's still may be a PNG named .gif
        still.fill(Qt::red);
        QVERIFY(still.save(folder + file, "PNG"));
        if (picture.endsWith(QLatin1String(".swf"))) {
            QFile movie(folder + picture);
            QVERIFY(movie.open(QIODevice::WriteOnly) && movie.write("FWS") == 3);
        }
        PageRecord page = PlayerBook::page(QStringLiteral("Photo"),
                                           QStringLiteral("<P><IMG SRC=\"%1\"></P>").arg(text));
        PlayerBook::setPicture(page, picture, QStringLiteral("photo"), QStringLiteral("spot"));
        const QString book = folder + QStringLiteral("photo.ovx");
        QVERIFY(PlayerBook::write(book, QStringLiteral("Photo"), {page}));
        QVERIFY(m_installed->Start({QStringLiteral("--"), book}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        clickLink(QStringLiteral("Photo"));
        expectPage(QStringLiteral("Photo"));
        QTRY_COMPARE_WITH_TIMEOUT(
            run(QStringLiteral("Array.from(document.querySelectorAll('.orva-page img'))"
                               ".map(i => i.complete ? i.naturalWidth : -1).join(' ')"))
                .toString(),
            QStringLiteral("24 24"), 5000);
        QCOMPARE(previewerWarnings(), QStringList());
    }

    // A link in the book's folder that leads out of it shows nothing of the file it leads
    // to, and the log says which picture could not be loaded.
    void aLinkOutOfTheBooksFolderShowsNothing() {
        const QString secret = m_installed->Root() + QStringLiteral("/secret");
        QVERIFY(QDir().mkpath(secret));
        QVERIFY(
            PlayerBook::writePicture(secret + QStringLiteral("/secret.png"), {33, 33}, Qt::black));
        QVERIFY(QFile::link(secret + QStringLiteral("/secret.png"),
                            m_installed->Book(QStringLiteral("leak.png"))));
        PageRecord page = PlayerBook::page(QStringLiteral("Leak"),
                                           QStringLiteral("<P><IMG SRC=\"leak.png\"></P>"));
        PlayerBook::setPicture(page, QStringLiteral("leak.png"), QStringLiteral("leak"),
                               QStringLiteral("spot"));
        const QString book = m_installed->Book(QStringLiteral("leak.ovx"));
        QVERIFY(PlayerBook::write(book, QStringLiteral("Leak"), {page}));
        QVERIFY(m_installed->Start({QStringLiteral("--"), book}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        clickLink(QStringLiteral("Leak"));
        expectPage(QStringLiteral("Leak"));
        // The page names no such file: its picture frame stays empty, and the text's picture
        // is left out. Any request that still came would be refused by the view's guard.
        QTRY_COMPARE_WITH_TIMEOUT(
            run(QStringLiteral("Array.from(document.querySelectorAll('.orva-page img'))"
                               ".map(i => i.complete ? i.naturalWidth : -1).join(' ')"))
                .toString(),
            QStringLiteral("0"), 5000);
        QCOMPARE(run(QStringLiteral("document.querySelector('.orva-picture img').src")).toString(),
                 QString());
        for (const QString& warning : previewerWarnings())
            QVERIFY2(warning.contains(QLatin1String("leak.png")), qPrintable(warning));
    }

    // The author answers every question page as a student would: the grade and the feedback
    // show in the player, and an answer's branch moves the program itself.
    void questionsAnswerAsAStudentWould() {
        LessonFixture lesson;
        startWithLesson(lesson);
        QWebEngineView& view = *v_HTML_Viewer::Loaded()->WebBrowser1;
        for (const PlayerAnswers::Attempt& attempt : PlayerAnswers::attempts()) {
            // Every attempt starts on a page the program shows afresh.
            const QString name = QString::fromUtf8(attempt.page);
            if (gCurrentPage.Name == name) {
                A_Utils::GotoPage(QStringLiteral("Contents"), true);
                expectPage(QStringLiteral("Contents"));
            }
            A_Utils::GotoPage(name, true);
            expectPage(name);
            const QString wrong = PlayerAnswers::answer(view, attempt);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            if (*attempt.after) {
                QVERIFY(PlayerAnswers::perform(view, QStringLiteral("click #orva-continue")));
                expectPage(QString::fromUtf8(attempt.after));
            }
        }
        QCOMPARE(previewerWarnings(), QStringList());
    }

    // View > Original, chosen with the mouse during a run: the student view goes on showing
    // the pages, the program's toolbar alone moves through the book, and its Grade grades
    // the answer given.
    void theOriginalModeGradesWithTheToolbar() {
        LessonFixture lesson;
        startWithLesson(lesson);
        const QString navShown = QStringLiteral(
            "getComputedStyle(document.querySelector('.orva-nav')).display !== 'none'");
        QVERIFY(run(navShown).toBool());

        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        {
            WinAPI::ScriptedBoxes boxes;
            TestSupport::ChooseWithMouse(main, {main->mnuView}, main->mnuFlashMode[0]);
            QCOMPARE(boxes.shown().size(), 1);
        }
        QCOMPARE(DisplayMode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!run(navShown).toBool(), 5000);
        QVERIFY(main->NavToolBar->isVisible());

        A_Utils::GotoPage(QStringLiteral("Choose"), true);
        expectPage(QStringLiteral("Choose"));
        QWebEngineView& view = *v_HTML_Viewer::Loaded()->WebBrowser1;
        QVERIFY(PlayerAnswers::perform(view, QStringLiteral("click #orva-choice-2")));
        QAction* grade = nullptr;
        for (QAction* action : main->NavToolBar->actions())
            if (action->objectName() == QLatin1String("GradeButton")) grade = action;
        QVERIFY(grade && grade->isEnabled());
        QWidget* gradeButton = main->NavToolBar->widgetForAction(grade);
        QVERIFY(gradeButton);
        QTest::mouseClick(gradeButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(PlayerAnswers::shownGrade(*view.page()), QStringLiteral("RIGHT"),
                                  5000);
        QCOMPARE(previewerWarnings(), QStringList());
    }

    // Next follows the page's next page only while it is not disabled, as the HTML lesson's
    // Next does; a branch to "Lesson Completed" asks the program, which says the page exists
    // only in the player.
    void nextAndBranchesGoWhereTheLessonGoes() {
        WinAPI::ScriptedBoxes boxes;
        PageRecord quiz = PlayerBook::page(QStringLiteral("Quiz"), QStringLiteral("<P>Ready?</P>"));
        quiz.Type = QStringLiteral("Multiple Choice");
        quiz.Style = QStringLiteral("Choose Buttons");
        quiz.NextPage = QStringLiteral("Target");
        quiz.NextPageDisabled = true;
        quiz.ButtonCount = 2;
        quiz.Buttons[1] = QStringLiteral("Not yet");
        quiz.Buttons[2] = QStringLiteral("Done");
        quiz.Cell(1, 1) = {QStringLiteral("<P>Read on.</P>"), QStringLiteral("WRONG"), {}, {}};
        quiz.Cell(2, 1) = {QStringLiteral("<P>Well done.</P>"),
                           QStringLiteral("RIGHT"),
                           QStringLiteral("Lesson Completed"),
                           {}};
        PageRecord open = PlayerBook::page(QStringLiteral("Open"), QStringLiteral("<P>On.</P>"));
        open.NextPage = QStringLiteral("Target");
        const QString book = m_installed->Book(QStringLiteral("ends.ovx"));
        QVERIFY(PlayerBook::write(
            book, QStringLiteral("Ends"),
            {quiz, open, PlayerBook::page(QStringLiteral("Target"), QStringLiteral("<P>T</P>"))}));
        QVERIFY(m_installed->Start({QStringLiteral("--"), book}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);

        A_Utils::GotoPage(QStringLiteral("Open"), true);
        expectPage(QStringLiteral("Open"));
        QCOMPARE(run(QStringLiteral("document.getElementById('orva-next').disabled")), false);
        A_Utils::GotoPage(QStringLiteral("Quiz"), true);
        expectPage(QStringLiteral("Quiz"));
        QCOMPARE(run(QStringLiteral("document.getElementById('orva-next').disabled")), true);
        clickButton("orva-next");
        QTest::qWait(300);
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Quiz"));
        QCOMPARE(shownPage(), QStringLiteral("Quiz"));

        clickButton("orva-choice-2");
        QCOMPARE(run(QStringLiteral("document.getElementById('orva-continue').textContent")),
                 QStringLiteral("Continue"));
        clickButton("orva-continue");
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.shown().isEmpty(), 5000);
        QCOMPARE(boxes.shown().first().text,
                 QStringLiteral("Page \"Lesson Completed\" not available in authoring mode"));
        QCOMPARE(gCurrentPage.Name, QStringLiteral("Quiz"));
        QCOMPARE(previewerWarnings(), QStringList());
    }

    // A page whose markup leaves an element open shows, that element closed where its
    // parent ends; a page whose markup cannot be repaired says so in place of the page.
    void pagesOfBrokenMarkupShowOrSaySo() {
        const QString book = m_installed->Book(QStringLiteral("broken.ovx"));
        QVERIFY(PlayerBook::write(
            book, QStringLiteral("Broken"),
            {PlayerBook::page(QStringLiteral("Unclosed"), QStringLiteral("<P>one <I>two</P>")),
             PlayerBook::page(QStringLiteral("Stray"), QStringLiteral("<P>one</B> two</P>"))}));
        QVERIFY(m_installed->Start({QStringLiteral("--"), book}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        clickLink(QStringLiteral("Unclosed"));
        expectPage(QStringLiteral("Unclosed"));
        QCOMPARE(run(QStringLiteral("document.querySelector('.orva-text p').innerHTML")),
                 QStringLiteral("one <i>two</i>"));
        A_Utils::GotoPage(QStringLiteral("Stray"), true);
        expectPage(QStringLiteral("Stray"));
        QVERIFY(
            run(QStringLiteral("document.querySelector('.orva-page .orva-unreadable') !== null"))
                .toBool());
        QCOMPARE(run(QStringLiteral("document.querySelectorAll('.orva-page .orva-text').length")),
                 0);
    }

private:
    // The program started on the book with a page of every question type.
    void startWithLesson(LessonFixture& lesson) {
        LessonFixture::setUpProgram();
        QVERIFY(lesson.build());
        TypeDefsModule::ClearBookRecord(gBook);
        QVERIFY(m_installed->Start({QStringLiteral("--"), lesson.bookPath}));
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
    }

    void openBy(const QString& road) {
        if (road == QLatin1String("command line")) {
            QVERIFY(m_installed->Start({QStringLiteral("--"), m_book}));
            return;
        }
        QVERIFY(m_installed->Start());
        closeWelcome();
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        if (road == QLatin1String("open")) {
            BookManager::BookOpsHooks hooks = BookManager::CurrentBookOpsHooks();
            hooks.ShowOpenDialog = [this](const QString&, const QString&, const QString&,
                                          const QString&) { return m_book; };
            BookManager::SetBookOpsHooks(hooks);
            main->mnuFileOpen->trigger();
            return;
        }
        // A book opened once, closed, and opened again from the recent books.
        BookManager::BookOpsHooks hooks = BookManager::CurrentBookOpsHooks();
        hooks.ShowOpenDialog = [this](const QString&, const QString&, const QString&,
                                      const QString&) { return m_book; };
        BookManager::SetBookOpsHooks(hooks);
        main->mnuFileOpen->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), QStringLiteral("Contents"), 10000);
        main->mnuFileClose->trigger();
        closeWelcome();
        QVERIFY(!gBook.Loaded);
        // Nothing of the closed book stays: the player is hidden and starts afresh.
        QVERIFY(!v_HTML_Viewer::Loaded()->isVisible());
        QVERIFY(!v_HTML_Viewer::Loaded()->Channel()->Ready());
        main->mnuFileMRU[1]->trigger();
    }

    static void closeWelcome() {
        if (WhatToDoForm* welcome = WhatToDoForm::Loaded()) welcome->close();
        TestSupport::FlushDeletes();
    }

    static void expectPage(const QString& name) {
        QTRY_COMPARE_WITH_TIMEOUT(gCurrentPage.Name, name, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(), name, 5000);
    }

    std::unique_ptr<TestSupport::InstalledProgram> m_installed;
    QString m_book;
};

int main(int argc, char** argv) {
    // As root the browser engine runs without its sandbox.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebSchemes::RegisterWebSchemes();
    QApplication app(argc, argv);
    TestPreviewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewer.moc"
