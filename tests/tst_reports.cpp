// The author reports: the page report as the report tab and the page-as-text routine get
// it, the blocks of every page type, the outline and web-link lists of the lesson report,
// and the old link pages' file, which is read only from the book's folder; whatever a
// book's plain fields hold shows as its text and runs no script.
#include "ExportProgram.h"
#include "FileSizeLimit.h"
#include "HostileBook.h"
#include "InstalledProgram.h"
#include "WebTestPage.h"

#include "book/BookManager.h"
#include "book/BookManagerPage.h"
#include "editors/PropertyManager.h"
#include "export/BookManagerExportHTML.h"
#include "export/BookManagerReport.h"
#include "export/PageReporter.h"
#include "foundation/CSorter.h"
#include "foundation/FileNameModule.h"
#include "foundation/OrvaError.h"
#include "foundation/ProgressModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsFields.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "shell/UC_HelpContextButton.h"
#include "shell/WebSchemes.h"
#include "uitext/LanguageOA.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>
#include <unistd.h>

namespace {

PageRecord makePage(const QString& name, const QString& type, const QString& style = QString()) {
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name = name;
    page.Type = type;
    page.Style = style;
    return page;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plain text unrtf reads from an RTF file (the code page's letters as Latin-1).
QString rtfAsText(const QString& path) {
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
    if (!unrtf.waitForFinished(20000)) return QString();
    return QString::fromLatin1(unrtf.readAllStandardOutput());
}

// The text of an RTF file as unrtf shows it in HTML, which keeps every character (the plain
// text form shows those beyond Latin-1 as "?").
QString rtfShownText(const QString& path) {
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    if (!unrtf.waitForFinished(20000)) return QString();
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(unrtf.readAllStandardOutput()))
        .toPlainText();
}

// The exit code of xmllint reading the HTML file; -1 when it does not finish.
int htmlLint(const QString& file) {
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--html"), QStringLiteral("--noout"), file});
    return lint.waitForFinished(20000) ? lint.exitCode() : -1;
}

// Keeps a saved report for the validators run outside the tests.
void keepOutput(const QString& file) {
    const QString keep = qEnvironmentVariable("ORVA_TEST_OUTPUT");
    if (keep.isEmpty()) return;
    QDir().mkpath(keep + QStringLiteral("/reports"));
    const QString target = keep + QStringLiteral("/reports/") + QFileInfo(file).fileName();
    QFile::remove(target);
    QFile::copy(file, target);
}

// Opens the menu as the author does (which sets what its items allow) and chooses the item.
void choose(QMenu* menu, QAction* item) {
    emit menu->aboutToShow();
    QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    item->trigger();
    emit menu->aboutToHide();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString t(TextKey key) {
    return LanguageOA::Text(key);
}

// A browser page that also keeps every alert a script raises.
class AlertPage : public WebTestPage {
public:
    using WebTestPage::WebTestPage;
    QStringList alerts;

protected:
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        Q_UNUSED(origin)
        alerts << message;
    }
};

// The report loaded in page ran no script and holds none, and shows value as its text,
// as the whole text of every section headed by one of the headings.
void showsAsText(AlertPage& page, const QString& value, const QStringList& headings) {
    QTest::qWait(50); // a picture that fails to load may report it after the page has loaded
    QVERIFY2(page.alerts.isEmpty(), qPrintable(page.alerts.join(QLatin1Char('\n'))));
    QVERIFY2(page.errors.isEmpty(), qPrintable(page.errors.join(QLatin1Char('\n'))));
    QCOMPARE(run(page, QStringLiteral("document.scripts.length")).toInt(), 0);
    QVERIFY(
        !run(page, QStringLiteral("Array.from(document.querySelectorAll('*')).some(e => "
                                  "Array.from(e.attributes).some(a => a.name.startsWith('on')))"))
             .toBool());
    const QString literal = Strings::JSStringLiteral(value);
    QVERIFY(
        run(page, QStringLiteral("document.body.innerText.includes(") + literal + QLatin1Char(')'))
            .toBool());
    for (const QString& heading : headings) {
        const QString script =
            QStringLiteral(
                "Array.from(document.querySelectorAll('h3')).filter(h => h.textContent == ") +
            Strings::JSStringLiteral(heading) +
            QStringLiteral(").map(h => h.nextSibling.textContent.trim()).join('|')");
        QCOMPARE(run(page, script).toString(), value);
    }
}

} // namespace

class TestReports : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_bookFolder;
    QList<QUrl> m_opened; // what the desktop was asked to open

    // A book in its own folder; pages are added by the tests.
    void newBook() {
        TypeDefsModule::ClearBookRecord(gBook);
        gBook.Path = m_bookFolder + QStringLiteral("/report book.ovx");
        gBook.Info.Title = QStringLiteral("R&D <Lab>");
        gBook.Loaded = true;
    }

    // File > Save HTML Report... answered with file, the report not opened now.
    static void saveLessonReport(const QString& file) {
        {
            A_Utils::ScriptedFileDialogs dialogs;
            dialogs.queue(file);
            WinAPI::ScriptedBoxes boxes;
            boxes.queue(WinAPI::BoxAnswer::No);
            BookManagerExportHTML::SaveHTMLReport();
        }
        QVERIFY(QFileInfo::exists(file));
        keepOutput(file);
    }

    void addPage(PageRecord page) {
        QVERIFY(BookManager::AddPageFromText(gBook, BookManager::PageToText(page)));
    }

private slots:
    void initTestCase() {
        SetUpExportProgram();
        BookManagerReport::InstallHooks();
        WinAPI::SetUrlOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
        QVERIFY(m_root.isValid());
        m_bookFolder = m_root.filePath(QStringLiteral("book"));
        QVERIFY(QDir().mkpath(m_bookFolder + QStringLiteral("/sub")));
    }

    void init() { newBook(); }

