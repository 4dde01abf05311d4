// The map as XML: the block of each page kept in the page table, and the whole map as one
// document with the pages numbered in map order.
#include "map/UC_Mapper.h"

#include "book/BookManager.h"
#include "book/TypeDefsModule.h"
#include "export/BookManagerExportHTML.h"
#include "foundation/Strings.h"
#include "foundation/XMLModule.h"
#include "map/FlowDiagram.h"

namespace {

const QLatin1String kCrLf("\r\n");

QString attributes(const QStringList& pairs) {
    return XMLModule::XMLAttributes(pairs, true);
}

} // namespace

QString UC_Mapper::BoundsText(int leftTwips, int topTwips, int widthTwips) {
    // A pixel is 15 twips; the factor is the single-precision fifteenth, and each value
    // is cut toward zero.
    const auto pixels = [](int twips) {
        return QString::number(static_cast<int>(static_cast<float>(twips) * 0.06666667f));
    };
    return pixels(leftTwips) + QLatin1Char(',') + pixels(topTwips) + QLatin1Char(',') +
           pixels(widthTwips);
}

QString UC_Mapper::Bounds(const DiagramNode* node) {
    if (!node) return QString();
    return BoundsText(node->Left(), node->Top(), node->Width());
}

QString UC_Mapper::branchLines(const FlowChartPage* page, const QString& lineEnd) const {
    QString lines;
    for (const auto& branch : page->Branches) {
        // A box that is not on the map has no place to give.
        if (!branch->ChartNode) continue;
        const QString destination =
            branch->DstPage ? QString::number(branch->DstPage->Tag) : QString();
        lines += QStringLiteral("  <BRANCH") +
                 attributes({QStringLiteral("KIND"), QString::number(branch->kind),
                             QStringLiteral("NAME"), branch->Caption, QStringLiteral("DEST"),
                             destination, QStringLiteral("BOUNDS"), Bounds(branch->ChartNode)}) +
                 QStringLiteral("/>") + lineEnd;
    }
    return lines;
}

QString UC_Mapper::MapperBlock(const FlowChartPage* page) const {
    if (!page || !page->ChartNode) return QString();
    return QStringLiteral("<MAPPER") +
           attributes({QStringLiteral("ID"), QString::number(page->Tag), QStringLiteral("BOUNDS"),
                       Bounds(page->ChartNode)}) +
           QLatin1Char('>') + branchLines(page, QString()) + QStringLiteral(" </MAPPER>");
}

void UC_Mapper::AttachMapperXMLToPages(CStatusLog*) {
    const QVector<FlowChartPage*> pages = MapPages();
    for (FlowChartPage* page : pages) page->Tag = BookManager::FindPage(gBook, page->Name);
    for (FlowChartPage* page : pages) {
        // A map page that names no book page has nowhere to keep its block, and one
        // without a node has no place on the map.
        if (!gBook.HasPage(page->Tag) || !page->ChartNode) continue;
        gBook.Page(page->Tag).MapXML = MapperBlock(page);
    }
}

QString UC_Mapper::ExportTopicsXML(CStatusLog*) {
    const QVector<FlowChartPage*> pages = MapPages();
    // Only pages drawn on the map are written, so only they are numbered; a branch to a
    // page without a node leads to number 0, as one to a name that is no page.
    int number = 0;
    for (FlowChartPage* page : pages) page->Tag = page->ChartNode ? ++number : 0;

    BookManagerExportHTML::PageIndexScope index;
    QString xml = QStringLiteral("<PAGES>") + kCrLf;
    for (const FlowChartPage* page : pages) {
        if (!page->ChartNode) continue;
        // The blanks the page text's paragraphs leave at the ends count for nothing.
        QString tip = page->ToolTip.trimmed();
        if (!tip.endsWith(QLatin1Char('.'))) tip += QStringLiteral("...");
        xml += QStringLiteral("<PAGE") +
               attributes({QStringLiteral("ID"), QString::number(page->Tag),
                           QStringLiteral("NAME"), page->Name, QStringLiteral("KIND"),
                           QString::number(page->kind), QStringLiteral("HREF"),
                           BookManagerExportHTML::PageFileID(page->Name),
                           QStringLiteral("BOUNDS"), Bounds(page->ChartNode)}) +
               QLatin1Char('>') + kCrLf;
        xml += QStringLiteral("<TIP>") + Strings::EscapeHTMLText(tip) + QStringLiteral("</TIP>") +
               kCrLf;
        xml += branchLines(page, kCrLf);
        xml += QStringLiteral(" </PAGE>") + kCrLf;
    }
    return xml + QStringLiteral("</PAGES>") + kCrLf;
}
