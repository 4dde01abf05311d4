// The exported lessons in a browser engine, served over HTTP as a web server would: both
// player pages load without script errors or missing files, show Contents, and page
// through with Next, Back, Contents, links and pop-ups.
#include "ExportFixture.h"
#include "LessonServer.h"
#include "WebTestPage.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

namespace {

QString shownPage(QWebEnginePage& page) {
    return run(page, "document.documentElement.getAttribute('data-page-id') || ''").toString();
}

QString shownPopup(QWebEnginePage& page) {
    return run(page, "document.documentElement.getAttribute('data-popup-id') || ''").toString();
}

// Clicks the link of the shown page (or pop-up) whose text is caption.
void clickLink(QWebEnginePage& page, const QString& scope, const QString& caption) {
    run(page, QStringLiteral("Array.from(document.querySelectorAll('%1 a'))"
                             ".find(a => a.textContent === '%2').click()")
                  .arg(scope, caption));
}

void clickButton(QWebEnginePage& page, const char* id) {
    run(page, QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
}

} // namespace

class TestPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pagesThrough_data();
    void pagesThrough();
    void saysWhenTheBrowserWillNotReadTheXml_data();
    void saysWhenTheBrowserWillNotReadTheXml();

private:
    ExportFixture m_fixture;
    std::unique_ptr<LessonServer> m_server;
};

void TestPlayer::initTestCase() {
    ExportFixture::setUpProgram();
    QVERIFY(m_fixture.build());
    CStatusLog log;
    m_fixture.exportBoth(&log, m_fixture.outFolder);
    ExportFixture::keepOutput(m_fixture.outFolder, QStringLiteral("player"));
    m_server = std::make_unique<LessonServer>(m_fixture.outFolder);
}

void TestPlayer::pagesThrough_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("Flash player") << "/flash/lesson/index.html";
    QTest::newRow("jQuery player") << "/jquery/lesson/index.html";
}

void TestPlayer::pagesThrough() {
    QFETCH(QString, path);
    WebTestPage page;
    m_server->failed.clear();
    QVERIFY(load(page, m_server->url(path)));
    QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
    QCOMPARE(run(page, "document.querySelector('.orva-title').textContent").toString(),
             QString::fromUtf8("R&D – Été"));
    QVERIFY(run(page, "document.querySelectorAll('.orva-toc a').length").toInt() > 5);
    QVERIFY(run(page, "document.querySelector('.orva-message').hidden").toBool());

    clickLink(page, ".orva-toc", "Links");
    QCOMPARE(shownPage(page), QStringLiteral("Links"));
    QTRY_COMPARE_WITH_TIMEOUT(
        run(page, "document.querySelectorAll('.orva-hotspot').length").toInt(), 1, 5000);
    QCOMPARE(run(page, "document.querySelector('.orva-picture img').naturalWidth").toInt(), 200);

    clickLink(page, ".orva-page", "to five");
    QCOMPARE(shownPage(page), QStringLiteral("Page 5"));
    clickButton(page, "orva-next");
    QCOMPARE(shownPage(page), QStringLiteral("Page 6"));
    clickButton(page, "orva-back");
    QCOMPARE(shownPage(page), QStringLiteral("Page 5"));
    clickButton(page, "orva-back");
    QCOMPARE(shownPage(page), QStringLiteral("Links"));

    // A pop-up page opens over the page; the page stays.
    clickLink(page, ".orva-page", "a tip");
    QCOMPARE(shownPopup(page), QStringLiteral("Tip"));
    QCOMPARE(shownPage(page), QStringLiteral("Links"));
    QVERIFY(run(page, "document.querySelector('.orva-popup-page').textContent")
                .toString()
                .contains("A tip."));
    clickButton(page, "orva-popup-close");
    QCOMPARE(shownPopup(page), QString());
    run(page, "document.querySelector('.orva-hotspot').click()");
    QCOMPARE(shownPopup(page), QStringLiteral("Tip"));
    clickButton(page, "orva-popup-close");

    // Links that lead nowhere in the player change nothing.
    clickLink(page, ".orva-page", "xyz");
    QCOMPARE(shownPage(page), QStringLiteral("Links"));
    clickLink(page, ".orva-page", "seven");
    QCOMPARE(shownPage(page), QStringLiteral("Page 7"));
    clickButton(page, "orva-contents");
    QCOMPARE(shownPage(page), QStringLiteral("Contents"));

    QCOMPARE(page.errors, QStringList());
    QCOMPARE(m_server->failed, QStringList());
}

// A page opened as a file, in a browser that will not let it read the files beside it:
// the page says what to do instead of staying blank.
void TestPlayer::saysWhenTheBrowserWillNotReadTheXml_data() {
    QTest::addColumn<bool>("filesBesideReadable");
    QTest::addColumn<QString>("message");
    QTest::newRow("player script refused") << false << "could not load the lesson player";
    QTest::newRow("lesson file refused") << true << "could not read the lesson file jqBookData.xml";
}

void TestPlayer::saysWhenTheBrowserWillNotReadTheXml() {
    QFETCH(bool, filesBesideReadable);
    QFETCH(QString, message);
    // A copy of the lesson whose XML cannot be had.
    const QString copy = m_fixture.root.filePath(QStringLiteral("unread"));
    TestFiles::copyTree(m_fixture.outFolder + "/jquery", copy);
    QFile::remove(copy + QStringLiteral("/lesson/jqBookData.xml"));
    WebTestPage page;
    page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                  filesBesideReadable);
    QVERIFY(load(page, QUrl::fromLocalFile(copy + QStringLiteral("/lesson/index.html"))));
    QTRY_VERIFY_WITH_TIMEOUT(
        run(page, "document.getElementById('lesson').textContent").toString().contains(message),
        5000);
    QVERIFY(run(page, "document.getElementById('lesson').textContent")
                .toString()
                .contains("open the lesson through a web server"));
    QCOMPARE(shownPage(page), QString());
}

int main(int argc, char** argv) {
    // The browser engine shares one graphics context; it must be asked for before the
    // application exists. As root the engine runs without its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_player.moc"
