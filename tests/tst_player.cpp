// The exported lessons in a browser engine, served over HTTP as a web server would: both
// player pages load without script errors or missing files, show Contents, and page
// through with Next, Back, Contents, links and pop-ups.
#include "ExportFixture.h"
#include "LessonServer.h"
#include "PlayerBook.h"
#include "WebTestPage.h"
#include "XmlLint.h"

#include "export/BookManagerExportHTML.h"
#include "export/BookManagerExportHTMLLesson.h"
#include "foundation/Strings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QtTest>

#include <unistd.h>

namespace {

// The previewer's player page, with the test as the program at the other end of its two
// fields.
class PreviewHost {
public:
    PreviewHost() {
        page.load(QUrl::fromLocalFile(QStringLiteral(ORVA_BUILD_DIR "/OADATA/jq/lesson.html")));
    }
    // What the player wrote, once it wrote it; "" when it wrote nothing within the time.
    QString take(int timeoutMs = 5000) {
        QString message;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            message = run(page, QStringLiteral("var o = document.getElementById('dataOutput');"
                                               "var v = o ? o.value : ''; if (o) o.value = ''; v"))
                          .toString();
            if (!message.isEmpty()) break;
            QTest::qWait(10);
        }
        return message;
    }
    // Hands the player a text as the program does, once it has taken the one before.
    void give(const QString& xml) {
        QTRY_VERIFY_WITH_TIMEOUT(
            run(page, QStringLiteral("document.getElementById('dataInput').value === ''")).toBool(),
            5000);
        run(page, QStringLiteral("document.getElementById('dataInput').value = %1")
                      .arg(Strings::JSStringLiteral(Strings::EscapeHTMLText(xml))));
    }
    QString shown() {
        return run(page, QStringLiteral("document.documentElement.getAttribute('data-page-id')"
                                        " || ''"))
            .toString();
    }
    WebTestPage page;
};

QString partialBook(const QString& pageXml) {
    return QStringLiteral("<BOOK PARTIAL=\"True\"><INFO><TITLE>Hosted</TITLE></INFO>") + pageXml +
           QStringLiteral("</BOOK>");
}

QString pageList(const QStringList& names) {
    QString xml = QStringLiteral("<BOOK><INFO><TITLE>Hosted</TITLE></INFO>");
    for (const QString& name : names)
        xml += QStringLiteral("<PAGE ID=\"%1\"/>").arg(name);
    return xml + QStringLiteral("</BOOK>");
}

// A Contents page whose table lists this many pages, each a link.
QString longContents(int entries) {
    QString toc;
    for (int i = 1; i <= entries; ++i)
        toc += QStringLiteral("<LI><A HREF=\"jump://Page %1\">Page %1</A></LI>").arg(i);
    return QStringLiteral("<PAGE ID=\"Contents\" TYPE=\"Topics\" NEXTPAGE=\"Page 1\">"
                          "<TOC><UL>%1</UL></TOC></PAGE>")
        .arg(toc);
}

QString shownPopup(QWebEnginePage& page) {
    return run(page, "document.documentElement.getAttribute('data-popup-id') || ''").toString();
}

