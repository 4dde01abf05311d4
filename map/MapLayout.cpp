// Placing the lesson map on the diagram: cell metrics from the font, the title, the pop-up
// column, the tree of pages reached from the start page, the column of pages nothing
// reaches, and under each page its row of branch boxes linked to where they lead.
#include "map/UC_Mapper.h"

#include "book/BookTexts.h"
#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "map/FlowDiagram.h"
#include "richtext/HtmlFragment.h"
#include "uitext/LanguageOA.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <climits>
#include <cmath>

namespace {

// Lays out the map in one pass: BuildBestGuessFlowChart takes the cell sizes from ComputeMetrics,
// gives the pages their nodes group by group, and only then lets LayoutBranchBoxes hang the boxes
// and draw their links. Positions are worked out in whole pixels and become twips on their way
// into the diagram. The steps share m_m, which must be filled before LayoutTree or
// LayoutBranchBoxes runs, and the Marked flag, without which a page gets no boxes.
// LayoutBranchBoxes removes a page's earlier boxes first, so it can run again for a single page.
constexpr int kTwips = WinAPI::TwipsPerPixel;

// The nearest whole number, a half going to the even one.
int whole(double value) {
    return static_cast<int>(std::lrint(value));
}

// A link address as the page text holds it, with its character references decoded.
QString HtmlDecodedLink(const QString& address) {
    return HtmlFragment::DecodeEntities(address);
}

} // namespace

void UC_Mapper::SetMetricsSource(std::function<int()> textHeight,
                                 std::function<int(const QString&)> textWidth) {
    m_textHeight = std::move(textHeight);
    m_textWidth = std::move(textWidth);
}

int UC_Mapper::textHeightPx() {
    return m_textHeight ? m_textHeight() : QFontMetrics(font()).height();
}

int UC_Mapper::textWidthPx(const QString& text) {
    return m_textWidth ? m_textWidth(text) : QFontMetrics(font()).horizontalAdvance(text);
}

// Works in pixels except for textHeightTwips. With a text height of 13 and a sample label 60 wide,
// a cell is 66 by 28, a box 15 high, gapW 66 and gapH 55, and x1, x2 and x3 are 33, 165 and 297.
// The result also stays in m_m for the later steps.
UC_Mapper::Metrics UC_Mapper::ComputeMetrics() {
    Metrics m;
    const int heightPx = textHeightPx();
    m.textHeightTwips = heightPx * kTwips;
    m.cellW = textWidthPx(LanguageOA::Text(TextKey::MapperSampleLabel)) + 6;
    m.cellH = 2 * heightPx + 2;
    m.boxH = heightPx + 2;
    m.gapW = m.cellW;
    m.gapH = m.boxH + 40;
    m.y0 = m.cellH;
    m.x1 = whole(m.cellW / 2.0);
    m.x2 = m.x1 + m.cellW + m.gapW;
    m.x3 = m.x1 + 2 * m.gapW + 2 * m.cellW;
    m_m = m;
    return m;
}

int UC_Mapper::BoxWidth(const QString& caption) {
    return std::max(16, textWidthPx(caption) + 8);
}

// Takes pixels and hands the diagram twips. A node's own measures come back in twips and need
// TwipsToWholePixels before they are mixed with the layout's numbers.
DiagramNode* UC_Mapper::AddNode(int left, int top, int width, int height) {
    return FC->AddNode(left * kTwips, top * kTwips, width * kTwips, height * kTwips);
}

// Ties the two together in both directions: the page keeps the node, and the node carries the
// number RegisterObject gave for the page. shared_from_this needs a page that a shared pointer
// already holds.
void UC_Mapper::SetupPageNode(FlowChartPage* page, DiagramNode* node) {
    page->ChartNode = node;
    node->Tag = QString::number(page->kind);
    node->UserNumber = RegisterObject(page->shared_from_this());
    node->Key = QStringLiteral("KeyName") + page->Name;
    node->Setting = 11;
    node->SetFillColor(MapperModule::Color(page->BackgroundColor()));
    // The sign is doubled in a copy because replace works in place: the node's text becomes "Q&&A"
    // while Name and Key keep "Q&A".
    QString shown = page->Name;
    node->SetText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    node->SetShape(DiagramNode::ShapePage);
    node->setToolTip(page->ToolTip);
}

