// The question pages of the exported player lessons, served by a web server as a student's
// browser reads them: each is answered right and wrong with the mouse and the keys, and
// shows the grade and the feedback the book gives, and goes where the answer leads.
#include "LessonFixture.h"
#include "LessonServer.h"
#include "PlayerAnswers.h"
#include "WebTestPage.h"

#include "export/OVX2XMLModule.h"

#include <QApplication>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <unistd.h>

class TestPlayerAnswers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyQuestionGradesAndBranches_data();
    void everyQuestionGradesAndBranches();
    void emptyElementsOfTheTextHoldNothing();

private:
    LessonFixture m_fixture;
    std::unique_ptr<LessonServer> m_server;
};

void TestPlayerAnswers::initTestCase() {
    LessonFixture::setUpProgram();
    QVERIFY(m_fixture.build());
    const QString out = m_fixture.root.filePath(QStringLiteral("players"));
    CStatusLog log;
    FlashMX_Export::ExportFlash(&log, true, out + QStringLiteral("/flash/lesson/"),
                                QStringLiteral("index.html"), 1, QString(), false);
    OVX2XMLModule::ExportJQuery(&log, true, out + QStringLiteral("/jquery/lesson/"),
                                QStringLiteral("index.html"), 1, QString(), false, false);
    LessonFixture::keepOutput(out, QStringLiteral("playeranswers"));
    m_server = std::make_unique<LessonServer>(out);
}

void TestPlayerAnswers::everyQuestionGradesAndBranches_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("Flash player") << "/flash/lesson/index.html";
    QTest::newRow("jQuery player") << "/jquery/lesson/index.html";
}

void TestPlayerAnswers::everyQuestionGradesAndBranches() {
    QFETCH(QString, path);
    WebTestPage page;
    QWebEngineView view;
    view.setPage(&page);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(load(page, m_server->url(path)));
    QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
    for (const PlayerAnswers::Attempt& attempt : PlayerAnswers::attempts()) {
        // Every attempt starts on a page drawn afresh, reached through the contents.
        run(page, QStringLiteral("document.getElementById('orva-contents').click()"));
        QCOMPARE(shownPage(page), QStringLiteral("Contents"));
        run(page, QStringLiteral("Array.from(document.querySelectorAll('.orva-toc a'))"
                                 ".find(a => a.getAttribute('data-orva-link') === %1).click()")
                      .arg(Strings::JSStringLiteral(QString::fromUtf8(attempt.page))));
        QCOMPARE(shownPage(page), QString::fromUtf8(attempt.page));
        const QString wrong = PlayerAnswers::answer(view, attempt);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        if (*attempt.after) {
            QVERIFY(PlayerAnswers::perform(view, QStringLiteral("click #orva-continue")));
            QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QString::fromUtf8(attempt.after), 3000);
        }
    }
    QCOMPARE(page.errors, QStringList());
    QCOMPARE(m_server->failed, QStringList());
}

// The player hands the engine the markup of a page's parts as HTML: an element the book
// writes empty stays empty, rather than taking in the text after it.
void TestPlayerAnswers::emptyElementsOfTheTextHoldNothing() {
    WebTestPage page;
    page.setHtml(QStringLiteral("<body><script src=\"orva-lesson.js\"></script>"
                                "<script src=\"orva-player.js\"></script></body>"),
                 QUrl::fromLocalFile(QStringLiteral(ORVA_BUILD_DIR "/OADATA/jq/")));
    QTRY_VERIFY_WITH_TIMEOUT(run(page, "!!window.ORVAPlayer && !!window.ORVA").toBool(), 5000);
    const QString book = QStringLiteral(
        "<BOOK><PAGE ID=\"Contents\" TYPE=\"Multiple Choice\" STYLE=\"Choose List\">"
        "<QUESTION><P>Which<B/> one?</P></QUESTION><DETAIL>a<TITLE/> b</DETAIL></PAGE></BOOK>");
    run(page, QStringLiteral("ORVAPlayer.create(document.body).showBook(%1)")
                  .arg(Strings::JSStringLiteral(book)));
    QCOMPARE(run(page, "document.querySelector('.orva-text').innerHTML").toString(),
             QStringLiteral("<p>Which<b></b> one?</p>"));
    QCOMPARE(run(page, "document.querySelector('.orva-choices li').textContent").toString(),
             QStringLiteral("a b"));
    QCOMPARE(page.errors, QStringList());
}

int main(int argc, char** argv) {
    // The browser engine shares one graphics context; it must be asked for before the
    // application exists. As root the engine runs without its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestPlayerAnswers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playeranswers.moc"