void clickButton(QWebEnginePage& page, const char* id) {
    run(page, QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
}

// A text a script of the page gives back (the shown page's parts read as text).
QString text(QWebEnginePage& page, const QString& expression) {
    return run(page, expression).toString();
}

// Texts a book may hold, each read by the student as the author typed it. The book file
// keeps page names in Windows-1252, so a text beyond it names its page by its label.
struct HostileText {
    const char* label;
    const char* text;
    bool pageName;
    QString value() const { return QString::fromUtf8(text); }
    QString name() const { return pageName ? value() : QString::fromLatin1(label); }
};
const HostileText kHostileTexts[] = {
    {"quotes", "He said \"hi\" & 'bye'", true},
    {"markup", "<b>bold</b> <i>open", true},
    {"script element", "<script>alert(\"name\")</script>", true},
    {"event attribute", "<img src=x onerror=alert('name')>", true},
    {"references", "a&#10;b &amp; &lt;c&gt; &nbsp;", true},
    {"script string", "'); alert(\"js\"); (' \\u0041 \\", true},
    {"line separators", "one\u2028two\u2029three", false},
    {"markup ends", "]]> --> <!-- </title>", true},
    {"Windows-1252", "\u20ac \u201ccurly\u201d \u2014 \u00fc", true},
    {"beyond Windows-1252", "\u03a9\u2248 \u4e2d\u6587 \U0001F600", false},
    {"a bar", "a|b", true},
};

// The book's title holds them all.
QString hostileTitle() {
    QStringList all;
    for (const HostileText& row : kHostileTexts)
        all << row.value();
    return all.join(QStringLiteral(" / "));
}

// The page's rich text: markup that must not run or fetch anything in the player.
const char kRichText[] =
    "<P>Safe <SCRIPT>alert('script')</SCRIPT><IMG SRC=\"spot.png\" ONLOAD=\"alert('onload')\" "
    "ONERROR=\"alert('onerror')\"><A HREF=\"javascript:alert('href')\">link</A> "
    "<SPAN STYLE=\"color: red; background-image: url(/probe-url.png)\">styled</SPAN>"
    "<SPAN STYLE=\"background: \\75rl(/probe-escaped.png)\">escaped</SPAN>"
    "<SPAN STYLE=\"--x: url(/probe-variable.png); background-image: var(--x)\">variable</SPAN>"
    "<IFRAME SRC=\"javascript:alert('frame')\"></IFRAME><OBJECT DATA=\"/probe-object\"></OBJECT>"
    "<svg onload=\"alert('svg')\"></svg><A HREF=\"data:text/html,x\">data</A></P>";

// Files of a book that try, once framed, to rewrite the lesson that frames them.
const char kFramedPage[] =
    "<html><body>framed<script>"
    "try { top.document.documentElement.setAttribute('data-framed', 'page'); } catch (e) {}"
    "</script></body></html>";
const char kFramedPicture[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"><script>"
    "try { top.document.documentElement.setAttribute('data-framed', 'picture'); } catch (e) {}"
    "</script><rect width=\"20\" height=\"20\"/></svg>";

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
    void hostileBookXmlReadsBack_data();
    void hostileBookXmlReadsBack();
    void hostileTextsShowAsTyped_data();
    void hostileTextsShowAsTyped();
    void authorMarkupRunsAndFetchesNothing_data();
    void authorMarkupRunsAndFetchesNothing();
    void previewPlayerShowsThePageBeforeItsList();
    void previewPlayerDrawsALongContentsInSlicesAndDropsThemWhenLeft_data();
    void previewPlayerDrawsALongContentsInSlicesAndDropsThemWhenLeft();
    void framedFilesOfTheLessonsOwnSiteCannotReachIt_data();
    void framedFilesOfTheLessonsOwnSiteCannotReachIt();

private:
    void exportHostileBook();
    void exportFramingBook();

    ExportFixture m_fixture;
    std::unique_ptr<LessonServer> m_server;
    QString m_hostileOut;
    std::unique_ptr<LessonServer> m_hostileServer;
    QString m_framingOut;
    std::unique_ptr<LessonServer> m_framingServer;
    QString m_framingHTMLPage; // the question's page of the HTML lesson
};

void TestPlayer::initTestCase() {
    ExportFixture::setUpProgram();
    QVERIFY(m_fixture.build());
    CStatusLog log;
    m_fixture.exportBoth(&log, m_fixture.outFolder);
    ExportFixture::keepOutput(m_fixture.outFolder, QStringLiteral("player"));
    m_server = std::make_unique<LessonServer>(m_fixture.outFolder);
    exportHostileBook();
    exportFramingBook();
}

// A question framing the book's own page and picture by addresses that name no host, so
// that a browser reads them as paths of the lesson's site, and by the site's own address;
// exported as the HTML lesson and for both players. The framed files lie in each lesson
// folder, as an export copies the book's files.
void TestPlayer::exportFramingBook() {
    m_framingOut = m_fixture.root.filePath(QStringLiteral("framing/out"));
    m_framingServer = std::make_unique<LessonServer>(m_framingOut);
    const QString own = m_framingServer->url(QStringLiteral("/html/lesson/evil.htm")).toString();
    const QString frames =
        QStringLiteral(
            "<P>Framed</P><IFRAME SRC=\"http:evil.htm\"></IFRAME>"
            "<IFRAME SRC=\"http:evil.svg\"></IFRAME><IFRAME SRC=\"HTTPS:evil.htm\"></IFRAME>"
            "<IFRAME SRC=\"http:/html/lesson/evil.htm\"></IFRAME>"
            "<IFRAME SRC=\"http:\\html/lesson/evil.svg\"></IFRAME>"
            "<IFRAME SRC=\"%1\"></IFRAME>")
            .arg(own);
    const QString book = m_fixture.root.filePath(QStringLiteral("framing/Book"));
    QVERIFY(QDir().mkpath(book));
    PageRecord quiz = PlayerBook::page(QStringLiteral("Framed"), frames);
    quiz.Type = QStringLiteral("Multiple Choice");
    quiz.Style = QStringLiteral("Choose Buttons");
    quiz.ButtonCount = 1;
    quiz.Buttons[1] = QStringLiteral("Yes");
    QVERIFY(PlayerBook::save(book + "/framing.ovx", QStringLiteral("Framing"), {quiz}));
    CStatusLog log;
    FlashMX_Export::ExportFlash(&log, true, m_framingOut + "/flash/lesson", "index.html", 1,
                                QString(), false);
    OVX2XMLModule::ExportJQuery(&log, true, m_framingOut + "/jquery/lesson", "index.html", 1,
                                QString(), false, false);
    AimHTMLLessonExport(m_framingOut + QStringLiteral("/html/lesson/"));
    BookManagerExportHTML::ExportInteractiveLesson(&log, true, true);
    m_framingHTMLPage = BookManagerExportHTML::PageFileName(QStringLiteral("Framed"));
    for (const char* lesson : {"/flash/lesson/", "/jquery/lesson/", "/html/lesson/"}) {
        const QString folder = m_framingOut + QLatin1String(lesson);
        TestFiles::writeBytes(folder + QStringLiteral("evil.htm"), kFramedPage);
        TestFiles::writeBytes(folder + QStringLiteral("evil.svg"), kFramedPicture);
    }
    ExportFixture::keepOutput(m_framingOut, QStringLiteral("player-framing"));
}

// A book whose title, page names, picture descriptions and hot spot texts are the texts
// above, and a page of rich text that tries to run script, exported by both players.
void TestPlayer::exportHostileBook() {
    const QString book = m_fixture.root.filePath(QStringLiteral("hostile/Book"));
    m_hostileOut = m_fixture.root.filePath(QStringLiteral("hostile/out"));
    QVERIFY(QDir().mkpath(book));
    QVERIFY(PlayerBook::writePicture(book + "/spot.png", {40, 30}, Qt::darkGreen));
    QVector<PageRecord> pages;
    for (const HostileText& row : kHostileTexts) {
        PageRecord page = PlayerBook::page(row.name(), QStringLiteral("<P>Text</P>"));
        PlayerBook::setPicture(page, QStringLiteral("spot.png"), row.value(), row.value());
        pages << page;
    }
    pages << PlayerBook::page(QStringLiteral("Rich"), QString::fromLatin1(kRichText));
    QVERIFY(PlayerBook::save(book + "/hostile.ovx", hostileTitle(), pages));
    gBook.Info.Category = hostileTitle();
    gBook.Info.Credits = hostileTitle();
    gBook.Info.Copyrights = hostileTitle();
    CStatusLog log;
    FlashMX_Export::ExportFlash(&log, true, m_hostileOut + "/flash/lesson", "index.html", 1,
                                hostileTitle(), false);
    OVX2XMLModule::ExportJQuery(&log, true, m_hostileOut + "/jquery/lesson", "index.html", 1,
                                QString(), false, false);
    ExportFixture::keepOutput(m_hostileOut, QStringLiteral("player-hostile"));
    m_hostileServer = std::make_unique<LessonServer>(m_hostileOut);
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
    // It shows its grade as the HTML lesson does, and its own Close closes it too.
    run(page, "document.querySelector('.orva-hotspot').click()");
    QCOMPARE(shownPopup(page), QStringLiteral("Tip"));
    QCOMPARE(text(page, "document.querySelector('.orva-popup-page .orva-feedback')"
                        ".getAttribute('data-grade')"),
             QStringLiteral("INFO"));
    clickButton(page, "orva-close");
    QCOMPARE(shownPopup(page), QString());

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
    QCOMPARE(text(page, shown), expected);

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
    QCOMPARE(text(page, shown), expectedThere);
    QCOMPARE(page.errors, QStringList());
}

// The program sends the page shown first, with the book's information, and the list of
// pages after it: the page shows at once with the book's title, asks for nothing more, and
// its Next and its branches go to the program before the list has come; once the list has
// come, the page shown is still whole.
void TestPlayer::previewPlayerShowsThePageBeforeItsList() {
    PreviewHost host;
    QCOMPARE(host.take(), QStringLiteral("INIT"));
    const QString quiz = QStringLiteral(
        "<PAGE ID=\"Quiz\" TYPE=\"Multiple Choice\" STYLE=\"Choose Buttons\" NEXTPAGE=\"Later\">"
        "<QUESTION><P>Ready?</P></QUESTION><BUTTON>Not yet</BUTTON><BUTTON>Done</BUTTON>"
        "<FEEDBACK DETAIL=\"1\" BUTTON=\"1\" GRADE=\"WRONG\"><P>Read on.</P></FEEDBACK>"
        "<FEEDBACK DETAIL=\"1\" BUTTON=\"2\" GRADE=\"RIGHT\" NEXTPAGE=\"Branch\">"
        "<P>Well done.</P></FEEDBACK></PAGE>");
    host.give(partialBook(quiz));
    QTRY_COMPARE_WITH_TIMEOUT(host.shown(), QStringLiteral("Quiz"), 5000);
    QCOMPARE(text(host.page, "document.querySelector('.orva-title').textContent"),
             QStringLiteral("Hosted"));
    QCOMPARE(host.take(300), QString());

    clickButton(host.page, "orva-next");
    QCOMPARE(host.take(), QStringLiteral("GOTOPAGE|Later"));
    clickButton(host.page, "orva-choice-2");
    clickButton(host.page, "orva-continue");
    QCOMPARE(host.take(), QStringLiteral("GOTOPAGE|Branch"));

    // The list comes: the page shown stays whole, so Next still goes where it leads.
    host.give(
        pageList({QStringLiteral("Quiz"), QStringLiteral("Later"), QStringLiteral("Branch")}));
    QTest::qWait(200);
    QCOMPARE(host.take(300), QString());
    QCOMPARE(host.shown(), QStringLiteral("Quiz"));
    QCOMPARE(run(host.page, "document.getElementById('orva-next').disabled").toBool(), false);
    clickButton(host.page, "orva-next");
    QCOMPARE(host.take(), QStringLiteral("GOTOPAGE|Later"));
    host.give(QStringLiteral("<PAGE ID=\"Branch\"><TEXT><P>b</P></TEXT></PAGE>"));
    QTRY_COMPARE_WITH_TIMEOUT(host.shown(), QStringLiteral("Branch"), 5000);
    clickButton(host.page, "orva-back");
    QCOMPARE(host.take(), QStringLiteral("GOTOPAGE|Quiz"));
    QCOMPARE(host.page.errors, QStringList());
}

void TestPlayer::previewPlayerDrawsALongContentsInSlicesAndDropsThemWhenLeft_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("left for a page") << "<PAGE ID=\"Page 7\"><TEXT><P>seven</P></TEXT></PAGE>";
    QTest::newRow("another book") << pageList({QStringLiteral("Elsewhere")});
    QTest::newRow("stays") << QString();
}

