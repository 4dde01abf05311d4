// The lesson map leaving the program: the map XML (the blocks kept in the page table, the
// whole map, the map report and the page that draws it), print colours, printing and its
// preview through the Mapper menu, and the map copied as a picture.
#include "EditingShell.h"
#include "ModalDialogs.h"
#include "StatusLogLines.h"
#include "TestFiles.h"
#include "TestPages.h"
#include "TestProgramFolder.h"
#include "WebTestPage.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "export/ExportBatchModuleMapper.h"
#include "export/FlashMX_Export.h"
#include "foundation/CStatusLog.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "map/FlowChartPrintForm.h"
#include "map/FlowDiagram.h"
#include "map/UC_Mapper.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineSettings>

using TestPages::page;
using TestPages::row;
using TestSupport::Press;
using TestSupport::WhenModalShows;

namespace {

const QString kTitle = QStringLiteral("R&D \u2013 \u00C9t\u00E9");

void keepOutput(const QString& name, const QByteArray& bytes) {
    const QString folder = qEnvironmentVariable("ORVA_TEST_OUTPUT");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder + QStringLiteral("/map"));
    TestFiles::writeBytes(folder + QStringLiteral("/map/") + name, bytes);
}

PageRecord bookPage(const QString& name, const QString& next, const QString& text) {
    PageRecord p = page(name, PageTypes::BookPage, QString(), text);
    p.NextPage = next;
    return p;
}

// Contents names "Later" (row 4) and a page the book lacks before "Middle" (row 2), so
// the map numbers its pages otherwise than the book does. The Check Boxes Set page has a
// RIGHT box and a Next box.
void openFixture() {
    PageRecord contents = page(QStringLiteral("Contents"), PageTypes::Topics, PageStyles::TopicsStyle,
                               QStringLiteral("<p>Welcome</p>"));
    contents.SubtopicCount = 3;
    contents.Subtopics[1].Caption = QStringLiteral("R&D \"best\"");
    contents.Subtopics[1].Link = QStringLiteral("Later");
    contents.Subtopics[2].Caption = QStringLiteral("Gone");
    contents.Subtopics[2].Link = QStringLiteral("Nowhere");
    contents.Subtopics[3].Caption = QStringLiteral("Middle");
    contents.Subtopics[3].Link = QStringLiteral("Middle");
    PageRecord set = page(QStringLiteral("Set"), PageTypes::MultipleChoice, PageStyles::CheckBoxesSet,
                          QStringLiteral("<p>Pick one.</p>"));
    set.DetailCount = 1;
    set.Details[1] = QStringLiteral("item");
    set.Right.NextPage = QStringLiteral("Later");
    set.Wrong.NextPage = QStringLiteral("Middle");
    set.NextPage = QStringLiteral("Later");
    const QVector<PageRecord> pages = {
        contents,
        bookPage(QStringLiteral("Middle"), QStringLiteral("Set"), QStringLiteral("<p>Read <b>this</b></p>")),
        set,
        bookPage(QStringLiteral("Later"), QString(),
                 QStringLiteral("<p>") + QString(200, QLatin1Char('x')) + QStringLiteral("</p>")),
    };
    QVector<PageEntry> rows;
    for (const PageRecord& p : pages) rows << row(p);
    EditingShell::openBook(rows);
    gBook.Info.Title = kTitle;
    gBook.Path = QStringLiteral("/books/My Book.ovx");
}

void buildMap(UC_Mapper& map) {
    map.resize(600, 700);
    map.SetMetricsSource([] { return 13; }, [](const QString& s) { return 6 * int(s.size()); });
    map.BuildMap(QStringLiteral("Contents"), QString());
}

FlowChartBranch* branchOf(UC_Mapper& map, const QString& pageName, int kind) {
    for (const auto& b : map.FindNewPage(pageName, false)->Branches)
        if (b->kind == kind) return b.get();
    return nullptr;
}

QString attribute(const QString& element, const QString& name) {
    const QRegularExpression re(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name));
    return re.match(element).captured(1);
}

QStringList pageLines(const QString& xml) {
    QStringList lines;
    for (const QString& line : xml.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("<PAGE "))) lines << line;
    return lines;
}