    // The shell reads a page as text through the installed page report: texts and the
    // response rows are there, markup is gone.
    void pageAsTextReadsThePageReport() {
        PageRecord page = makePage(QStringLiteral("Quiz"), QString(PageTypes::MultipleChoice),
                                   QString(PageStyles::ChooseList));
        page.Text = QStringLiteral("<P>Which river is longest?</P>");
        page.DetailCount = 2;
        page.Details[1] = QStringLiteral("Nile");
        page.Details[2] = QStringLiteral("Rhine");
        page.Cell(1, 1) = {QStringLiteral("Right, the Nile."), QStringLiteral("RIGHT"),
                           QStringLiteral("Next one"), QString()};
        addPage(page);
        const QString plain = A_Utils::PageAsText(gBook, QStringLiteral("jump://quiz"));
        QVERIFY2(plain.contains(QStringLiteral("Which river is longest?")), qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("Right, the Nile.")));
        const QString jump = t(TextKey::ReportJumpFeedback);
        QVERIFY(plain.contains(jump.left(jump.indexOf(QStringLiteral("{1}"))).trimmed()));
        QVERIFY(plain.contains(QStringLiteral("\"Next one\"")));
        QVERIFY(!plain.contains(QLatin1Char('<')));
    }

    // Names, captions, items and link addresses never turn into markup of their own.
    void textsOfThePageAreEscaped() {
        PageRecord page =
            makePage(QStringLiteral("A <b>\"bold\"</b> & more"), QString(PageTypes::MultipleChoice),
                     QString(PageStyles::ChooseButtons));
        page.ButtonCount = 2;
        page.Buttons[1] = QStringLiteral("<script>alert(1)</script>");
        page.Buttons[2] = QStringLiteral("No");
        page.Cell(1, 1).NextPage = QStringLiteral("x\" onclick=\"evil()");
        page.Toolbar.Buttons.append(
            {QStringLiteral("<i>Help</i>"), QStringLiteral("http://h/\"><script>"), QString()});
        page.Toolbar.Buttons.append(
            {QStringLiteral("Run"), QStringLiteral(" java\tscript:alert(3)"), QString()});
        const QString html = ShellHooks::PageReport(page, true, true);
        QVERIFY(html.contains(QStringLiteral("A &lt;b&gt;&quot;bold&quot;&lt;/b&gt; &amp; more")));
        QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
        QVERIFY(html.contains(QStringLiteral("HREF=\"jump://x&quot; onclick=&quot;evil()\"")));
        QVERIFY(html.contains(QStringLiteral("&lt;i&gt;Help&lt;/i&gt;")));
        // A link that would run a script is no link at all.
        QVERIFY(html.contains(QStringLiteral("</A> | Run")));
        QVERIFY(!html.contains(QStringLiteral("alert(3)")));
        QVERIFY(!html.contains(QStringLiteral("<script")));
        QVERIFY(!html.contains(QStringLiteral("<b>\"bold")));
        // The title table names the book, escaped too.
        QVERIFY(html.contains(QStringLiteral("R&amp;D &lt;Lab&gt;")));
    }

    // Raw links keep their kind for the report view; in the lesson report page links become
    // anchors of the report.
    void linksRawInTheViewAnchorsInTheLessonReport() {
        addPage(makePage(QStringLiteral("Target"), QString(PageTypes::BookPage)));
        PageRecord page = makePage(QStringLiteral("Src"), QString(PageTypes::BookPage));
        page.NextPage = QStringLiteral("Target");
        const QString raw = BookManagerReport::PageReport(page, false, true);
        QVERIFY(raw.contains(QStringLiteral("<A HREF=\"jump://Target\">&quot;Target&quot;</A>")));
        BookManagerReport::BeginReport(false, QStringLiteral("../../OADATA/share/"));
        BookManagerReport::PageDetails(page, QString(), true);
        const QString lesson = BookManagerReport::TakeReport();
        QVERIFY(lesson.contains(QStringLiteral("<A HREF=\"#p_001\">&quot;Target&quot;</A>")));
        QVERIFY(!lesson.contains(QStringLiteral("jump://")));
        // Next page of a pop-up page does not apply.
        PageRecord popup =
            makePage(QStringLiteral("Pop"), QString(PageTypes::PopupPage), QStringLiteral("RIGHT"));
        popup.NextPage = QStringLiteral("Target");
        QVERIFY(
            BookManagerReport::PageReport(popup, false, true)
                .contains(t(TextKey::NextPage) + QStringLiteral(": ") + t(TextKey::NotApplicable)));
    }

    void pictureIsFittedInto800_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("linked");
        QTest::newRow("wide") << 2000 << 1000 << "width=800 height=400" << true;
        QTest::newRow("small kept") << 300 << 200 << "width=300 height=200" << false;
        QTest::newRow("half to even, down") << 1600 << 5 << "width=800 height=2" << true;
        QTest::newRow("half to even, up") << 1600 << 7 << "width=800 height=4" << true;
        QTest::newRow("tall") << 500 << 1000 << "width=400 height=800" << true;
    }

    void pictureIsFittedInto800() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, size);
        QFETCH(bool, linked);
        const QString name = QStringLiteral("pic %1x%2.png").arg(width).arg(height);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(m_bookFolder + QLatin1Char('/') + name));
        PageRecord page = makePage(QStringLiteral("Pic"), QString(PageTypes::BookPage));
        page.PictureFile = name;
        const QString html = BookManagerReport::PageReport(page, false, false);
        const QString src =
            QStringLiteral("pic%20") + QStringLiteral("%1x%2.png").arg(width).arg(height);
        QVERIFY2(html.contains(QStringLiteral("<img border=3 src=\"") + src +
                               QStringLiteral("\" ") + size + QLatin1Char('>')),
                 qPrintable(html));
        QCOMPARE(
            html.contains(QStringLiteral("<a href=\"") + src + QStringLiteral("\" target=_blank>")),
            linked);
    }

    // An old link page shows its file only when that is a web page or text file inside the
    // book's folder, and only escaped.
    void urlPageReadsOnlyTheBooksOwnFiles_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("read");
        QTest::newRow("page in the folder") << "page.htm" << true;
        QTest::newRow("other case, subfolder") << "SUB/Notes.TXT" << true;
        QTest::newRow("system file") << "/etc/passwd" << false;
        QTest::newRow("parent folder") << "../x.htm" << false;
        QTest::newRow("not a page") << "data.ovx" << false;
        QTest::newRow("link leading out") << "escape.htm" << false;
        QTest::newRow("missing") << "gone.htm" << false;
    }

    void urlPageReadsOnlyTheBooksOwnFiles() {
        QFETCH(QString, address);
        QFETCH(bool, read);
        const QByteArray secret("<script>secret()</script> & more");
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/page.htm"), secret));
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/sub/notes.txt"), secret));
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/data.ovx"), secret));
        QVERIFY(writeFile(m_root.filePath(QStringLiteral("x.htm")), secret));
        QFile::remove(m_bookFolder + QStringLiteral("/escape.htm"));
        QVERIFY(QFile::link(m_root.filePath(QStringLiteral("x.htm")),
                            m_bookFolder + QStringLiteral("/escape.htm")));
        PageRecord page = makePage(QStringLiteral("Old"), QString(PageTypes::URL));
        page.URL = address;
        const QString html = BookManagerReport::PageReport(page, false, false);
        QCOMPARE(html.contains(QStringLiteral("&lt;script&gt;secret()&lt;/script&gt; &amp; more")),
                 read);
        QVERIFY(!html.contains(QStringLiteral("<script")));
        QVERIFY(!html.contains(QStringLiteral("root:")));
        bool refused = false;
        BookManagerReport::URLPageContents(gBook, address, &refused);
        QCOMPARE(refused, !read);
    }

    void urlPageIsReadUpToTheCap() {
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/big.txt"),
                          QByteArray(BookManagerReport::kMaxURLPageBytes + 5000, 'a')));
        const QString contents =
            BookManagerReport::URLPageContents(gBook, QStringLiteral("big.txt"));
        QCOMPARE(contents.size(), BookManagerReport::kMaxURLPageBytes);
    }

    void domainSortKey_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("key");
        QTest::newRow("edu") << "www.mit.edu"
                             << "edu.mit.www.";
        QTest::newRow("com last") << "www.example.com"
                                  << "zcom.example.www.";
        QTest::newRow("biz last") << "shop.biz"
                                  << "zbiz.shop.";
        QTest::newRow("one label") << "localhost"
                                   << "localhost.";
    }

    void domainSortKey() {
        QFETCH(QString, host);
        QFETCH(QString, key);
        QCOMPARE(BookManagerReport::DomainSortKey(host), key);
    }

    // Web and lesson links of a page become rows ordered by site (.edu before .com); links
    // inside the notes and other schemes are left out; everything shown is escaped.
    void externalLinksAreCollectedBySite() {
        PageRecord page = makePage(QStringLiteral("Links & more"), QString(PageTypes::BookPage));
        page.Text = QStringLiteral(
            "<P><A HREF=\"http://www.example.com/a?x=1&amp;y=2\">Shop <b>&lt;now&gt;</b></A> "
            "<a href=\"https://www.mit.edu/\">MIT</a> <A HREF=\"javascript:alert(1)\">js</A> "
            "<A HREF=\"jump://Other\">other</A> <A HREF=\"lesson://RIVERS\">Rivers</A></P>");
        page.Notes = QStringLiteral("<A HREF=\"http://notes.org/\">private</A>");
        CSorter sorter;
        BookManagerReport::CollectExternalLinks(sorter, BookManager::PageToText(page), page.Name);
        sorter.Sort();
        const QStringList rows = sorter.StringCollection();
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.at(0).contains(QStringLiteral("RIVERS")), qPrintable(rows.at(0)));
        QVERIFY(rows.at(1).contains(QStringLiteral("<td>www.mit.edu</td>")));
        QVERIFY(
            rows.at(2).contains(QStringLiteral("href=\"http://www.example.com/a?x=1&amp;y=2\"")));
        QVERIFY(rows.at(2).contains(QStringLiteral(">Shop &lt;now&gt;</a>")));
        QVERIFY(rows.at(2).contains(QStringLiteral("href=\"#Links+%26+more\"")) ||
                rows.at(2).contains(QStringLiteral("href=\"#Links%20%26%20more\"")));
        for (const QString& row : rows)
            QVERIFY(!row.contains(QStringLiteral("notes.org")));
    }

    // Rows of one level share one list item; pages left out of the outline and pop-up pages
    // get their own lists in natural name order.
    void outlineListsLevelsAndLeftOverPages() {
        addPage(makePage(QStringLiteral("Contents"), QString(PageTypes::Topics)));
        addPage(makePage(QStringLiteral("One"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Two"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Three"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Page 10"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Page 9"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Pop <1>"), QString(PageTypes::PopupPage),
                         QStringLiteral("INFO")));
        QVector<OutlineEntry> outline;
        outline.append({1, QStringLiteral("Contents"), 1});
        outline.append({2, QStringLiteral("One"), 2});
        outline.append({2, QStringLiteral("Two"), 3});
        outline.append({2, QStringLiteral("Three & more"), 4});
        QString list, popups, notIn;
        BookManagerReport::OutlineList(gBook, outline, list, popups, notIn);
        const QString one = QStringLiteral("<LI><A  HREF=\"#p_002\">One</a> | \r\n"
                                           "<A  HREF=\"#p_003\">Two</a> | \r\n"
                                           "<A  HREF=\"#p_004\">Three &amp; more</a>\r\n");
        QVERIFY2(list.contains(one), qPrintable(list));
        QCOMPARE(list.count(QStringLiteral("<UL>")), 2);
        QCOMPARE(list.count(QStringLiteral("</UL>")), 2);
        QVERIFY2(notIn.indexOf(QStringLiteral(">Page 9<")) <
                     notIn.indexOf(QStringLiteral(">Page 10<")),
                 qPrintable(notIn));
        QVERIFY(notIn.indexOf(QStringLiteral(">Page 9<")) >= 0);
        QVERIFY(!notIn.contains(QStringLiteral("Pop")));
        QVERIFY(popups.contains(QStringLiteral(">Pop &lt;1&gt;</a> | ")));
    }

    // Each section is added under its page name with its anchors, and the page is marked.
    void pageSectionAnchorsAndSorter() {
        addPage(makePage(QStringLiteral("Intro page"), QString(PageTypes::BookPage)));
        CSorter sorter;
        BookManagerReport::BeginReport(false, QStringLiteral("../../OADATA/share/"));
        BookManagerReport::PageSection(1, &sorter);
        const QString html = BookManagerReport::TakeReport();
        QVERIFY(html.startsWith(QStringLiteral("<a name=\"p_001\"></a>\r\n")));
        QVERIFY(html.contains(QStringLiteral("<a href=#TOPOUTLINE>")));
        QCOMPARE(sorter.Count(), 1);
        QCOMPARE(sorter.key(1).toString(), QStringLiteral("Intro page"));
        QVERIFY(gBook.Page(1).Processed);
    }

    // The content block of each page type: the pieces that tell the types apart.
    void contentOfEveryType_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("check boxes") << 0 << QStringList{"bc1.gif", "bc0.gif", "Column key"};
        QTest::newRow("radio buttons") << 1 << QStringList{"br1.gif", "br0.gif"};
        QTest::newRow("text select")
            << 2 << QStringList{"The &lt;quick&gt; <b><u><font color=red>fox</font></u></b> runs"};
        QTest::newRow("prioritize")
            << 3 << QStringList{"<td>Apple &amp; pear</td>", "<i>none provided</i>"};
        QTest::newRow("short answer")
            << 4 << QStringList{"\"<code>a &lt;b&gt;</code>\"<BR>", "width=250"};
        QTest::newRow("flash cards") << 5 << QStringList{"</b> 2 &lt; 3</p>"};
        QTest::newRow("slider") << 6 << QStringList{"from 1% to 9%", "wrong.gif", "Depth<BR>"};
        QTest::newRow("topics") << 7 << QStringList{"<A HREF=\"jump://One\">First</A> (One)"};
        QTest::newRow("unknown") << 8 << QStringList{"This page type is not supported"};
    }

    void contentOfEveryType() {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        PageRecord page;
        switch (kind) {
        case 0:
        case 1:
            page = makePage(QStringLiteral("CB"), QString(PageTypes::MultipleChoice),
                            QString(kind == 0 ? PageStyles::CheckBoxes : PageStyles::RadioButtons));
            page.ButtonCount = 2;
            page.Buttons[1] = QStringLiteral("Yes");
            page.Buttons[2] = QStringLiteral("No");
            page.DetailCount = 1;
            page.Details[1] = QStringLiteral("Rivers flow");
            page.SetCheck(1, 1, true);
            break;
        case 2:
            page = makePage(QStringLiteral("TS"), QString(PageTypes::TextEntry),
                            QString(PageStyles::TextSelect));
            page.InitialText = QStringLiteral("The <quick> fox runs");
            page.CorrectText = QStringLiteral("fox");
            break;
        case 3:
            page = makePage(QStringLiteral("PM"), QString(PageTypes::Prioritize),
                            QString(PageStyles::PMatch));
            page.CategoryCount = 2;
            page.Categories[1] = QStringLiteral("Fruit");
            page.Categories[2] = QStringLiteral("Empty");
            page.ItemCount = 1;
            page.Items[1] = {QStringLiteral("Apple & pear"), 1};
            break;
        case 4:
            page = makePage(QStringLiteral("SA"), QString(PageTypes::TextEntry),
                            QString(PageStyles::TextShortAnswer));
            page.AnswerCount = 1;
            page.Answers[1].Matches = QStringLiteral("a <b>\r\nsecond");
            break;
        case 5:
            page = makePage(QStringLiteral("FC"), QString(PageTypes::Game),
                            QString(PageStyles::FlashCard));
            page.FlashCards.append({QStringLiteral("1 + 1"), QStringLiteral("2 < 3")});
            break;
        case 6:
            page = makePage(QStringLiteral("SL"), QString(PageTypes::Slider),
                            QString(PageStyles::Percent));
            page.SliderCount = 1;
            page.Sliders[1] = QStringLiteral("Depth");
            page.Min = 1;
            page.Max = 9;
            page.DivisionCount = 2;
            page.Divisions[2].Grade = QStringLiteral("WRONG");
            break;
        case 7:
            page = makePage(QStringLiteral("TP"), QString(PageTypes::Topics));
            page.SubtopicCount = 1;
            page.Subtopics[1] = {QStringLiteral("First"), QStringLiteral("One")};
            break;
        default:
            page = makePage(QStringLiteral("XX"), QStringLiteral("Odd type"));
        }
        const QString html = BookManagerReport::PageReport(page, false, true);
        for (const QString& piece : expected)
            QVERIFY2(html.contains(piece), qPrintable(piece + QStringLiteral("\n--\n") + html));
    }

    void rtfText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rtf");
        QTest::newRow("groups and backslash") << "a{b}\\c"
                                              << "a\\{b\\}\\\\c";
        QTest::newRow("code page") << QStringLiteral("\u00c9t\u00e9 \u2013") << "\\'c9t\\'e9 \\'96";
        QTest::newRow("outside the code page")
            << QStringLiteral("\u03b1\u4e2d") << "\\u945?\\u20013?";
    }

    void rtfText() {
        QFETCH(QString, text);
        QFETCH(QString, rtf);
        QCOMPARE(BookManagerReport::RTFText(text), rtf);
    }

    // One block per page, pop-up pages last; names and the title are RTF text, so that a
    // reader of the file sees them as written.
    void reviewTemplateHasABlockPerPage() {
        gBook.Info.Title = QStringLiteral("R&D \u2013 \u00c9t\u00e9");
        gBook.Info.Version = QStringLiteral("2.1");
        addPage(makePage(QStringLiteral("Page 10"), QString(PageTypes::BookPage)));
        addPage(
            makePage(QStringLiteral("Pop"), QString(PageTypes::PopupPage), QStringLiteral("INFO")));
        addPage(makePage(QStringLiteral("Intro {draft}"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Page 9 LESSONTITLE"), QString(PageTypes::BookPage)));
        const QString rtfTemplate =
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
                           "\\f0 Review of LESSONTITLE version LESSONVERSION\\par\r\n"
                           "LESSONPAGE\\par Comments:\\par\r\nLESSONPAGE}");
        const QString rtf = BookManagerReport::ReviewTemplateFrom(rtfTemplate);
        QStringList order;
        for (const QString& name :
             {QStringLiteral("Intro \\{draft\\}"), QStringLiteral("Page 9 LESSONTITLE"),
              QStringLiteral("Page 10"), QStringLiteral("Pop")})
            order << QString::number(rtf.indexOf(name + QStringLiteral("\\par Comments:")));
        for (int i = 0; i < order.size(); ++i)
            QVERIFY2(order.at(i).toInt() > 0, qPrintable(rtf));
        for (int i = 1; i < order.size(); ++i)
            QVERIFY2(order.at(i - 1).toInt() < order.at(i).toInt(), qPrintable(rtf));
        const QString file = m_root.filePath(QStringLiteral("review.rtf"));
        QVERIFY(Strings::WriteTextFile(file, rtf));
        QProcess unrtf;
        unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), file});
        QVERIFY(unrtf.waitForFinished(20000));
        // unrtf writes the code page's letters as Latin-1 bytes.
        const QString plain = QString::fromLatin1(unrtf.readAllStandardOutput());
        QVERIFY2(plain.contains(QStringLiteral("Review of R&D ")), qPrintable(plain));
        QVERIFY(plain.contains(QStringLiteral("\u00c9t\u00e9 version 2.1")));
        QVERIFY(plain.contains(QStringLiteral("Intro {draft}")));
        QVERIFY(plain.contains(QStringLiteral("Page 9 LESSONTITLE")));
        QVERIFY_THROWS_EXCEPTION(
            OrvaError, BookManagerReport::ReviewTemplateFrom(QStringLiteral("{\\rtf1 x}")));
    }

    void valuesOfTheBookShowAsText_data() { HostileBook::addValueRows(); }

    // Whatever the book's plain fields and information hold, the lesson report saved from
    // the File menu and the report of each page show it as its text, and run no script;
    // the review template holds it as RTF text.
    void valuesOfTheBookShowAsText() {
        QFETCH(QString, value);
        using HostileBook::Row;
        HostileBook::fillInfo(gBook.Info, value);
        for (const PageRecord& page : HostileBook::pages(value))
            addPage(page);
        gBook.Outline = {{1, QStringLiteral("Contents"), Row::Contents}, {2, value, Row::Picture}};
        QVERIFY(
            QImage(30, 20, QImage::Format_RGB32).save(m_bookFolder + QStringLiteral("/pic.png")));
        const QStringList described = {t(TextKey::ADAVisualDescription),
                                       t(TextKey::ADAAuralDescription)};

        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString file =
            m_bookFolder + QStringLiteral("/report of ") + tag + QStringLiteral(".html");
        saveLessonReport(file);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(htmlLint(file), 0);
        {
            AlertPage page;
            QVERIFY(load(page, QUrl::fromLocalFile(file)));
            showsAsText(page, value, described);
            if (QTest::currentTestFailed()) return;
            QCOMPARE(run(page, QStringLiteral("document.title")).toString(),
                     QStringLiteral("LessonText for ") + value +
                         QStringLiteral(" | www.orva-author.example"));
        }

        // The report tab's report of every page, one after the other in one view.
        QString reports;
        for (const PageEntry& entry : std::as_const(gBook.Pages))
            reports += BookManagerReport::PageReport(BookManager::ParsePage(entry.Name, entry.Text),
                                                     true, true);
        {
            AlertPage page;
            QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
            page.setHtml(QStringLiteral("<html><body>") + reports +
                             QStringLiteral("</body></html>"),
                         QUrl::fromLocalFile(m_bookFolder + QLatin1Char('/')));
            QVERIFY(loaded.wait(10000));
            showsAsText(page, value, described);
            if (QTest::currentTestFailed()) return;
        }

        const QString review =
            m_bookFolder + QStringLiteral("/review of ") + tag + QStringLiteral(".rtf");
        {
            A_Utils::ScriptedFileDialogs dialogs;
            dialogs.queue(review);
            BookManagerExportHTML::SaveReviewTemplate();
        }
        keepOutput(review);
        const QString plain = rtfShownText(review);
        QVERIFY2(plain.contains(QStringLiteral("Review of ") + value), qPrintable(plain));
        QCOMPARE(plain.count(QStringLiteral("Comments:")), gBook.PageCount());
    }

    // The title and version go into the review template whatever they hold: a word of the
    // template's own in them is not taken for a marker.
    // The author's own page HTML keeps its markup in the saved lesson report, but nothing in
    // it runs when the report is opened, and no picture outside the book's folder shows.
    void authorsMarkupRunsNothingInTheSavedReport() {
        const QString hostile =
            QStringLiteral(
                "<P>kept <B>words</B></P><script>alert('script')</script>"
                "<img src=x onerror=\"alert('onerror')\"><svg onload=\"alert('svg')\"></svg>"
                "<iframe srcdoc=\"<script>parent.alert('srcdoc')</script>\"></iframe>"
                "<a href=\" java\tscript:alert('link')\" id=l>link</a>"
                "<details open ontoggle=\"alert('toggle')\">d</details>"
                "<object data=\"data:text/html,<script>alert('object')</script>\"></object>"
                "<embed src=\"javascript:alert('embed')\">"
                "<meta http-equiv=refresh content=\"0;url=javascript:alert('meta')\">"
                "<p style=\"width:expression(alert('style'))\">s</p>"
                "<img src=\"../secret.png\"><img src=\"") +
            QFileInfo(m_root.path()).absoluteFilePath() + QStringLiteral("/secret.png\">");
        QVERIFY(
            QImage(8, 8, QImage::Format_RGB32).save(m_root.filePath(QStringLiteral("secret.png"))));

        PageRecord text = makePage(QStringLiteral("Text"), QString(PageTypes::BookPage));
        text.Text = hostile;
        text.Notes = hostile;
        text.ReviewerNotes = hostile;
        text.HintCount = 1;
        text.Hints[1] = hostile;
        addPage(text);
        PageRecord topics = makePage(QStringLiteral("Topics"), QString(PageTypes::Topics));
        topics.SubtopicCount = 1;
        topics.Subtopics[1] = {QStringLiteral("Go"), QStringLiteral("javascript:alert('topic')")};
        addPage(topics);
        PageRecord picture = makePage(QStringLiteral("Picture"), QString(PageTypes::BookPage));
        picture.PictureFile = QStringLiteral("pic.png");
        picture.ImageMap.AreaCount = 1;
        picture.ImageMap.Areas[1] = {1,
                                     1,
                                     5,
                                     5,
                                     QString(),
                                     QStringLiteral("javascript:alert('spot')"),
                                     QStringLiteral("spot")};
        addPage(picture);
        QVERIFY(
            QImage(30, 20, QImage::Format_RGB32).save(m_bookFolder + QStringLiteral("/pic.png")));

        const QString file = m_bookFolder + QStringLiteral("/hostile report.html");
        saveLessonReport(file);
        if (QTest::currentTestFailed()) return;
        const QString saved = QString::fromLatin1(readFile(file));
        QVERIFY(!saved.contains(QStringLiteral("secret")));
        QVERIFY(!saved.contains(QStringLiteral("<script"), Qt::CaseInsensitive));

        AlertPage page;
        QVERIFY(load(page, QUrl::fromLocalFile(file)));
        QTest::qWait(100);
        QVERIFY2(page.alerts.isEmpty(), qPrintable(page.alerts.join(QLatin1Char('\n'))));
        QCOMPARE(run(page, QStringLiteral("document.scripts.length")).toInt(), 0);
        QCOMPARE(run(page, QStringLiteral("document.querySelectorAll('iframe,object,embed,svg,"
                                          "meta[http-equiv]:not([content*=charset])').length"))
                     .toInt(),
                 0);
        QVERIFY(
            !run(page, QStringLiteral("Array.from(document.querySelectorAll('*')).some(e => "
                                      "Array.from(e.attributes).some(a => a.name.startsWith('on')"
                                      " || /script:/i.test(a.value)))"))
                 .toBool());
        QVERIFY(!run(page, QStringLiteral("Array.from(document.links).some(a => "
                                          "/^(javascript|vbscript|data):/i.test(a.href))"))
                     .toBool());
        // The author's markup that runs nothing is still there.
        QVERIFY(run(page, QStringLiteral("document.querySelectorAll('b').length > 0 && "
                                         "document.body.innerText.includes('kept words')"))
                    .toBool());
        QVERIFY(run(page, QStringLiteral("document.body.innerText.includes('Go')")).toBool());
    }

    void reviewTemplateKeepsTheBooksWordsOutOfItsMarkers() {
        gBook.Info.Title = QStringLiteral("LESSONPAGE LESSONVERSION");
        gBook.Info.Version = QStringLiteral("LESSONTITLE");
        addPage(makePage(QStringLiteral("One"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Two"), QString(PageTypes::BookPage)));
        const QString rtf = BookManagerReport::ReviewTemplateFrom(
            QStringLiteral("{\\rtf1 Review of LESSONTITLE version LESSONVERSION\\par\r\n"
                           "LESSONPAGE\\par Comments:\\par\r\nLESSONPAGE}"));
        QCOMPARE(rtf,
                 QStringLiteral("{\\rtf1 Review of LESSONPAGE LESSONVERSION version LESSONTITLE"
                                "\\par\r\nOne\\par Comments:\\par\r\n"
                                "Two\\par Comments:\\par\r\n}"));
    }

private:
    // A small book for the lesson report: three pages on one outline level, two pages
    // left out of it (named so that natural order differs from character order), two
    // pop-up pages, web links to a .com and a .edu site, a page that links to itself and
    // to a pop-up, a picture larger than the report shows, and a page of check boxes.
    void lessonBook() {
        gBook.Info.Version = QStringLiteral("3.2");
        gBook.Info.Distribution = QStringLiteral("ORVA");
        gBook.Info.CreateDate = QStringLiteral("2024-01-02");
        gBook.Info.ModifyDate = QStringLiteral("2024-03-04");
        QImage wide(2000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::darkCyan);
        QVERIFY(wide.save(m_bookFolder + QStringLiteral("/wide.png")));
        addPage(makePage(QStringLiteral("Contents"), QString(PageTypes::Topics)));
        PageRecord one = makePage(QStringLiteral("One"), QString(PageTypes::BookPage));
        one.Text = QStringLiteral(
            "<P>See <A HREF=\"jump://One\">this page</A> and <A HREF=\"popup://Note\">the "
            "note</A>. Shop at <A HREF=\"http://www.shop.com/a\">the shop</A> or read at "
            "<A HREF=\"https://www.mit.edu/b\">MIT</A>.</P>");
        one.PictureFile = QStringLiteral("wide.png");
        addPage(one);
        PageRecord two = makePage(QStringLiteral("Two"), QString(PageTypes::MultipleChoice),
                                  QString(PageStyles::ChooseButtons));
        two.Text = QStringLiteral("<P>Again?</P>");
        two.ButtonCount = 2;
        two.Buttons[1] = QStringLiteral("Yes");
        two.Buttons[2] = QStringLiteral("No");
        two.Cell(1, 1) = {QStringLiteral("Once more."), QStringLiteral("RIGHT"),
                          QStringLiteral("Two"), QString()};
        two.Cell(2, 1) = {QString(), QStringLiteral("WRONG"), QStringLiteral("popup://Note"),
                          QString()};
        addPage(two);
        PageRecord three = makePage(QStringLiteral("Three"), QString(PageTypes::MultipleChoice),
                                    QString(PageStyles::CheckBoxes));
        three.ButtonCount = 2;
        three.Buttons[1] = QStringLiteral("True");
        three.Buttons[2] = QStringLiteral("False");
        three.DetailCount = 1;
        three.Details[1] = QStringLiteral("Rivers flow");
        three.SetCheck(1, 1, true);
        addPage(three);
        addPage(makePage(QStringLiteral("Page 10"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Page 9"), QString(PageTypes::BookPage)));
        addPage(makePage(QStringLiteral("Note"), QString(PageTypes::PopupPage),
                         QStringLiteral("INFO")));
        addPage(makePage(QStringLiteral("Aside"), QString(PageTypes::PopupPage),
                         QStringLiteral("MAYBE")));
        gBook.Outline = {{1, QStringLiteral("Contents"), 1},
                         {2, QStringLiteral("One"), 2},
                         {2, QStringLiteral("Two"), 3},
                         {2, QStringLiteral("Three"), 4}};
    }

    // Where each page's section starts in the lesson report.
    static qsizetype sectionAt(const QString& report, const QString& id) {
        return report.indexOf(QStringLiteral("<a name=\"") + id + QStringLiteral("\"></a>"));
    }

private slots:
    // The lesson report of a small book, checked line by line where it matters.
    void lessonReportOfASmallBook() {
        lessonBook();
        // Marks left from an earlier walk do not keep pages out of the report.
        for (PageEntry& entry : gBook.Pages)
            entry.Processed = true;
        CSorter sections;
        const QString report = BookManagerReport::LessonTextReport(&sections, QString());

        QVERIFY(report.startsWith(QStringLiteral(" <!--") + t(TextKey::ORVAAuthorCopyright) +
                                  QStringLiteral("-->\r\n<!--")));
        QVERIFY(report.contains(QStringLiteral(
            "<html><head><title>LessonText for R&amp;D &lt;Lab&gt; | www.orva-author.example"
            "</title>\r\n")));
        QVERIFY(report.contains(
            QStringLiteral("<h1>LessonText for <b><i>R&amp;D &lt;Lab&gt;</i></b></h1>")));
        QVERIFY(report.contains(t(TextKey::Version) + QStringLiteral(" 3.2</td>")));
        QVERIFY(report.contains(t(TextKey::ReportIntroduction)));
        QVERIFY(report.contains(QStringLiteral("<a name=BOOKINFO></a>")));

        // The outline: one list item for the three pages of one level.
        QVERIFY2(report.contains(QStringLiteral("<LI><A  HREF=\"#p_002\">One</a> | \r\n"
                                                "<A  HREF=\"#p_003\">Two</a> | \r\n"
                                                "<A  HREF=\"#p_004\">Three</a>\r\n")),
                 qPrintable(report));
        const qsizetype notIn = report.indexOf(t(TextKey::ReportPagesNotInOutline));
        const qsizetype popups = report.indexOf(t(TextKey::Popups) + QStringLiteral("\r\n<UL>"));
        QVERIFY(notIn > 0 && popups > notIn);
        QVERIFY(report.indexOf(QStringLiteral(">Page 9</a>"), notIn) <
                report.indexOf(QStringLiteral(">Page 10</a>"), notIn));
        QVERIFY(report.indexOf(QStringLiteral(">Page 10</a>"), notIn) < popups);
        QVERIFY(report.indexOf(QStringLiteral(">Aside</a>"), popups) <
                report.indexOf(QStringLiteral(">Note</a>"), popups));

        // Web links by site: the .edu site before the .com site.
        const qsizetype edu = report.indexOf(QStringLiteral("<tr><td>www.mit.edu</td>"));
        const qsizetype com = report.indexOf(QStringLiteral("<tr><td>www.shop.com</td>"));
        QVERIFY2(edu > 0 && com > edu, qPrintable(report));
        QVERIFY(report.indexOf(QStringLiteral("<table class=external_links")) < edu);

        // Sections: the outline's pages in its order, then the others in natural order, then
        // the pop-up pages; each page once.
        const QStringList order = {QStringLiteral("contents"), QStringLiteral("p_002"),
                                   QStringLiteral("p_003"),    QStringLiteral("p_004"),
                                   QStringLiteral("p_006"),    QStringLiteral("p_005"),
                                   QStringLiteral("p_008"),    QStringLiteral("p_007")};
        for (int i = 0; i < order.size(); ++i) {
            QVERIFY2(sectionAt(report, order.at(i)) > com, qPrintable(order.at(i)));
            QCOMPARE(report.count(QStringLiteral("<a name=\"") + order.at(i) +
                                  QStringLiteral("\"></a>")),
                     1);
            if (i > 0) QVERIFY(sectionAt(report, order.at(i - 1)) < sectionAt(report, order.at(i)));
        }
        QVERIFY(report.contains(QStringLiteral("<a name=\"Page+9\"></a>")) ||
                report.contains(QStringLiteral("<a name=\"Page%209\"></a>")));

        // Links to the page itself and to a pop-up are anchors inside the report with the
        // target named beside them in maroon, in the page text and in the response rows.
        const QString onePart = report.mid(sectionAt(report, QStringLiteral("p_002")),
                                           sectionAt(report, QStringLiteral("p_003")) -
                                               sectionAt(report, QStringLiteral("p_002")));
        QVERIFY2(onePart.contains(QStringLiteral("HREF=\"#p_002\"")), qPrintable(onePart));
        QVERIFY(onePart.contains(QStringLiteral("HREF=\"#p_007\"")));
        QVERIFY(onePart.contains(QStringLiteral("<font color=maroon>")));
        QVERIFY(!report.contains(QStringLiteral("jump://")));
        QVERIFY(!report.contains(QStringLiteral("popup://")));
        const auto jumpNote = [&](TextKey key, const QString& link) {
            return QStringLiteral("<font color=#800000>") +
                   Strings::PrintF(t(key),
                                   QStringLiteral("<small>") + link + QStringLiteral("</small>")) +
                   QStringLiteral("</font>");
        };
        QVERIFY2(
            report.contains(jumpNote(TextKey::ReportJumpFeedback,
                                     QStringLiteral("<A HREF=\"#p_003\">&quot;Two&quot;</A>"))),
            qPrintable(report));
        QVERIFY(report.contains(jumpNote(
            TextKey::ReportJumpDirect, QStringLiteral("<A HREF=\"#p_007\">&quot;Note&quot;</A>"))));

        // The picture shown at 800 x 400 and linked to the whole picture.
        QVERIFY(onePart.contains(QStringLiteral(
            "<a href=\"wide.png\" target=_blank><img border=3 src=\"wide.png\" width=800 "
            "height=400></a>")));
        QVERIFY(report.contains(QStringLiteral("<a href=#TOPOUTLINE>") +
                                t(TextKey::LinkToTopOfPage) + QStringLiteral("</a>")));

        // The book's licence last.
        QVERIFY(report.endsWith(QStringLiteral("<HR>\r\n") + t(TextKey::ORVACopyright) +
                                QStringLiteral("\r\n</body></html>\r\n")));

        // Every page's section but the pop-up pages' went to the sorter under its name.
        QStringList names;
        for (int i = 1; i <= sections.Count(); ++i) {
            names << sections.key(i).toString();
            QVERIFY(sections.Item(i).toString().contains(QStringLiteral("<div class=page>")));
        }
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Contents"), QStringLiteral("One"),
                                     QStringLiteral("Page 10"), QStringLiteral("Page 9"),
                                     QStringLiteral("Three"), QStringLiteral("Two")}));
    }

    // The map page's name is a link only when a map page was written beside the report; the
    // style sheet and pictures come from the data folder (as a file URL) for a report saved
    // from the File menu, and from the share folder beside the book folders in a batch.
    void lessonReportMapLinkAndIconFolder_data() {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<QString>("mapper");
        QTest::addColumn<QString>("mapLine");
        QTest::addColumn<QString>("folder");
        const QString map = t(TextKey::LessonMapper);
        const QString data = QUrl::fromLocalFile(FileNameModule::DataFile(QStringLiteral("share")))
                                 .toString(QUrl::FullyEncoded) +
                             QLatin1Char('/');
        QTest::newRow("File menu")
            << false << QString() << QStringLiteral("<p>") + map + QStringLiteral("</p>") << data;
        QTest::newRow("batch with a map")
            << true << QStringLiteral("mapper.html")
            << QStringLiteral("<p><a href=\"mapper.html\">") + map + QStringLiteral("</a></p>")
            << QStringLiteral("../share/");
        QTest::newRow("batch without a map")
            << true << QString() << QStringLiteral("<p>") + map + QStringLiteral("</p>")
            << QStringLiteral("../share/");
    }

    void lessonReportMapLinkAndIconFolder() {
        QFETCH(bool, batch);
        QFETCH(QString, mapper);
        QFETCH(QString, mapLine);
        QFETCH(QString, folder);
        lessonBook();
        gBatchRunning = batch;
        const QString report = BookManagerReport::LessonTextReport(nullptr, mapper);
        gBatchRunning = false;
        QVERIFY2(report.contains(mapLine + QStringLiteral("\r\n")), qPrintable(report));
        QVERIFY(!report.contains(QStringLiteral("mapper.html")) || !mapper.isEmpty());
        QVERIFY(folder.startsWith(QStringLiteral("file:///")) || batch);
        QVERIFY(
            report.contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"") +
                            folder + QStringLiteral("LessonText.css\">")));
        for (const char* picture : {"ORVALessonsLogo", "right", "wrong", "info", "bc0", "bc1"})
            QVERIFY2(report.contains(QStringLiteral("src=\"") + folder + QLatin1String(picture) +
                                     QStringLiteral(".gif\"")),
                     picture);
    }

    // Saved beside the book, the report finds its style sheet, the logo, every icon and the
    // book's picture in a browser.
    void savedLessonReportFindsItsStyleAndPictures() {
        lessonBook();
        gBook.Info.Title = QStringLiteral("R&D \u2013 \u00c9t\u00e9 \u03a9");
        const QString file = m_bookFolder + QStringLiteral("/LessonText.html");
        QVERIFY(writeFile(file, Strings::EncodeAnsi(Strings::AnsiCharRefs(
                                    BookManagerReport::LessonTextReport(nullptr, QString())))));
        keepOutput(file);
        QCOMPARE(htmlLint(file), 0);

        WebTestPage page;
        QVERIFY(load(page, QUrl::fromLocalFile(file)));
        const QString missing =
            run(page, QStringLiteral("Array.from(document.images).filter(i => !i.complete || "
                                     "i.naturalWidth == 0).map(i => i.src).join(' ')"))
                .toString();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const QStringList sources =
            run(page, QStringLiteral("Array.from(document.images).map(i => i.src).join(' ')"))
                .toString()
                .split(QLatin1Char(' '));
        for (const char* picture : {"ORVALessonsLogo.gif", "info.gif", "maybe.gif", "right.gif",
                                    "wrong.gif", "bc0.gif", "bc1.gif", "wide.png"}) {
            bool found = false;
            for (const QString& source : sources)
                found = found || source.endsWith(QLatin1String(picture));
            QVERIFY2(found, picture);
        }
        // Letters of the code page and beyond it read as written.
        QCOMPARE(run(page, QStringLiteral("document.title")).toString(),
                 QStringLiteral(
                     "LessonText for R&D \u2013 \u00c9t\u00e9 \u03a9 | www.orva-author.example"));
        // The style sheet is in force.
        QCOMPARE(run(page, QStringLiteral("getComputedStyle(document.querySelector('h1')).color"))
                     .toString(),
                 QStringLiteral("rgb(20, 70, 140)"));
        QVERIFY2(page.errors.isEmpty(), qPrintable(page.errors.join(QLatin1Char('\n'))));
    }

    // The page report's icons come from the data folder and load in a browser, whatever the
    // folder's path holds.
    void pageReportIconsLoad() {
        PageRecord popup =
            makePage(QStringLiteral("Pop"), QString(PageTypes::PopupPage), QStringLiteral("RIGHT"));
        popup.Text = QStringLiteral("<P>Well done.</P>");
        PageRecord boxes = makePage(QStringLiteral("CB"), QString(PageTypes::MultipleChoice),
                                    QString(PageStyles::RadioButtons));
        boxes.ButtonCount = 2;
        boxes.DetailCount = 1;
        boxes.Details[1] = QStringLiteral("Rivers flow");
        boxes.SetCheck(1, 1, true);
        const QString html = BookManagerReport::PageReport(popup, true, true) +
                             BookManagerReport::PageReport(boxes, false, true);
        const QString icons =
            QUrl::fromLocalFile(FileNameModule::DataFolder()).toString(QUrl::FullyEncoded);
        QVERIFY2(html.contains(QStringLiteral("src=\"") + icons + QStringLiteral("right.gif\"")),
                 qPrintable(html));
        WebTestPage page;
        QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
        page.setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"),
                     QUrl::fromLocalFile(m_bookFolder + QLatin1Char('/')));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(run(page, QStringLiteral("document.images.length")).toInt(), 5);
        const QString missing =
            run(page, QStringLiteral("Array.from(document.images).filter(i => !i.complete || "
                                     "i.naturalWidth == 0).map(i => i.src).join(' ')"))
                .toString();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // Clicked links leave the report only for the link follower, and only when they are
    // page, pop-up, web or mail links or files of the book.
    void reportViewFollowsOnlyItsOwnKindsOfLinks_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("followed");
        QTest::newRow("page") << "jump:///Intro"
                              << "jump://Intro";
        QTest::newRow("page with blank") << "jump:///Page%209"
                                         << "jump://Page 9";
        QTest::newRow("pop-up, trailing slash") << "popup:///Note/"
                                                << "popup://Note";
        QTest::newRow("page, host form") << "jump://intro"
                                         << "jump://intro";
        QTest::newRow("web") << "https://example.org/a?b=1"
                             << "https://example.org/a?b=1";
        QTest::newRow("mail") << "mailto:ann@example.org"
                              << "mailto:ann@example.org";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("data") << "data:text/html,<b>x</b>"
                              << "";
        QTest::newRow("file outside the book") << "file:///etc/passwd"
                                               << "";
        QTest::newRow("file of the book") << "file://BOOK/sub/notes.txt"
                                          << "file://BOOK/sub/notes.txt";
    }

    void reportViewFollowsOnlyItsOwnKindsOfLinks() {
        QFETCH(QString, address);
        QFETCH(QString, followed);
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/sub/notes.txt"), "notes"));
        const QString real = QFileInfo(m_bookFolder).canonicalFilePath();
        address.replace(QStringLiteral("BOOK"), real);
        followed.replace(QStringLiteral("BOOK"), real);
        QCOMPARE(PageReportWebPage::LinkToFollow(QUrl(address), m_bookFolder), followed);
    }

    // The report tab's view, made through the property tabs' factory, shows the current
    // page's report; a clicked link is followed, not loaded, and nothing else navigates.
    void reportViewShowsTheCurrentPage() {
        PageReporter::InstallHooks();
        addPage(makePage(QStringLiteral("Target"), QString(PageTypes::BookPage)));
        gCurrentPage = makePage(QStringLiteral("Shown page"), QString(PageTypes::BookPage));
        gCurrentPage.Text = QStringLiteral("<P>Report body <A HREF=\"jump://Target\">go</A></P>");
        PageReporter* view = PageReporter::Instance();
        QVERIFY(view);
        QCOMPARE(view->cmdPrint->text(), t(TextKey::ButtonPrint));
        // The help button at the top right; the browser above the Print button, which is
        // centred at the bottom.
        view->resize(640, 480);
        view->show();
        QTRY_COMPARE(view->cmdHelp->geometry().right(), 640 - 1 - 4);
        QVERIFY(view->cmdHelp->y() < 10);
        QVERIFY(view->lblHeading->geometry().right() < view->cmdHelp->x());
        QVERIFY(qAbs(view->cmdPrint->geometry().center().x() - 320) <= 1);
        QVERIFY(view->cmdPrint->geometry().bottom() > 480 - 10);
        QVERIFY(view->WebBrowser1->geometry().bottom() < view->cmdPrint->y());
        view->hide();
        QSignalSpy loaded(view->Page(), &QWebEnginePage::loadFinished);
        view->Stuff();
        QVERIFY(loaded.wait(20000));
        QString html;
        view->Page()->toHtml([&html](const QString& result) { html = result; });
        QTRY_VERIFY_WITH_TIMEOUT(!html.isEmpty(), 10000);
        QVERIFY2(html.contains(QStringLiteral("Report body")), qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("Shown page")));
        QVERIFY(!view->Page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));

        QStringList links;
        view->Page()->Follow = [&links](const QString& link) { links << link; };
        PageReportWebPage* page = view->Page();
        // Page links are written with an empty host, so that their names keep their case.
        QVERIFY(html.contains(QStringLiteral("href=\"jump:///Target\"")));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("jump:///Target")),
                                               QWebEnginePage::NavigationTypeLinkClicked, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("javascript:alert(1)")),
                                               QWebEnginePage::NavigationTypeLinkClicked, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("jump://Other")),
                                               QWebEnginePage::NavigationTypeLinkClicked, false));
        // Not asked for by the program: a refresh or a frame's own load goes nowhere.
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("https://example.org/")),
                                               QWebEnginePage::NavigationTypeRedirect, true));
        QVERIFY(!page->acceptNavigationRequest(QUrl(QStringLiteral("https://example.org/")),
                                               QWebEnginePage::NavigationTypeOther, true));
        QCOMPARE(links, QStringList{QStringLiteral("jump://Target")});
        delete view;
    }

    void reportViewShowsPicturesOfSubFolders_data() {
        QTest::addColumn<QString>("picture"); // the picture field
        QTest::addColumn<QString>("text");    // a picture in the page's text
        QTest::addColumn<QString>("file");    // the picture, from the book's folder
        QTest::addColumn<QString>("shown");   // the widths of the pictures shown
        QTest::newRow("as on disk") << "media/photo.png"
                                    << "media/photo.png"
                                    << "media/photo.png"
                                    << "30 30";
        QTest::newRow("as written on Windows") << "Media\\Photo.PNG"
                                               << "media\\PHOTO.png"
                                               << "media/photo.png"
                                               << "30 30";
        QTest::newRow("blank in the names") << "my media/a photo.png"
                                            << "my media/a photo.png"
                                            << "my media/a photo.png"
                                            << "30 30";
        QTest::newRow("Flash movie by its still") << "media/movie.swf"
                                                  << "media/movie.gif"
                                                  << "media/movie.gif"
                                                  << "30 30";
        // The text's picture keeps its tag, with nothing to load.
        QTest::newRow("outside the book's folder") << "../outside.png"
                                                   << "../outside.png"
                                                   << "../outside.png"
                                                   << "0";
    }

    // The report tab's view shows the page's pictures kept in folders below the book's,
    // however the book writes their names, and nothing from outside the book's folder.
    void reportViewShowsPicturesOfSubFolders() {
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QVERIFY(QDir().mkpath(QFileInfo(m_bookFolder + QLatin1Char('/') + file).absolutePath()));
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(m_bookFolder + QLatin1Char('/') + file, "PNG"));
        if (picture.endsWith(QLatin1String(".swf")))
            QVERIFY(writeFile(m_bookFolder + QLatin1Char('/') + picture, "FWS"));
        gBook.Path = m_bookFolder + QStringLiteral("/book.ovx");
        PageReporter::InstallHooks();
        gCurrentPage = makePage(QStringLiteral("Shown page"), QString(PageTypes::BookPage));
        gCurrentPage.PictureFile = picture;
        gCurrentPage.Text = QStringLiteral("<P><IMG SRC=\"%1\"></P>").arg(text);
        PageReporter* view = PageReporter::Instance();
        QSignalSpy loaded(view->Page(), &QWebEnginePage::loadFinished);
        view->Stuff();
        QVERIFY(loaded.wait(20000));
        const auto widths = [view] {
            QVariant result;
            QEventLoop loop;
            view->Page()->runJavaScript(
                QStringLiteral("Array.from(document.images).map(i => i.complete ? i.naturalWidth "
                               ": -1).join(' ')"),
                QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
                    result = value;
                    loop.quit();
                });
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
            return result.toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(widths(), shown, 5000);
        delete view;
    }

    // A click in the shown report reaches the link follower, and the report stays on
    // screen: the engine must not block the program's own link kinds as unknown programs.
    void clickedLinkInTheViewIsFollowed_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("followed");
        QTest::newRow("page") << "jump:///Page 5"
                              << "jump://Page 5";
        QTest::newRow("pop-up") << "popup:///Note One"
                                << "popup://Note One";
        QTest::newRow("mail") << "mailto:ann@example.org"
                              << "mailto:ann@example.org";
        QTest::newRow("web") << "https://example.org/"
                             << "https://example.org/";
        QTest::newRow("file of the book") << "sub/notes.txt"
                                          << "file://BOOK/sub/notes.txt";
    }

    void clickedLinkInTheViewIsFollowed() {
        QFETCH(QString, address);
        QFETCH(QString, followed);
        QVERIFY(writeFile(m_bookFolder + QStringLiteral("/sub/notes.txt"), "notes"));
        gBook.Path = m_bookFolder + QStringLiteral("/book.ovx");
        followed.replace(QStringLiteral("BOOK"), QFileInfo(m_bookFolder).canonicalFilePath());
        QWebEngineView view;
        auto* page = new PageReportWebPage(&view);
        view.setPage(page);
        QStringList links;
        page->Follow = [&links](const QString& link) { links << link; };
        view.resize(400, 300);
        view.show();
        QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
        // One link over the whole view, so that a click anywhere lands on it.
        const QUrl base = QUrl::fromLocalFile(m_bookFolder + QLatin1Char('/'));
        page->ShowHTML(QStringLiteral("<html><body style=\"margin:0\"><a href=\"") + address +
                           QStringLiteral("\" style=\"display:block;width:400px;height:300px\">"
                                          "go</a></body></html>"),
                       base);
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.takeFirst().at(0).toBool());
        QTRY_VERIFY(view.focusProxy());
        QTest::qWait(200);
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(200, 150));
        QTRY_COMPARE_WITH_TIMEOUT(links, QStringList{followed}, 10000);
        QTest::qWait(300);
        QVERIFY2(!page->url().toString().contains(QStringLiteral("blocked")),
                 qPrintable(page->url().toString()));
        QString html;
        page->toHtml([&html](const QString& result) { html = result; });
        QTRY_VERIFY_WITH_TIMEOUT(!html.isEmpty(), 10000);
        QVERIFY2(html.contains(QStringLiteral(">go</a>")), qPrintable(html));
    }

    // ---- the File menu's report commands, in the program as the author starts it

