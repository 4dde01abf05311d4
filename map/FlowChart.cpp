// The lesson map's model and its kind colours.
#include "map/FlowChart.h"

#include "book/TypeDefsModule.h"
#include "foundation/Colors.h"
#include "map/FlowDiagram.h"

qint32 FlowChartBranch::BackgroundColor() const {
    return MapperModule::KindBackColor(kind);
}

qint32 FlowChartBranch::LinkColor() const {
    return MapperModule::KindLinkColor(kind);
}

void FlowChartPage::ForgetReferences() {
    // A branch points at its pages and Boss at its parent by raw pointer, so after this the page
    // no longer refers to others. Marked and WidthInNodes keep their values.
    Branches.clear();
    Boss = nullptr;
}

qint32 FlowChartPage::BackgroundColor() const {
    return MapperModule::KindBackColor(kind);
}

bool FlowChartPage::IsTopic() const {
    return kind == MapKind::Topics;
}

bool FlowChartPage::IsPopup() const {
    // Relies on the pop-up kinds being consecutive, 5 to 8. A pop-up without a grade has kind
    // Unknown (0) and so answers false.
    return kind >= MapKind::PopupInfo && kind <= MapKind::PopupMaybe;
}

std::shared_ptr<FlowChartBranch>
FlowChartPage::AddBranch(const QString& id, const QString& caption, const QString& toolTipText,
                         FlowChartPage* destination, int branchType,
                         const std::optional<QStringList>& hyperlinks) {
    // The page shares ownership of the branch with the caller, while both ends stay raw pointers;
    // a null destination is allowed.
    auto branch = std::make_shared<FlowChartBranch>();
    branch->ID = id;
    branch->Caption = caption;
    branch->ToolTip = toolTipText;
    branch->SrcPage = this;
    branch->DstPage = destination;
    branch->kind = branchType;
    branch->Hyperlinks = hyperlinks;
    Branches.append(branch);
    return branch;
}

FlowChartPageGraph::~FlowChartPageGraph() {
    // A long chain of pages is a deep tree: it is taken apart level by level, not by the
    // children's own destructors in turn.
    std::vector<std::unique_ptr<FlowChartPageGraph>> pending = std::move(Children);
    // The graph taken from the back hands its children to the list and is destroyed at the end of
    // the turn with none left, so destructors never nest deeper than one level.
    while (!pending.empty()) {
        std::unique_ptr<FlowChartPageGraph> graph = std::move(pending.back());
        pending.pop_back();
        for (auto& child : graph->Children) pending.push_back(std::move(child));
        graph->Children.clear();
    }
}

void FlowChartPageGraph::claimDestinations() {
    // A page is marked when it is claimed, not when it is explored: two branches to one page make
    // one child, and a branch back to its own page makes none.
    SrcPage->Marked = true;
    for (const auto& branch : std::as_const(SrcPage->Branches)) {
        FlowChartPage* destination = branch->DstPage;
        if (!destination || destination->Marked) continue;
        destination->Marked = true;
        Children.push_back(std::make_unique<FlowChartPageGraph>(destination));
    }
    // Starts the sum that DirectedGraphBuild fills with the children's widths.
    SrcPage->WidthInNodes = 0;
}

void FlowChartPageGraph::DirectedGraphBuild() {
    // Depth first with a stack of its own (a book may chain thousands of pages): a page
    // claims all its destinations before the first of them is explored.
    struct Step {
        FlowChartPageGraph* graph;
        // Index of the child to explore next; it moves on once that child's whole subtree is done.
        size_t next;
    };
    std::vector<Step> stack;
    claimDestinations();
    stack.push_back({this, 0});
    while (!stack.empty()) {
        FlowChartPageGraph* graph = stack.back().graph;
        const size_t next = stack.back().next;
        if (next < graph->Children.size()) {
            FlowChartPageGraph* child = graph->Children[next].get();
            child->SrcPage->Boss = graph->SrcPage;
            child->claimDestinations();
            stack.push_back({child, 0});
            continue;
        }
        // A leaf is one node wide, any other page as wide as its children together: two leaves and
        // a child with three leaves give 1 + 1 + 3 = 5.
        if (graph->Children.empty()) graph->SrcPage->WidthInNodes = 1;
        stack.pop_back();
        if (stack.empty()) break;
        stack.back().graph->SrcPage->WidthInNodes += graph->SrcPage->WidthInNodes;
        ++stack.back().next;
    }
}

namespace MapperModule {

int PageKindFromType(const QString& type, const QString& style) {
    // The style counts for pop-ups alone; any type besides Topics and PopupPage is a plain page.
    if (type == PageTypes::Topics) return MapKind::Topics;
    if (type != PageTypes::PopupPage) return MapKind::Page;
    if (style == Grades::Info) return MapKind::PopupInfo;
    if (style == Grades::Right) return MapKind::PopupRight;
    if (style == Grades::Wrong) return MapKind::PopupWrong;
    if (style == Grades::Maybe) return MapKind::PopupMaybe;
    return MapKind::Unknown;
}

int BranchKindFromGrade(const QString& grade) {
    if (grade == Grades::Right) return MapKind::AnswerRight;
    if (grade == Grades::Wrong) return MapKind::AnswerWrong;
    if (grade == Grades::Maybe) return MapKind::AnswerMaybe;
    return MapKind::Answer;
}

int NodeKind(const DiagramNode* node) {
    if (!node) return 0;
    bool ok = false;
    // " 13 " gives 13, but "13a" gives 0, the same as MapKind::Unknown.
    const int kind = node->Tag.trimmed().toInt(&ok);
    return ok ? kind : 0;
}

bool IsPageNode(const DiagramNode* node) {
    const int kind = NodeKind(node);
    // Takes in Page (3) to PopupMaybe (8); the title (1) and unknown destinations (0) are not page
    // nodes.
    return kind >= 3 && kind <= 10;
}

bool IsBranchNode(const DiagramNode* node) {
    const int kind = NodeKind(node);
    return kind >= 11 && kind <= 18;
}

qint32 KindBackColor(int kind) {
    // Blue is the high byte and red the low one, so 0x8888F0 for the wrong kinds 7 and 15 is a
    // light red. A graded pop-up shares its fill with the answer of the same grade.
    switch (kind) {
    case 5: return 0xF0BBBB;
    case 6:
    case 14: return 0x88F088;
    case 7:
    case 15: return 0x8888F0;
    case 8:
    case 16: return 0x88F0F0;
    case 11:
    case 12: return 0xE0E0E0;
    case 13: return 0xF08888;
    case 17: return 0xF0F088;
    case 18: return 0xF0AAAA;
    default: return 0xF0F0F0;
    }
}

qint32 KindLinkColor(int kind) {
    // Boxes below 13, such as NextPage and TopicEntry, get the dark grey default.
    switch (kind) {
    case 13: return 0xF04444;
    case 14: return 0x44F044;
    case 15: return 0x4444F0;
    case 16: return 0x44F0F0;
    case 17: return 0xF0F044;
    case 18: return 0xF0F000;
    default: return 0x404040;
    }
}

QColor Color(qint32 bgr) {
    return Colors::ToQColor(bgr);
}

} // namespace MapperModule