DiagramNode* UC_Mapper::AddBoxNode(FlowChartBranch* branch, int left, int top, int width,
                                   int height) {
    DiagramNode* node = AddNode(left, top, width, height);
    node->Tag = QString::number(branch->kind);
    node->UserNumber = RegisterObject(branch->shared_from_this());
    QString shown = branch->Caption;
    node->SetText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    node->SetFillColor(MapperModule::Color(branch->BackgroundColor()));
    node->setToolTip(branch->ToolTip);
    branch->ChartNode = node;
    return node;
}

DiagramNode* UC_Mapper::AddTitleNode(const QString& text, int left, int top, int width,
                                     int height) {
    DiagramNode* node = AddNode(left, top, width, height);
    node->Tag = QString::number(MapKind::Title);
    QString shown = text;
    node->SetText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    node->SetShape(DiagramNode::ShapeTitle);
    m_title = node;
    return node;
}

void UC_Mapper::BuildBestGuessFlowChart(FlowChartPage* startPage) {
    FC->setVisible(false);
    // Makes the diagram visible again on every way out, an exception included.
    struct ShowAgain {
        FlowDiagram* fc;
        ~ShowAgain() { fc->setVisible(true); }
    } showAgain{FC};

    const Metrics m = ComputeMetrics();
    FC->SetGridSpacing(whole(m.cellW / 2.0) * kTwips, m.cellH * kTwips);

    const QString citation = BookManager::BookCitation(gBook.Info);
    AddTitleNode(citation, m.x2, 2, std::max(0, textWidthPx(citation) + 10), 15);

    // Marks from an earlier layout must go first, or the loops below would pass those pages over
    // and give them no new node.
    for (const auto& page : std::as_const(m_pages)) page->Marked = false;

    // Pop-up pages, in a column of their own.
    int y = m.y0 + m.cellH;
    for (const auto& page : std::as_const(m_pages)) {
        if (page->Marked || !page->IsPopup()) continue;
        SetupPageNode(page.get(), AddNode(m.x1, y, m.cellW, m.cellH));
        // A pop-up with branches reserves two more box heights for its boxes: with a gapH of 55
        // and a boxH of 15 the next one starts 85 pixels lower instead of 55.
        y += page->Branches.isEmpty() ? m.gapH : m.gapH + 2 * m.boxH;
        page->Marked = true;
    }

    // The tree of pages reached from the start page.
    if (startPage) {
        FlowChartPageGraph root(startPage);
        root.DirectedGraphBuild();
        LayoutTree(m.x3, m.y0, &root);
        if (startPage->ChartNode) {
            // The start page moves from above its subtree to the right side of the view. With x3
            // at 297, cells and gaps of 66 and a view 1000 wide, it goes to max(429, 868) = 868.
            // Its boxes follow, since they are placed later from the node's new position.
            const int left = std::max(m.x3 + m.cellW + m.gapW,
                                      FC->viewport()->width() - (m.cellW + m.gapW));
            startPage->ChartNode->SetLeft(left * kTwips);
        }
    }

    // Pages nothing reaches.
    y = std::max(m.y0, FC->viewport()->height() - m.cellH - m.gapH);
    for (const auto& page : std::as_const(m_pages)) {
        if (page->IsPopup() || page->Marked) continue;
        SetupPageNode(page.get(), AddNode(m.x2, y, m.cellW, m.cellH));
        y += m.cellH + m.gapH;
        page->Marked = true;
    }

    // Boxes come last because their links need the nodes of the destination pages, whichever group
    // those were placed in.
    for (const auto& page : std::as_const(m_pages)) LayoutBranchBoxes(page.get());
    ApplyShowAllLinks();
    FC->Redraw();
}