// A table of contents of thousands of pages shows its heading at once and its rows a slice
// at a time, all of them in order in the end; a page or a book that comes meanwhile is not
// overdrawn by rows of the table left.
void TestPlayer::previewPlayerDrawsALongContentsInSlicesAndDropsThemWhenLeft() {
    QFETCH(QString, then);
    const int entries = 20000;
    PreviewHost host;
    QCOMPARE(host.take(), QStringLiteral("INIT"));
    run(host.page,
        QStringLiteral("window.links = () => document.querySelectorAll('.orva-toc a').length"));
    host.give(partialBook(longContents(entries)));
    QTRY_COMPARE_WITH_TIMEOUT(host.shown(), QStringLiteral("Contents"), 5000);
    const int first = run(host.page, QStringLiteral("links()")).toInt();
    QVERIFY2(first < entries, qPrintable(QString::number(first)));
    QCOMPARE(text(host.page, "document.querySelector('.orva-page h2').textContent"),
             QStringLiteral("Contents"));
    if (then.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(run(host.page, QStringLiteral("links()")).toInt(), entries,
                                  20000);
        QCOMPARE(text(host.page,
                      "Array.from(document.querySelectorAll('.orva-toc a'))"
                      ".map(a => a.textContent).filter((t, i) => t !== 'Page ' + (i + 1))"
                      ".length"),
                 QStringLiteral("0"));
        return;
    }
    host.give(then);
    QTRY_VERIFY_WITH_TIMEOUT(run(host.page, QStringLiteral("links()")).toInt() == 0, 5000);
    QTest::qWait(300);
    QCOMPARE(run(host.page, QStringLiteral("links()")).toInt(), 0);
    QCOMPARE(host.shown(),
             then.startsWith(QLatin1String("<PAGE")) ? QStringLiteral("Page 7") : QString());
    QCOMPARE(host.page.errors, QStringList());
}