private:
    // The program started with the sample book open for authoring.
    std::unique_ptr<TestSupport::InstalledProgram> startProgram() {
        TestSupport::InstalledProgram::ResetState();
        auto installed = std::make_unique<TestSupport::InstalledProgram>();
        const QString book = installed->CopySampleBook(QStringLiteral("sample.ovx"));
        if (!installed->WritePrefs(book, book)) return nullptr;
        WinAPI::WriteIni(installed->Ini(), QStringLiteral("Prefs"), QStringLiteral("BookToOpen"),
                         QStringLiteral("False"));
        if (!installed->Start({book}) || !ORVAAuthorForm::Loaded()) return nullptr;
        choose(ORVAAuthorForm::Loaded()->mnuView, ORVAAuthorForm::Loaded()->mnuViewMode);
        return installed;
    }

    // Chooses File > item with the Save As dialog answering file; the dialogs shown.
    QList<A_Utils::FileDialogRequest> saveThroughMenu(QAction* item, const QString& file) {
        A_Utils::ScriptedFileDialogs dialogs;
        dialogs.queue(file);
        choose(ORVAAuthorForm::Loaded()->mnuFile, item);
        return dialogs.shown();
    }

    void endProgram() {
        TestSupport::InstalledProgram::End();
        SetUpExportProgram();
        newBook();
    }

    static QStringList boxTexts(const WinAPI::ScriptedBoxes& boxes, WinAPI::BoxKind kind) {
        QStringList texts;
        for (const WinAPI::BoxRequest& box : boxes.shown())
            if (box.kind == kind) texts << box.text;
        return texts;
    }