void UC_Mapper::LayoutTree(int x, int y, FlowChartPageGraph* graph) {
    // Each page centred over the columns of its subtree, the subtrees side by side one
    // row lower; a page's node is added after its subtree's. The walk keeps its own stack,
    // so a chain of thousands of pages lays out as well as a short one.
    const Metrics& m = m_m;
    // One page on the path from the root to the current page. x moves right as children are handed
    // out, while left is fixed on entry.
    struct Step {
        FlowChartPageGraph* graph;
        int x;    // the left of the next child's columns
        int y;
        int left; // the page's own node
        size_t next;
    };
    const auto step = [&m](FlowChartPageGraph* g, int gx, int gy) {
        // With cells and gaps of 66, a page two columns wide at gx 297 gets 297 + 132 - 33 = 396.
        // Its two one-column children start at 297 and 429 and get 330 and 462, so the page stands
        // midway between them.
        const int left =
            whole(gx + g->SrcPage->WidthInNodes * (m.cellW + m.gapW) / 2.0 - m.cellW / 2.0);
        return Step{g, gx, gy, left, 0};
    };
    std::vector<Step> stack{step(graph, x, y)};
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next < top.graph->Children.size()) {
            FlowChartPageGraph* child = top.graph->Children[top.next++].get();
            // The child's place is read before top.x moves on to the next child. top must not be
            // used after push_back, which may move the stack's elements and leave the reference
            // dangling.
            const int childX = top.x;
            const int childY = top.y + m.cellH + m.gapH;
            top.x += child->SrcPage->WidthInNodes * (m.cellW + m.gapW);
            stack.push_back(step(child, childX, childY));
            continue;
        }
        SetupPageNode(top.graph->SrcPage, AddNode(top.left, top.y, m.cellW, m.cellH));
        stack.pop_back();
    }
}

void UC_Mapper::LayoutBranchBoxes(FlowChartPage* page) {
    if (!page) return;
    DiagramNode* pageNode = page->ChartNode;
    if (pageNode && !pageNode->OutLinks().isEmpty()) {
        // Only the page's old boxes and their links go, whatever else was selected; a
        // link that now ends elsewhere goes alone.
        FC->ClearSelection();
        for (DiagramLink* link : pageNode->OutLinks()) {
            FC->SelectedLinks().append(link);
            if (IsBoxOf(page, link->Destination())) FC->SelectedNodes().append(link->Destination());
        }
        if (m_pressed && FC->SelectedNodes().contains(m_pressed.data())) m_pressed = nullptr;
        FC->DeleteSelection();
    }
    // This test stands after the removal, so a page that has lost its last branch still gets rid
    // of its old boxes.
    if (!pageNode || page->Branches.isEmpty() || !page->Marked) return;
    const Metrics& m = m_m;

    QVector<int> widths;
    int rowWidth = 0;
    for (const auto& branch : std::as_const(page->Branches)) {
        widths.append(BoxWidth(branch->Caption));
        rowWidth += widths.last();
    }
    rowWidth += 10 * (int(page->Branches.size()) - 1);
    const int available = page->WidthInNodes * (m.cellW + m.gapW);
    const int pageLeft = TwipsToWholePixels(pageNode->Left());
    const int pageWidth = TwipsToWholePixels(pageNode->Width());
    const int pageBottom = TwipsToWholePixels(pageNode->Top() + pageNode->Height());
    int x;
    int gap;
    int wrapStart;
    int rightLimit;
    // The row stays whole if it is narrower than the page's own columns. Boxes 40 and 50 wide need
    // 100 with their gap; under a page at 330 that is 66 wide, with 132 available, they start at
    // 363 - 50 = 313. INT_MAX as the limit means no second line.
    if (rowWidth < available) {
        x = std::max(m.x1, whole(pageLeft + pageWidth / 2.0 - rowWidth / 2.0));
        gap = 10;
        wrapStart = x;
        rightLimit = INT_MAX;
    } else {
        // A wider row starts at the left edge of the page's columns, 363 - 66 = 297 for the same
        // page, with gaps of 1. A box that would start beyond 297 + 132 = 429 begins a new line at
        // 297.
        wrapStart = std::max(0, whole(pageLeft + pageWidth / 2.0 - available / 2.0));
        x = wrapStart;
        gap = 1;
        rightLimit = wrapStart + available;
    }
    int y = pageBottom + 20;
    for (int i = 0; i < page->Branches.size(); ++i) {
        FlowChartBranch* branch = page->Branches.at(i).get();
        DiagramNode* box = AddBoxNode(branch, x, y, widths.at(i), m.boxH);
        int nextX = x + widths.at(i) + gap;
        if (nextX > rightLimit) {
            nextX = wrapStart;
            y += m.boxH + 1;
        }
        if (DiagramLink* link = pageNode->AddLinkTo(box)) {
            link->SetColor(MapperModule::Color(branch->LinkColor()));
            link->LineStyle = 1;
            link->Follow = true;
        }
        // nextX and y already hold the place of the next box, wrapped if need be, and the corners
        // of this box's bent links are measured from there.
        LinkBoxToPage(branch, box, branch->DstPage, branch->LinkColor(), nextX, y);
        if (branch->Hyperlinks)
            for (const QString& address : *branch->Hyperlinks) {
                // Links are written as markup: "Q&amp;A" names the page "Q&A".
                FlowChartPage* target = FindNewPage(HtmlDecodedLink(address), false);
                LinkBoxToPage(branch, box, target, MapperModule::KindLinkColor(MapKind::Links),
                              nextX, y);
            }
        x = nextX;
    }
}