void TestPlayer::hostileBookXmlReadsBack_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("info");
    QTest::addColumn<int>("firstPage"); // the XPath position of the first page of texts
    QTest::newRow("bookinfo.xml") << m_hostileOut + "/flash/lesson/bookinfo.xml"
                                  << "/INFO" << 0;
    QTest::newRow("bookdata.xml") << m_hostileOut + "/flash/lesson/bookdata.xml"
                                  << "/BOOK/INFO" << 2;
    QTest::newRow("jqBookData.xml") << m_hostileOut + "/jquery/lesson/jqBookData.xml"
                                    << "/BOOK/INFO" << 2;
}

// Whatever the book's fields hold, the XML is well-formed and gives them back as typed.
void TestPlayer::hostileBookXmlReadsBack() {
    QFETCH(QString, file);
    QFETCH(QString, info);
    QFETCH(int, firstPage);
    QString output;
    QVERIFY2(XmlLint({QStringLiteral("--noout"), file}, &output) == 0, qPrintable(output));
    const auto value = [&](const QString& expression) {
        XmlLint({QStringLiteral("--xpath"), QStringLiteral("string(%1)").arg(expression), file},
                &output);
        return output.endsWith(QLatin1Char('\n')) ? output.chopped(1) : output;
    };
    for (const char* field : {"TITLE", "SUBJECTAREA", "CREDITS", "COPYRIGHTS"})
        QCOMPARE(value(info + QLatin1Char('/') + QLatin1String(field)), hostileTitle());
    QCOMPARE(value(info + "/EMAILCONTACT"), file.contains("/flash/") ? hostileTitle() : QString());
    if (firstPage == 0) return;
    int position = firstPage;
    for (const HostileText& row : kHostileTexts) {
        const QString page = QStringLiteral("/BOOK/PAGE[%1]").arg(position++);
        QCOMPARE(value(page + "/@ID"), row.name());
        QCOMPARE(value(page + "/PICTURE"), row.value());
        QCOMPARE(value(page + "/MAP/AREA"), row.value());
    }
}

