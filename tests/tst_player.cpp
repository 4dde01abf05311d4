// The exported lessons in a browser engine, served over HTTP as a web server would: both
// player pages load without script errors or missing files, show Contents, and page
// through with Next, Back, Contents, links and pop-ups.
#include "ExportFixture.h"
#include "LessonServer.h"
#include "WebTestPage.h"

#include "foundation/Strings.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

namespace {

QString shownPopup(QWebEnginePage& page) {
    return run(page, "document.documentElement.getAttribute('data-popup-id') || ''").toString();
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
    void pictureAddressesStayInsideTheFolder_data();
    void pictureAddressesStayInsideTheFolder();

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

// What the player makes of a picture's SRC, in an exported lesson (beside the page) and
// in the previewer (below the book's folder): a place below the folder, escaped step by
// step, or nothing at all for a path that leads elsewhere or an address of another kind.
void TestPlayer::pictureAddressesStayInsideTheFolder_data() {
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("address");
    QTest::newRow("sub-folder") << "media/photo.png"
                                << "media/photo.png";
    QTest::newRow("blank") << "media/sea view.png"
                           << "media/sea%20view.png";
    QTest::newRow("back slashes") << "media\\a\\same.png"
                                  << "media/a/same.png";
    QTest::newRow("characters of addresses") << "a#b?c%d&e.png"
                                             << "a%23b%3Fc%25d%26e.png";
    QTest::newRow("beyond ASCII") << QString::fromUtf8("m\u00e9dia/\u00e9t\u00e9.png")
                                  << "m%C3%A9dia/%C3%A9t%C3%A9.png";
    QTest::newRow("parent folder") << "../secret.png"
                                   << "";
    QTest::newRow("parent below") << "media/../../secret.png"
                                  << "";
    QTest::newRow("parent, Windows spelling") << "..\\secret.png"
                                              << "";
    QTest::newRow("this folder") << "./photo.png"
                                 << "";
    QTest::newRow("empty step") << "media//photo.png"
                                << "";
    QTest::newRow("folder only") << "media/"
                                 << "";
    QTest::newRow("full path") << "/etc/secret.png"
                               << "";
    QTest::newRow("network path") << "\\\\server\\share\\x.png"
                                  << "";
    QTest::newRow("host without scheme") << "//example.org/x.png"
                                         << "";
    QTest::newRow("drive") << "C:\\secret.png"
                           << "";
    QTest::newRow("file address") << "file:///etc/secret.png"
                                  << "";
    QTest::newRow("script address") << "javascript:alert(1)"
                                    << "";
    QTest::newRow("page address") << "data:text/html,<script>alert(1)</script>"
                                  << "";
    QTest::newRow("web picture") << "https://example.org/a.png"
                                 << "https://example.org/a.png";
    QTest::newRow("inline picture") << "data:image/png;base64,iVBORw0KGgo="
                                    << "data:image/png;base64,iVBORw0KGgo=";
}

void TestPlayer::pictureAddressesStayInsideTheFolder() {
    QFETCH(QString, src);
    QFETCH(QString, address);
    WebTestPage page;
    const QString player = QStringLiteral(ORVA_BUILD_DIR "/OADATA/jq/");
    page.setHtml(QStringLiteral("<body><script src=\"orva-player.js\"></script></body>"),
                 QUrl::fromLocalFile(player));
    QTRY_VERIFY_WITH_TIMEOUT(run(page, "!!window.ORVAPlayer").toBool(), 5000);
    const QString attribute = Strings::HTMLAttributeValue(src);
    const QString pageXml = QStringLiteral("<PAGE ID=\"Contents\"><TEXT><IMG SRC=\"%1\"/></TEXT>"
                                           "<PICTURE SRC=\"%1\">p</PICTURE></PAGE>")
                                .arg(attribute);
    // Both pictures of the page, as the player wrote their addresses.
    const QString shown = QStringLiteral(
        "[document.querySelector('.orva-text img'), document.querySelector('.orva-picture img')]"
        ".map(i => i ? i.getAttribute('src') || '' : '-').join(' | ')");
    const QString expected = address.isEmpty() ? QStringLiteral("- | ") : address + " | " + address;
    run(page, QStringLiteral("ORVAPlayer.create(document.body).showBook(%1)")
                  .arg(Strings::JSStringLiteral(QStringLiteral("<BOOK>") + pageXml +
                                                QStringLiteral("</BOOK>"))));
    QCOMPARE(run(page, shown).toString(), expected);

    // The previewer's player takes the book's folder from the book file's path.
    const bool inFolder = !address.isEmpty() && !address.contains(QLatin1Char(':'));
    const QString base = QStringLiteral("file:///books/My%20Book/");
    const QString expectedThere = inFolder ? base + address + " | " + base + address : expected;
    run(page,
        QStringLiteral("document.body.textContent = '';"
                       "var p = ORVAPlayer.create(document.body);"
                       "p.storeBook(%1); p.showPage(%2)")
            .arg(Strings::JSStringLiteral(QStringLiteral("<BOOK><INFO><OVXLOCATION>/books/My Book/"
                                                         "b.ovx</OVXLOCATION></INFO></BOOK>")),
                 Strings::JSStringLiteral(pageXml)));
    QCOMPARE(run(page, shown).toString(), expectedThere);
    QCOMPARE(page.errors, QStringList());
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