QByteArray pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(20000)) return QByteArray();
    return process.readAllStandardOutput();
}

// Drags a page node with the mouse by a distance in pixels; its boxes come along.
void dragNode(UC_Mapper& map, const DiagramNode* node, QPoint by) {
    QWidget* port = map.FC->viewport();
    const QPoint from = map.FC->mapFromScene(node->SceneRect().center());
    const auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButton button,
                             Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), port->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(port, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
}

int pdfPages(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    if (!process.waitForFinished(20000)) return -1;
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).toInt();
}

// Whether each page of the PDF has ink between its header and its footer.
QList<bool> inkedBodies(const QString& pdf) {
    QTemporaryDir pages;
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"),
                                               QStringLiteral("-gray"), pdf, pages.filePath("p")});
    if (!process.waitForFinished(60000)) return {};
    QList<bool> inked;
    QStringList files =
        QDir(pages.path()).entryList({QStringLiteral("p*.pgm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QImage page(pages.filePath(file));
        bool ink = false;
        for (int y = page.height() / 20; y < page.height() * 19 / 20 && !ink; ++y)
            for (int x = 0; x < page.width() && !ink; ++x)
                ink = qGray(page.pixel(x, y)) < 230;
        inked << ink;
    }
    return inked;
}

// The printer dialog of the run: it answers as the author would, printing to a PDF file.
struct PdfPrinterDialog {
    QString file;
    int asked = 0;
    std::function<void()> whileAsked;
    explicit PdfPrinterDialog(const QString& pdf) : file(pdf) {
        PrnFlow::SetPrinterDialog([this](QPrinter& printer, QWidget*) {
            ++asked;
            if (whileAsked) whileAsked();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
    }
    ~PdfPrinterDialog() { PrnFlow::SetPrinterDialog({}); }
};

} // namespace

class TestMapExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(UseProgramFolder(m_programFolder));
        LanguageName = QStringLiteral("EnglishUS");
        BookManager::SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(15, 30)); });
    }

    // ---- the map XML ----

    // Left, top and width in twips as whole pixels cut toward zero; the height is not
    // written.
    void bounds_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("bounds");
        QTest::newRow("whole pixels") << 1500 << 750 << 1185 << QStringLiteral("100,50,79");
        QTest::newRow("cut, not rounded") << 29 << 14 << 1199 << QStringLiteral("1,0,79");
        QTest::newRow("toward zero") << -20 << -29 << 15 << QStringLiteral("-1,-1,1");
    }
    void bounds() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(QString, bounds);
        FlowDiagram diagram;
        DiagramNode* node = diagram.AddNode(left, top, width, 450);
        QCOMPARE(UC_Mapper::Bounds(node), bounds);
    }

    // Each page's block goes into its row, numbered as the book numbers its pages; the
    // whole map numbers them in map order and leaves the stored blocks as they were.
    void pageBlocksAndTheWholeMap() {
        openFixture();
        UC_Mapper map;
        buildMap(map);
        // A page made after the layout has no node: it is left out everywhere.
        map.FindNewPage(QStringLiteral("Ghost"), true);

        map.AttachMapperXMLToPages(nullptr);
        FlowChartPage* contents = map.FindNewPage(QStringLiteral("Contents"), false);
        FlowChartBranch* topicEntry = contents->Branches.first().get();
        const QString contentsBlock = gBook.Page(1).MapXML;
        QCOMPARE(contentsBlock,
                 QStringLiteral("<MAPPER ID=\"1\" BOUNDS=\"%1\">"
                                "  <BRANCH KIND=\"12\" NAME=\"R&amp;D &quot;best&quot;\" DEST=\"4\" BOUNDS=\"%2\"/>"
                                "  <BRANCH KIND=\"12\" NAME=\"Gone\" DEST=\"0\" BOUNDS=\"%3\"/>"
                                "  <BRANCH KIND=\"12\" NAME=\"Middle\" DEST=\"2\" BOUNDS=\"%4\"/>"
                                " </MAPPER>")
                     .arg(UC_Mapper::Bounds(contents->ChartNode),
                          UC_Mapper::Bounds(topicEntry->ChartNode),
                          UC_Mapper::Bounds(contents->Branches.at(1)->ChartNode),
                          UC_Mapper::Bounds(contents->Branches.at(2)->ChartNode)));
        QCOMPARE(attribute(gBook.Page(4).MapXML, QStringLiteral("ID")), QStringLiteral("4"));
        QVERIFY(gBook.Page(4).MapXML.startsWith(QStringLiteral("<MAPPER ID=\"4\" BOUNDS=\"")));
        QStringList stored;
        for (int r = 1; r <= gBook.PageCount(); ++r) stored << gBook.Page(r).MapXML;

        const QString xml = map.ExportTopicsXML(nullptr);
        QVERIFY(xml.startsWith(QStringLiteral("<PAGES>\r\n<PAGE ID=\"1\" NAME=\"Contents\" KIND=\"4\" "
                                              "HREF=\"contents\" BOUNDS=\"")));
        QVERIFY(xml.endsWith(QStringLiteral(" </PAGE>\r\n</PAGES>\r\n")));
        QVERIFY(!xml.contains(QStringLiteral("Ghost")));
        // Map order: Contents, then the pages it names in its entries, then the rest.
        QStringList names;
        QStringList ids;
        QStringList hrefs;
        for (const QString& line : pageLines(xml)) {
            names << attribute(line, QStringLiteral("NAME"));
            ids << attribute(line, QStringLiteral("ID"));
            hrefs << attribute(line, QStringLiteral("HREF"));
        }
        QCOMPARE(names, (QStringList{"Contents", "Later", "Nowhere", "Middle", "Set"}));
        QCOMPARE(ids, (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(hrefs, (QStringList{"contents", "p_004", "p_000", "p_002", "p_003"}));
        QCOMPARE(map.FindNewPage(QStringLiteral("Later"), false)->Tag, 2);
        QCOMPARE(map.FindNewPage(QStringLiteral("Ghost"), false)->Tag, 0);
        // Branches lead to the running numbers.
        QVERIFY(xml.contains(QStringLiteral("<BRANCH KIND=\"12\" NAME=\"R&amp;D &quot;best&quot;\" "
                                            "DEST=\"2\" BOUNDS=\"%1\"/>\r\n")
                                 .arg(UC_Mapper::Bounds(topicEntry->ChartNode))));
        QVERIFY(xml.contains(QStringLiteral("NAME=\"Middle\" DEST=\"4\"")));
        QStringList after;
        for (int r = 1; r <= gBook.PageCount(); ++r) after << gBook.Page(r).MapXML;
        QCOMPARE(after, stored);

        // The page XML carries its block before its closing tag.
        PageRecord middle = BookManager::ParsePage(gBook.Page(2).Name, gBook.Page(2).Text);
        const QString pageXml =
            FlashMX_Export::PageXML(middle, gBook.Page(2).MapXML, FlashMX_Export::JQueryPlayer);
        QVERIFY(pageXml.contains(QStringLiteral("<MAPPER ID=\"2\"")));
        QVERIFY(pageXml.indexOf(QStringLiteral("</MAPPER>")) < pageXml.lastIndexOf(QStringLiteral("</PAGE>")));
        QVERIFY(pageXml.trimmed().endsWith(QStringLiteral("</PAGE>")));
    }

    // The tip ends in "..." unless it ends in a full stop already; "&", "<" and ">" are
    // written as entities.
    void tips_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::newRow("ends in a letter") << QStringLiteral("<p>Read <b>this</b></p>")
                                          << QStringLiteral("Read this...");
        QTest::newRow("ends in a full stop") << QStringLiteral("<p>All done.</p>")
                                             << QStringLiteral("All done.");
        // The tip of a long text is cut and ends in "..." already: it gets no more dots.
        const QString longText = QStringLiteral("<p>") + QString(200, QLatin1Char('x')) + QStringLiteral("</p>");
        QTest::newRow("cut short") << longText << UC_Mapper::TipText(longText).trimmed();
        QTest::newRow("markup characters") << QStringLiteral("<p>a &lt; b &amp; c</p>")
                                           << QStringLiteral("a &lt; b &amp; c...");
    }
    void tips() {
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QVERIFY(tip.endsWith(QLatin1Char('.')));
        EditingShell::openBook({row(bookPage(QStringLiteral("Contents"), QString(), text))});
        UC_Mapper map;
        buildMap(map);
        const QString xml = map.ExportTopicsXML(nullptr);
        QVERIFY2(xml.contains(QStringLiteral("\r\n<TIP>") + tip + QStringLiteral("</TIP>\r\n")),
                 qPrintable(xml));
    }

    // The report in the book's folder of the export (the root's letter case kept) is
    // well-formed ASCII with the title escaped; the map page gets the same title and
    // draws the map, its page boxes linking to the exported pages.
    void mapReportAndItsPage() {
        openFixture();
        UC_Mapper map;
        buildMap(map);
        QTemporaryDir out;
        const QString root = out.filePath(QStringLiteral("Web Root"));
        auto log = CStatusLog::Create();
        log->Start(false, true);
        log->Message(QStringLiteral("My Book"));
        QVERIFY(ExportBatchModule::WriteMapperReport(*log, map, root, QStringLiteral("mapper.html")));
        // The "Saving" line is overwritten by the outcome.
        QVERIFY(linesIn(*log, CStatusLog::ColorPurple).contains(QStringLiteral("Saved: XML Map")));
        QVERIFY(!log->Form()->LogText().contains(QStringLiteral("Saving")));
        log->Finished(false);
        const QString folder = root + QStringLiteral("/My Book/");
        const QByteArray report = TestFiles::readBytes(folder + QStringLiteral("report-mapper.xml"));
        QVERIFY(!report.isEmpty());
        keepOutput(QStringLiteral("report-mapper.xml"), report);
        for (const char c : report) QVERIFY2(uchar(c) < 128, "the report is plain ASCII");
        QVERIFY(report.startsWith("<MAPPER>\r\n<INFO>\r\n<TITLE>R&amp;D &#8211; &#201;t&#233;</TITLE>\r\n"
                                  "</INFO>\r\n<PAGES>\r\n"));
        QVERIFY(report.endsWith("</PAGES>\r\n</MAPPER>\r\n"));
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), folder + QStringLiteral("report-mapper.xml")});
        QVERIFY(xmllint.waitForFinished(20000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

        const QByteArray html = TestFiles::readBytes(folder + QStringLiteral("mapper.html"));
        keepOutput(QStringLiteral("mapper.html"), html);
        QVERIFY(html.contains("<TITLE>R&amp;D &#8211; &#201;t&#233;</TITLE>"));
        for (const char c : html) QVERIFY(uchar(c) < 128);

        // Written again: nothing changes and the log says so.
        const QDateTime written = QFileInfo(folder + QStringLiteral("report-mapper.xml")).lastModified();
        auto again = CStatusLog::Create();
        again->Start(false, true);
        again->Message(QStringLiteral("My Book"));
        QVERIFY(ExportBatchModule::WriteMapperReport(*again, map, root, QStringLiteral("mapper.html")));
        QCOMPARE(QFileInfo(folder + QStringLiteral("report-mapper.xml")).lastModified(), written);
        QVERIFY(linesIn(*again, CStatusLog::ColorBlack).contains(QStringLiteral("Unchanged: XML Map")));
        QCOMPARE(again->LogErrCnt, 0);
        again->Finished(false);

        WebTestPage view;
        QVERIFY(load(view, QUrl::fromLocalFile(folder + QStringLiteral("mapper.html"))));
        QTRY_VERIFY_WITH_TIMEOUT(run(view, QStringLiteral("document.querySelectorAll('.page').length")).toInt() == 5,
                                 5000);
        QCOMPARE(run(view, QStringLiteral("document.title")).toString(), kTitle);
        QCOMPARE(run(view, QStringLiteral("document.getElementById('heading').textContent")).toString(),
                 kTitle);
        QVERIFY(run(view, QStringLiteral("document.querySelectorAll('.branch').length")).toInt() >= 5);
        const QStringList links =
            run(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('.page a'),"
                                     "function (a) { return a.getAttribute('href'); }).join(' ')"))
                .toString()
                .split(QLatin1Char(' '));
        QVERIFY2(links.contains(QStringLiteral("contents.htm")), qPrintable(links.join(',')));
        QVERIFY(links.contains(QStringLiteral("p_002.htm")));
        QVERIFY(run(view, QStringLiteral("document.querySelector('.branch').textContent")).toString() ==
                QStringLiteral("R&D \"best\""));
        QVERIFY2(view.errors.isEmpty(), qPrintable(view.errors.join('\n')));

        // A browser that lets no file page read the files beside it: the page offers to
        // pick the report and draws nothing by itself, without a script error of its own.
        WebTestPage strict;
        strict.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        QVERIFY(load(strict, QUrl::fromLocalFile(folder + QStringLiteral("mapper.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(
            run(strict, QStringLiteral("getComputedStyle(document.getElementById('chooser')).display"))
                .toString(),
            QStringLiteral("block"), 5000);
        QCOMPARE(run(strict, QStringLiteral("document.querySelectorAll('.page').length")).toInt(), 0);
        QCOMPARE(run(strict, QStringLiteral("document.title")).toString(), kTitle);
        for (const QString& error : std::as_const(strict.errors))
            QVERIFY2(error.contains(QStringLiteral("report-mapper.xml")), qPrintable(error));
    }

    // A folder that cannot be written is a failure, with a red line in the log.
    void anUnwritableFolderFails() {
        openFixture();
        UC_Mapper map;
        buildMap(map);
        // A file where the book's folder should be.
        QTemporaryDir blocked;
        TestFiles::writeBytes(blocked.filePath(QStringLiteral("My Book")), "not a folder");
        CStatusLog log;
        QVERIFY(!ExportBatchModule::WriteMapperReport(log, map, blocked.path(), QStringLiteral("mapper.html")));
        QVERIFY(log.LogErrCnt > 0);
    }

    // ---- colours ----

    // Screen and print keep the kind colours (print doubles the RIGHT box and its links);
    // black and white draws white boxes with grey links, the RIGHT box and its links black
    // and twice as wide. Screen colours come back without the selection's pink.
    void printColours_data() {
        QTest::addColumn<bool>("printing");
        QTest::addColumn<bool>("blackAndWhite");
        QTest::newRow("screen") << false << false;
        QTest::newRow("print") << true << false;
        QTest::newRow("black and white") << true << true;
    }
    void printColours() {
        QFETCH(bool, printing);
        QFETCH(bool, blackAndWhite);
        using MapperModule::Color;
        openFixture();
        UC_Mapper map;
        buildMap(map);
        map.FindNewPage(QStringLiteral("Ghost"), true);
        FlowChartPage* set = map.FindNewPage(QStringLiteral("Set"), false);
        map.SelectNode(set->ChartNode, false);
        QCOMPARE(set->ChartNode->FillColor(), Color(MapperModule::SelectedColor));
        FlowChartBranch* right = branchOf(map, QStringLiteral("Set"), MapKind::AnswerRight);
        FlowChartBranch* wrong = branchOf(map, QStringLiteral("Set"), MapKind::NextPage);
        QVERIFY(right && wrong);

        map.BWMode = blackAndWhite;
        map.SetPrintColors(printing);
        const int rightWidth = printing ? 2 : 1;
        const QColor white = Color(0xFFFFFF);
        QCOMPARE(set->ChartNode->FillColor(), blackAndWhite ? white : Color(set->BackgroundColor()));
        QCOMPARE(map.Selection(), set->ChartNode.data());
        QCOMPARE(right->ChartNode->LineWidth, rightWidth);
        QCOMPARE(wrong->ChartNode->LineWidth, 1);
        QCOMPARE(right->ChartNode->FillColor(), blackAndWhite ? white : Color(right->BackgroundColor()));
        QCOMPARE(wrong->ChartNode->FillColor(), blackAndWhite ? white : Color(wrong->BackgroundColor()));
        const QColor rightLink = blackAndWhite ? Color(0x0) : Color(right->LinkColor());
        const QColor wrongLink = blackAndWhite ? Color(0x808080) : Color(wrong->LinkColor());
        for (DiagramLink* link : {right->ChartNode->InLinks().first(), right->ChartNode->OutLinks().first()}) {
            QCOMPARE(link->LineWidth(), rightWidth);
            QCOMPARE(link->Color(), rightLink);
        }
        for (DiagramLink* link : {wrong->ChartNode->InLinks().first(), wrong->ChartNode->OutLinks().first()}) {
            QCOMPARE(link->LineWidth(), 1);
            QCOMPARE(link->Color(), wrongLink);
        }

        map.SetPrintColors(false);
        QCOMPARE(right->ChartNode->LineWidth, 1);
        QCOMPARE(right->ChartNode->InLinks().first()->Color(), Color(right->LinkColor()));
        QCOMPARE(wrong->ChartNode->FillColor(), Color(wrong->BackgroundColor()));
        QCOMPARE(set->ChartNode->FillColor(), Color(set->BackgroundColor()));
        QCOMPARE(map.Selection(), set->ChartNode.data());
    }

    // ---- through the Mapper menu ----

    // Print asks for the printer and prints every page of the map with the title in the
    // header and the page number in the footer, in black and white when that is on; the
    // map is back in screen colours after.
    void printFromTheMenu() {
        EditingShell shell;
        FlowChartPage* contents = startShell(shell);
        QVERIFY(contents);
        QTemporaryDir out;
        PdfPrinterDialog dialog(out.filePath(QStringLiteral("map.pdf")));
        QColor fillWhilePrinting;
        dialog.whileAsked = [&] { fillWhilePrinting = contents->ChartNode->FillColor(); };
        ORVAAuthorForm::Loaded()->mnuMapperBWMode->trigger();
        QVERIFY(Mapper::Instance()->BWMode);
        ORVAAuthorForm::Loaded()->mnuMapperPrint->trigger();
        QCOMPARE(dialog.asked, 1);
        QCOMPARE(fillWhilePrinting, QColor(Qt::white));
        QCOMPARE(contents->ChartNode->FillColor(), MapperModule::Color(contents->BackgroundColor()));
        const QByteArray pdf = TestFiles::readBytes(dialog.file);
        QVERIFY(pdf.startsWith("%PDF-"));
        keepOutput(QStringLiteral("map.pdf"), pdf);
        const QString printed = QString::fromUtf8(pdfText(dialog.file));
        QVERIFY2(printed.contains(kTitle), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("- Page 1 -")));
        QVERIFY(printed.contains(QStringLiteral("3/4/2026")));
        // The boxes' texts keep their size on the printer's page: whole, not cut short.
        for (const char* name : {"Contents", "Middle", "Later", "Set", "Next"})
            QVERIFY2(printed.contains(QLatin1String(name)), name);
        ORVAAuthorForm::Loaded()->mnuMapperBWMode->trigger();
        shell.stop();
    }

    // The preview shows the pages under its keyed caption; Cancel prints nothing, Print
    // prints and closes.
    void previewFromTheMenu() {
        EditingShell shell;
        FlowChartPage* contents = startShell(shell);
        QVERIFY(contents);
        QTemporaryDir out;
        PdfPrinterDialog dialog(out.filePath(QStringLiteral("preview.pdf")));
        QColor fillInPreview;
        int pages = 0;
        WhenModalShows<FlowChartPrintForm>([&](FlowChartPrintForm* form) {
            QCOMPARE(form->windowTitle(), LanguageOA::Text(TextKey::MapperPreviewCaption));
            QCOMPARE(form->cmdPrint->text(), LanguageOA::Text(TextKey::ButtonPrint));
            QCOMPARE(form->cmdCancel->text(), LanguageOA::Text(TextKey::ButtonCancel));
            QVERIFY(form->cmdPrint->isDefault());
            fillInPreview = contents->ChartNode->FillColor();
            QTRY_VERIFY(form->Preview->pageCount() >= 1);
            pages = form->Preview->pageCount();
            Press(form->cmdCancel);
        });
        ORVAAuthorForm::Loaded()->mnuMapperPrintPreview->trigger();
        QVERIFY(pages >= 1);
        QCOMPARE(dialog.asked, 0);
        QVERIFY(!QFile::exists(dialog.file));
        QCOMPARE(fillInPreview, MapperModule::Color(contents->BackgroundColor()));

        QVERIFY(printFromThePreview());
        QCOMPARE(dialog.asked, 1);
        QVERIFY(QString::fromUtf8(pdfText(dialog.file)).contains(QStringLiteral("- Page 1 -")));
        shell.stop();
    }

    // A print that fails is told, whether started from the menu or from the preview, and
    // the map is back in screen colours.
    void aFailedPrintIsTold() {
        WinAPI::ScriptedBoxes boxes;
        EditingShell shell;
        FlowChartPage* contents = startShell(shell);
        QVERIFY(contents);
        QTemporaryDir out;
        PdfPrinterDialog dialog(out.filePath(QStringLiteral("no such folder/map.pdf")));
        ORVAAuthorForm::Loaded()->mnuMapperPrint->trigger();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().at(0).text, LanguageOA::Text(TextKey::MapperPrintFailed));
        QVERIFY(printFromThePreview());
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(1).text, LanguageOA::Text(TextKey::MapperPrintFailed));
        QCOMPARE(contents->ChartNode->FillColor(), MapperModule::Color(contents->BackgroundColor()));
        shell.stop();
    }

    // A map too wide for a page is tiled over several, each numbered.
    void aWideMapIsTiled() {
        QVector<PageEntry> rows;
        PageRecord contents = page(QStringLiteral("Contents"), PageTypes::Topics, PageStyles::TopicsStyle);
        contents.SubtopicCount = 12;
        for (int i = 1; i <= 12; ++i) {
            const QString name = QStringLiteral("A rather long page name %1").arg(i);
            contents.Subtopics[i].Caption = name;
            contents.Subtopics[i].Link = name;
        }
        rows << row(contents);
        for (int i = 1; i <= 12; ++i)
            rows << row(bookPage(QStringLiteral("A rather long page name %1").arg(i), QString(), QString()));
        EditingShell::openBook(rows);
        gBook.Info.Title = QStringLiteral("Wide");
        UC_Mapper map;
        buildMap(map);
        QTemporaryDir out;
        PdfPrinterDialog dialog(out.filePath(QStringLiteral("wide.pdf")));
        QVERIFY(map.PrintFlowChart(false));
        const QString printed = QString::fromUtf8(pdfText(dialog.file));
        QVERIFY2(printed.contains(QStringLiteral("- Page 2 -")), qPrintable(printed));
        keepOutput(QStringLiteral("wide.pdf"), TestFiles::readBytes(dialog.file));
    }

    // Copy map puts the whole drawing on the clipboard as a picture and as SVG, drawn in
    // print colours, and leaves the map in screen colours.
    void copyFromTheMenu() {
        EditingShell shell;
        FlowChartPage* contents = startShell(shell);
        QVERIFY(contents);
        UC_Mapper* map = Mapper::Instance();
        map->SelectNode(contents->ChartNode, false);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        ORVAAuthorForm::Loaded()->mnuMapperCopy->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(!data->hasText());
        QVERIFY(data->hasImage());
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        QVERIFY(picture.width() > 100 && picture.height() > 50);
        // The selected page is drawn in its kind colour, not pink.
        const QRectF node = contents->ChartNode->SceneRect();
        const QRectF drawing = map->FC->scene()->itemsBoundingRect().adjusted(-4, -4, 4, 4);
        const QPoint inside = (node.topLeft() - drawing.topLeft() + QPointF(3, 3)).toPoint();
        QCOMPARE(picture.pixelColor(inside), MapperModule::Color(contents->BackgroundColor()));
        const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
        keepOutput(QStringLiteral("map.svg"), svg);
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("</svg>"));
        QCOMPARE(contents->ChartNode->FillColor(),
                 MapperModule::Color(contents->BackgroundColor()));
        shell.stop();
    }

    // A page dragged far below and to the right leaves pieces of the tiling with nothing on
    // them: those are not printed, and every page printed shows part of the map.
    void printLeavesOutEmptyPages() {
        openFixture();
        UC_Mapper map;
        buildMap(map);
        map.show();
        FlowChartPage* later = map.FindNewPage(QStringLiteral("Later"), false);
        dragNode(map, later->ChartNode, QPoint(4000, 4000));
        QPrinter sized(QPrinter::HighResolution);
        sized.setOutputFormat(QPrinter::PdfFormat);
        PrnFlow tiling;
        tiling.hWndFlow = map.FC;
        const QSize grid = tiling.PageGrid(&sized);
        QVERIFY(grid.width() > 2 && grid.height() > 1);

        QTemporaryDir out;
        PdfPrinterDialog dialog(out.filePath(QStringLiteral("spread.pdf")));
        QVERIFY(map.PrintFlowChart(false));
        keepOutput(QStringLiteral("spread.pdf"), TestFiles::readBytes(dialog.file));
        const int pages = pdfPages(dialog.file);
        QVERIFY2(pages >= 2 && pages < grid.width() * grid.height(),
                 qPrintable(QString::number(pages)));
        QCOMPARE(inkedBodies(dialog.file), QList<bool>(pages, true));
    }

    // A drawing spread far beyond what a clipboard takes is copied scaled down, and the
    // author is told by how much; with no map drawn nothing is copied and the author is
    // told so.
    void copyMapBoundsThePicture() {
        EditingShell shell;
        FlowChartPage* contents = startShell(shell);
        QVERIFY(contents);
        UC_Mapper* map = Mapper::Instance();
        dragNode(*map, map->FindNewPage(QStringLiteral("Later"), false)->ChartNode,
                 QPoint(30000, 30000));
        const QSizeF drawing = map->FC->DrawingRect().size();
        QVERIFY(drawing.width() > 30000 && drawing.height() > 30000);
        {
            WinAPI::ScriptedBoxes boxes;
            ORVAAuthorForm::Loaded()->mnuMapperCopy->trigger();
            const QImage picture =
                qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
            QVERIFY(!picture.isNull());
            QVERIFY(picture.width() <= 8192 && picture.height() <= 8192);
            QVERIFY(double(picture.width()) * picture.height() <= 24e6);
            const double scale = picture.width() / drawing.width();
            QVERIFY(scale > 0.1);
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().text,
                     Strings::PrintF(LanguageOA::Text(TextKey::MapperCopyScaled),
                                     QString::number(std::lrint(scale * 100))));
        }
        ShellHooks::SetMapperBuilt(false);
        QGuiApplication::clipboard()->setText(QStringLiteral("old"));
        {
            WinAPI::ScriptedBoxes boxes;
            ORVAAuthorForm::Loaded()->mnuMapperCopy->trigger();
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().text, LanguageOA::Text(TextKey::MapperCopyEmpty));
        }
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("old"));
        shell.stop();
    }

    void cleanupTestCase() {
        BookManager::SetClock({});
        TypeDefsModule::ClearBookRecord(gBook);
    }

private:
    // Opens the preview from the Mapper menu and presses Print; answers whether the
    // window closed.
    static bool printFromThePreview() {
        bool closed = false;
        WhenModalShows<FlowChartPrintForm>([&](FlowChartPrintForm* form) {
            Press(form->cmdPrint);
            closed = !form->isVisible();
        });
        ORVAAuthorForm::Loaded()->mnuMapperPrintPreview->trigger();
        return closed;
    }

    // The main window with the map installed and built for the fixture book; answers the
    // map page of Contents.
    FlowChartPage* startShell(EditingShell& shell) {
        shell.startWithPageEditors();
        Mapper::InstallHooks();
        openFixture();
        UC_Mapper* map = Mapper::Instance();
        map->SetMetricsSource([] { return 13; }, [](const QString& s) { return 6 * int(s.size()); });
        ShellHooks::SetMapperBuilt(false);
        ShellHooks::BuildChart();
        return map->Built() ? map->FindNewPage(QStringLiteral("Contents"), false) : nullptr;
    }

    QTemporaryDir m_programFolder;
};

QTEST_MAIN(TestMapExport)
#include "tst_mapexport.moc"