void TestPlayer::hostileTextsShowAsTyped_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    for (const char* player : {"flash", "jquery"})
        for (const HostileText& row : kHostileTexts)
            QTest::addRow("%s: %s", player, row.label)
                << QStringLiteral("/%1/lesson/index.html").arg(QLatin1String(player)) << row.name()
                << row.value();
}

// The player page's title, the book's title, a page's name, its picture's description and
// its hot spot's text read as the author typed them, and nothing of them runs.
void TestPlayer::hostileTextsShowAsTyped() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, value);
    WebTestPage page;
    m_hostileServer->failed.clear();
    QVERIFY(load(page, m_hostileServer->url(path)));
    QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
    QCOMPARE(text(page, "document.querySelector('title').textContent"), hostileTitle());
    QCOMPARE(text(page, "document.querySelector('.orva-title').textContent"), hostileTitle());

    clickLink(page, ".orva-toc", name);
    QCOMPARE(shownPage(page), name);
    QCOMPARE(text(page, "document.querySelector('.orva-page-name').textContent"), name);
    QCOMPARE(text(page, "document.querySelector('.orva-picture figcaption').textContent"), value);
    QCOMPARE(text(page, "document.querySelector('.orva-picture img').alt"), value);
    QTRY_COMPARE_WITH_TIMEOUT(text(page, "(document.querySelector('.orva-hotspot') || {}).title"),
                              value, 5000);
    QCOMPARE(page.dialogs, QStringList());
    QCOMPARE(page.errors, QStringList());
    QCOMPARE(m_hostileServer->failed, QStringList());
}