bool UC_Mapper::IsBoxOf(const FlowChartPage* page, const DiagramNode* node) const {
    const FlowChartBranch* branch = BranchOfNode(node);
    return branch && branch->SrcPage == page;
}

void UC_Mapper::LinkBoxToPage(FlowChartBranch* branch, DiagramNode* box, FlowChartPage* destination,
                              qint32 color, int rx, int ry) {
    if (!destination || !box) return;
    DiagramLink* link = box->AddLinkTo(destination->ChartNode);
    if (!link) return;
    link->SetColor(MapperModule::Color(color));
    link->LineStyle = 1;
    if (destination == branch->SrcPage) return;
    const int destinationTop = TwipsToWholePixels(destination->ChartNode->Top());
    const int boxTop = TwipsToWholePixels(box->Top());
    // From a box with its top at 100, a page whose top lies between 100 and 200 is linked without
    // extra points. One higher up or further down is reached through two corners 100 pixels right
    // of rx, the first level with ry and the second with the page's top.
    if (destinationTop < boxTop || destinationTop > boxTop + 100) {
        link->AddPoint((rx + 100) * kTwips, ry * kTwips);
        link->AddPoint((rx + 100) * kTwips, destinationTop * kTwips);
    }
}

// Sets the links hidden or shown in both directions, so it can run again after the preference
// changes. Links to kinds outside the range from Topics to PopupMaybe keep the state they have.
void UC_Mapper::ApplyShowAllLinks() {
    const bool show = gPrefs.MapperShowAllLinks;
    for (DiagramNode* node : FC->Nodes()) {
        if (!MapperModule::IsBranchNode(node) || MapperModule::NodeKind(node) == MapKind::TopicEntry)
            continue;
        for (DiagramLink* link : node->OutLinks()) {
            const int kind = MapperModule::NodeKind(link->Destination());
            const bool toTopicsOrPopup = kind >= MapKind::Topics && kind <= MapKind::PopupMaybe;
            if (toTopicsOrPopup) link->SetHidden(!show);
        }
    }
}