private slots:
    // File > Save HTML Report...: the dialog proposes the report beside the book; the report
    // is saved and, when the author wants, opened by the desktop. An existing file is
    // replaced only when the author agrees; a write that fails says so and leaves the old
    // file whole.
    void fileMenuSavesTheLessonReport() {
        using WinAPI::BoxAnswer;
        using WinAPI::BoxKind;
        WinAPI::ScriptedBoxes boxes;
        const auto installed = startProgram();
        QVERIFY(installed && gBook.Loaded && gBook.EditAllowed);
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        QList<QUrl>& opened = m_opened;
        opened.clear();
        const QString file = installed->Book(QStringLiteral("sample report.html"));
        boxes.queue(BoxAnswer::Yes); // open it now
        const QList<A_Utils::FileDialogRequest> shown =
            saveThroughMenu(main->mnuFileHTMLReport, file);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, t(TextKey::ReportSaveAs));
        QCOMPARE(shown.first().fileName, t(TextKey::REPORTFile));
        QCOMPARE(QFileInfo(shown.first().folder).canonicalFilePath(),
                 QFileInfo(installed->Books()).canonicalFilePath());
        const QString html = Strings::DecodeAnsi(readFile(file));
        QVERIFY2(html.contains(
                     QStringLiteral("<h1>LessonText for <b><i>Sample &amp; Test</i></b></h1>")),
                 qPrintable(html));
        QVERIFY(html.contains(QStringLiteral("<a name=\"p_002\"></a>")));
        QVERIFY(html.contains(QStringLiteral("<p>") + t(TextKey::LessonMapper) +
                              QStringLiteral("</p>")));
        const QString share =
            QUrl::fromLocalFile(installed->Program() + QStringLiteral("/OADATA/share"))
                .toString(QUrl::FullyEncoded);
        QVERIFY(
            html.contains(QStringLiteral("href=\"") + share + QStringLiteral("/LessonText.css\"")));
        QCOMPARE(boxTexts(boxes, BoxKind::YesNo), QStringList{t(TextKey::ReportSaved)});
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        keepOutput(file);

        // An existing file: No shows the dialog again, and Cancel there keeps the file.
        QVERIFY(writeFile(file, "old report"));
        opened.clear();
        WinAPI::ClearShownBoxes();
        boxes.queue(BoxAnswer::No);
        const QList<A_Utils::FileDialogRequest> again =
            saveThroughMenu(main->mnuFileHTMLReport, file);
        QCOMPARE(again.size(), 2);
        QCOMPARE(again.at(1).fileName, QFileInfo(file).fileName());
        QCOMPARE(boxTexts(boxes, BoxKind::YesNo), QStringList{t(TextKey::FileAskOverwrite)});
        QCOMPARE(readFile(file), QByteArray("old report"));

        // A write that fails: the error box, and the old file as it was.
        WinAPI::ClearShownBoxes();
        boxes.queue(BoxAnswer::Yes); // replace it
        {
            FileSizeLimit limit(256);
            saveThroughMenu(main->mnuFileHTMLReport, file);
        }
        const QStringList errors = boxTexts(boxes, BoxKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(t(TextKey::ReportFail) + QStringLiteral("\n") + file),
                 qPrintable(errors.first()));
        QCOMPARE(readFile(file), QByteArray("old report"));
        QVERIFY(opened.isEmpty());

        // Agreeing to replace it writes the report; No to opening it leaves it closed.
        WinAPI::ClearShownBoxes();
        boxes.queue(BoxAnswer::Yes);
        boxes.queue(BoxAnswer::No);
        saveThroughMenu(main->mnuFileHTMLReport, file);
        QVERIFY(readFile(file).contains("LessonText for"));
        QVERIFY(opened.isEmpty());
        endProgram();
    }

    // File > Save Review Template...: the template is filled for the book, saved under the
    // book's name and opened without a question; a template without its page marker cannot
    // be filled, which the author is told.
    void fileMenuSavesTheReviewTemplate() {
        using WinAPI::BoxKind;
        WinAPI::ScriptedBoxes boxes;
        const auto installed = startProgram();
        QVERIFY(installed && gBook.Loaded && gBook.EditAllowed);
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        QList<QUrl>& opened = m_opened;
        opened.clear();
        const QString file = installed->Book(QStringLiteral("sample Review.rtf"));
        const QList<A_Utils::FileDialogRequest> shown =
            saveThroughMenu(main->mnuFileReviewTemplate, file);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().fileName, QStringLiteral("sample Review.rtf"));
        QVERIFY(shown.first().nameFilters.join(QLatin1Char(' ')).contains(QStringLiteral("*.rtf")));
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        keepOutput(file);
        const QString plain = rtfAsText(file);
        QVERIFY2(plain.contains(QStringLiteral("Review of Sample & Test")), qPrintable(plain));
        const qsizetype contents = plain.indexOf(QStringLiteral("Contents\n"));
        const qsizetype intro = plain.indexOf(QStringLiteral("Intro\n"));
        const qsizetype quiz = plain.indexOf(QStringLiteral("Quiz\n"));
        QVERIFY2(contents > 0 && intro > contents && quiz > intro, qPrintable(plain));
        QVERIFY(plain.indexOf(QStringLiteral("Comments:"), quiz) > quiz);
        QVERIFY(!plain.contains(QStringLiteral("LESSON")));

        // The data folder's template without its page marker.
        QVERIFY(writeFile(installed->Program() + QStringLiteral("/OADATA/LessonReviewTemplate.rtf"),
                          "{\\rtf1\\ansi Review of LESSONTITLE\\par}"));
        const QString second = installed->Book(QStringLiteral("second Review.rtf"));
        opened.clear();
        saveThroughMenu(main->mnuFileReviewTemplate, second);
        const QStringList errors = boxTexts(boxes, BoxKind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().startsWith(t(TextKey::ReportFail)));
        QVERIFY2(errors.first().contains(QStringLiteral("/OADATA/LessonReviewTemplate.rtf: ")),
                 qPrintable(errors.first()));
        QVERIFY(!QFileInfo::exists(second));
        QVERIFY(opened.isEmpty());
        endProgram();
    }
};

int main(int argc, char** argv) {
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    WebSchemes::RegisterWebSchemes();
    QApplication app(argc, argv);
    TestReports test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reports.moc"