void TestPlayer::authorMarkupRunsAndFetchesNothing_data() {
    pagesThrough_data();
}

// The page's own HTML passes the player's allow-list: its text and plain styles show; its
// scripts, event attributes, script links, frames and styles that fetch files do nothing.
void TestPlayer::authorMarkupRunsAndFetchesNothing() {
    QFETCH(QString, path);
    WebTestPage page;
    m_hostileServer->requested.clear();
    QVERIFY(load(page, m_hostileServer->url(path)));
    QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
    clickLink(page, ".orva-toc", "Rich");
    QCOMPARE(shownPage(page), QStringLiteral("Rich"));
    QTRY_VERIFY_WITH_TIMEOUT(
        run(page, "document.querySelector('.orva-text img').complete").toBool(), 5000);
    QVERIFY(text(page, "document.querySelector('.orva-text').textContent").startsWith("Safe "));
    for (const char* caption : {"link", "data"})
        clickLink(page, ".orva-text", caption);
    QTest::qWait(300);
    QCOMPARE(shownPage(page), QStringLiteral("Rich"));
    QCOMPARE(text(page, "document.querySelectorAll('.orva-page script, .orva-page iframe, "
                        ".orva-page object, .orva-page svg, .orva-page [onload], "
                        ".orva-page [onerror]').length"),
             QStringLiteral("0"));
    QCOMPARE(text(page, "getComputedStyle(document.querySelector('.orva-text span')).color"),
             QStringLiteral("rgb(255, 0, 0)"));
    QCOMPARE(text(page, "Array.from(document.querySelectorAll('.orva-text span'))"
                        ".map(s => getComputedStyle(s).backgroundImage).join(' ')"),
             QStringLiteral("none none none"));
    QCOMPARE(page.dialogs, QStringList());
    for (const QString& request : m_hostileServer->requested)
        QVERIFY2(!request.contains(QLatin1String("probe")), qPrintable(request));
}

void TestPlayer::framedFilesOfTheLessonsOwnSiteCannotReachIt_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("HTML lesson") << "/html/lesson/" + m_framingHTMLPage;
    pagesThrough_data();
}

// Only an address that names its web host is framed, and a frame of the lesson's own site
// runs as a stranger to the lesson: the framed files' scripts leave the lesson untouched.
void TestPlayer::framedFilesOfTheLessonsOwnSiteCannotReachIt() {
    QFETCH(QString, path);
    WebTestPage page;
    m_framingServer->requested.clear();
    QVERIFY(load(page, m_framingServer->url(path)));
    if (path.endsWith(QLatin1String("index.html"))) {
        QTRY_COMPARE_WITH_TIMEOUT(shownPage(page), QStringLiteral("Contents"), 5000);
        clickLink(page, ".orva-toc", "Framed");
    }
    QTRY_VERIFY_WITH_TIMEOUT(run(page, "document.querySelector('.orva-text') !== null").toBool(),
                             5000);
    const QString own = m_framingServer->url(QStringLiteral("/html/lesson/evil.htm")).toString();
    QTRY_VERIFY_WITH_TIMEOUT(
        m_framingServer->requested.contains(QStringLiteral("/html/lesson/evil.htm")), 5000);
    QTest::qWait(500);
    QCOMPARE(text(page, "document.documentElement.getAttribute('data-framed') || ''"), QString());
    QCOMPARE(m_framingServer->requested.count(QStringLiteral("/html/lesson/evil.htm")), 1);
    QCOMPARE(text(page, "Array.from(document.querySelectorAll('iframe'))"
                        ".map(f => f.getAttribute('src') + ' ' + f.getAttribute('sandbox'))"
                        ".join('|')"),
             own + QStringLiteral(" allow-scripts"));
    for (const QString& request : m_framingServer->requested)
        QVERIFY2(!request.endsWith(QLatin1String(".svg")), qPrintable(request));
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
