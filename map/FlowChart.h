// The lesson map's model: the node kinds, a map page per page name with its branch boxes,
// the spanning tree the layout hangs the pages on, and the kind colours.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

#include "map/FlowDiagram.h"

// The kind of a map node, kept as the node's tag (and written into the map XML).
namespace MapKind {
constexpr int Unknown = 0;     // a destination that names no page; a pop-up without a grade
constexpr int Title = 1;
constexpr int Page = 3;
constexpr int Topics = 4;
constexpr int PopupInfo = 5;
constexpr int PopupRight = 6;
constexpr int PopupWrong = 7;
constexpr int PopupMaybe = 8;
constexpr int NextPage = 11;
constexpr int TopicEntry = 12;
constexpr int Answer = 13;     // an answer without RIGHT, WRONG or MAYBE; the short answer's catch-all
constexpr int AnswerRight = 14;
constexpr int AnswerWrong = 15;
constexpr int AnswerMaybe = 16;
constexpr int Hints = 17;
constexpr int Links = 18;
} // namespace MapKind

class FlowChartPage;

class FlowChartBranch : public std::enable_shared_from_this<FlowChartBranch> {
public:
    QPointer<DiagramNode> ChartNode;
    QString ID;
    QString Caption;
    QString ToolTip;
    // Where the branch leads (the page itself when it names nothing); none for the links box.
    FlowChartPage* DstPage = nullptr;
    FlowChartPage* SrcPage = nullptr;
    int kind = 0;
    std::optional<QStringList> Hyperlinks;

    qint32 BackgroundColor() const;
    qint32 LinkColor() const;
};

class FlowChartPage : public std::enable_shared_from_this<FlowChartPage> {
public:
    explicit FlowChartPage(const QString& name) : Name(name) {}

    QPointer<DiagramNode> ChartNode;
    QString Name;
    QVector<std::shared_ptr<FlowChartBranch>> Branches;
    bool Marked = false;
    int kind = 0;
    int WidthInNodes = 1;
    int Tag = 0;
    FlowChartPage* Boss = nullptr;
    QString ToolTip;

    // Drops the branches and the tree parent.
    void ForgetReferences();
    qint32 BackgroundColor() const;
    bool IsTopic() const;
    bool IsPopup() const;
    std::shared_ptr<FlowChartBranch> AddBranch(const QString& id, const QString& caption,
                                               const QString& toolTipText,
                                               FlowChartPage* destination, int branchType,
                                               const std::optional<QStringList>& hyperlinks);
};

// A node of the spanning tree: the page and the pages it claims, in claim order.
class FlowChartPageGraph {
public:
    explicit FlowChartPageGraph(FlowChartPage* page) : SrcPage(page) {}
    ~FlowChartPageGraph();
    FlowChartPageGraph(const FlowChartPageGraph&) = delete;
    FlowChartPageGraph& operator=(const FlowChartPageGraph&) = delete;
    FlowChartPage* SrcPage;
    std::vector<std::unique_ptr<FlowChartPageGraph>> Children;

    // Claims every unmarked destination of the page's branches, then explores them depth
    // first; sets Boss and WidthInNodes. The first claim wins.
    void DirectedGraphBuild();

private:
    // Marks the page and makes a child of each unmarked destination.
    void claimDestinations();
};

namespace MapperModule {

int PageKindFromType(const QString& type, const QString& style);
int BranchKindFromGrade(const QString& grade);
// The node's tag as a number; 0 without a node or with a tag that is not a number.
int NodeKind(const DiagramNode* node);
bool IsPageNode(const DiagramNode* node);
bool IsBranchNode(const DiagramNode* node);
// Colour longs (blue, green, red) of a node's fill and of the link leaving a box.
qint32 KindBackColor(int kind);
qint32 KindLinkColor(int kind);
// The fill of the selected page node.
constexpr qint32 SelectedColor = 0xFF88FF;
// A colour long as a colour (the one conversion the program has).
QColor Color(qint32 bgr);

} // namespace MapperModule
