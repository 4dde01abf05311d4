// The lesson map control: the open book drawn as a flowchart of its pages and the ways out
// of each (branch boxes), built from the book, laid out as a tree, kept current after
// edits, and a way through the book (a node opens its page, a box its editor tab and item).
#pragma once

#include "map/FlowChart.h"
#include "uitext/TextKeys.h"
#include "uitext/TranslateSelf.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class DiagramLink;
class DiagramNode;
class FlowDiagram;
class CStatusLog;
class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;

// The balloon: a rounded shape with an optional close button.
class BalloonControl : public QWidget {
    Q_OBJECT
public:
    explicit BalloonControl(QWidget* parent = nullptr);
    QColor BackColor() const { return m_back; }
    void SetBackColor(const QColor& color);
    bool CanClose() const { return m_canClose; }
    void SetCanClose(bool canClose);
    QToolButton* CloseButton() const { return m_close; }

signals:
    void CloseBalloon();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor m_back = QColor(255, 255, 225);
    bool m_canClose = false;
    QToolButton* m_close;
};

class UC_Mapper : public QWidget, public ITranslatable {
    Q_OBJECT
public:
    explicit UC_Mapper(QWidget* parent = nullptr);
    ~UC_Mapper() override;

    // ---- model ----
    // The map page of a page name or link address (its target); created when missing and
    // asked for, else null.
    FlowChartPage* FindNewPage(const QString& pageName, bool createIfNotFound);
    FlowChartPage* PageOfNode(const DiagramNode* node) const;
    FlowChartBranch* BranchOfNode(const DiagramNode* node) const;
    int RegisterObject(const std::shared_ptr<FlowChartPage>& page);
    int RegisterObject(const std::shared_ptr<FlowChartBranch>& branch);
    // True while a map exists; setting false clears it, setting true does nothing.
    bool Built() const { return m_built; }
    void SetBuilt(bool built);
    // The map pages in map order (creation order).
    QVector<FlowChartPage*> MapPages() const;

    // ---- building ----
    void BuildChart();
    void BuildMap(const QString& startPageName, QString selectPageName);
    // Makes the page's branches afresh from its stored text (row 0: looked up by name).
    void BuildPageBranches(FlowChartPage* page, int row);
    void UpdateMapperPage();
    void RenamePage(const QString& oldPageName, const QString& newPageName);
    // The out-of-date mark; a built map marked while it is shown is rebuilt shortly after.
    void ShowRebuildFlag(bool showIt);
    // Built and not marked out of date.
    bool Current() const;
    bool RebuildFlagShown() const { return m_rebuildFlag; }
    void BuildTopicMenu();
    void ClearMap();
    void Terminate();

    static QString BranchID(int tab, const QString& item);
    static QString TipText(const QString& html);
    static std::optional<QStringList> HyperlinksOf(const QString& text);

    // ---- layout ----
    struct Metrics {
        int textHeightTwips = 0;
        int cellW = 0, cellH = 0, boxH = 0, gapW = 0, gapH = 0;
        int y0 = 0, x1 = 0, x2 = 0, x3 = 0;
    };
    // Text measuring (pixels): the height of a line and the width of a text. Empty
    // functions measure with the control's font.
    void SetMetricsSource(std::function<int()> textHeight,
                          std::function<int(const QString&)> textWidth);
    Metrics ComputeMetrics();
    const Metrics& CurrentMetrics() const { return m_m; }
    int BoxWidth(const QString& caption);
    void BuildBestGuessFlowChart(FlowChartPage* startPage);
    void LayoutTree(int x, int y, FlowChartPageGraph* graph);
    void LayoutBranchBoxes(FlowChartPage* page);
    void LinkBoxToPage(FlowChartBranch* branch, DiagramNode* box, FlowChartPage* destination,
                       qint32 color, int rx, int ry);
    void ApplyShowAllLinks();
    // Whether the node is one of the page's branch boxes.
    bool IsBoxOf(const FlowChartPage* page, const DiagramNode* node) const;
    // Nodes in pixels.
    DiagramNode* AddNode(int left, int top, int width, int height);
    void SetupPageNode(FlowChartPage* page, DiagramNode* node);
    DiagramNode* AddBoxNode(FlowChartBranch* branch, int left, int top, int width, int height);
    DiagramNode* AddTitleNode(const QString& text, int left, int top, int width, int height);
    DiagramNode* TitleNode() const { return m_title; }

    // ---- interaction ----
    void Initialize();
    // Selects the page's node (centred). From page navigation the editor is not moved again.
    void SelectPage(const QString& pageName, bool fromNavigation = false);
    void SelectNode(DiagramNode* node, bool forceCentre);
    void GotoPageOrBranch(FlowChartPage* page, FlowChartBranch* branch);
    void FocusBranch(FlowChartBranch* branch);
    void MarkSubtreeForDrag(DiagramNode* node);
    // Whether a dragged link's end may be dropped on the node (the drawing only).
    bool MayReattach(const DiagramLink* link, const DiagramNode* target) const;
    DiagramNode* Selection() const { return m_selection; }
    bool Navigating() const { return m_navigating; }
    void ZoomIn();
    void ZoomOut();
    void SetZoom(double percent);
    void ShowGrid(bool showTheGrid);
    void SetShowBalloons(bool on);
    void SetDragBelow(bool on);
    void SetShowAllLinks(bool on);
    void RefreshOptionChecks();
    // The toolbar's tooltips in the interface language.
    void TranslateSelf() override;
    void HoverNode() {}
    void UpdateToolTips() {}
    bool BWMode = false;

    // The main window's Mapper menu.
    void mnuMapperRebuild_Click();
    void mnuMapperZoomIn_Click();
    void mnuMapperZoomOut_Click();
    void mnuMapperShowBalloons_Click();
    void mnuMapperDragBelow_Click();
    void mnuMapperShowGrid_Click();
    void mnuMapperShowAllLinks_Click();
    void mnuMapperFont_Click() {}
    void mnuMapperPrint_Click();
    void mnuMapperPrintPreview_Click();
    void mnuMapperCopy_Click();

    // ---- printing, the clipboard and the map XML ----
    // Screen colours (printing false), print colours, or black and white with BWMode.
    void SetPrintColors(bool printing);
    // Prints the whole map, with the preview window first when showPreview. Answers true
    // when it was printed.
    bool PrintFlowChart(bool showPreview);
    // Puts the whole drawing on the clipboard in print colours (PNG and SVG).
    void CopyMap();
    // Stores each map page's block in the page table row of its page.
    void AttachMapperXMLToPages(CStatusLog* logger);
    // The whole map as XML; the map pages' Tag becomes their running number.
    QString ExportTopicsXML(CStatusLog* logger);
    // The block of one map page, with destinations numbered by their Tag; "" for a page
    // that has no node on the map.
    QString MapperBlock(const FlowChartPage* page) const;
    // A node's left, top and width as map XML bounds ("100,50,79").
    static QString Bounds(const DiagramNode* node);
    static QString BoundsText(int leftTwips, int topTwips, int widthTwips);

    FlowDiagram* FC;
    QToolBar* MapperToolBar;
    QComboBox* tbZoom;
    BalloonControl* ToolTip;
    QToolButton* Button(const QString& key) const;
    QMenu* TopicMenu() const { return m_topicMenu; }
    // The node menu of the last right click on a page node.
    QMenu* NodeMenu() const { return m_nodeMenu; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the step, ignoring its errors.
    template <typename F> static void IgnoringErrors(F&& step) {
        try {
            step();
        } catch (...) {
        }
    }
    static QString text(TextKey key);
    void selectNode(DiagramNode* node, bool forceCentre, bool navigate);
    void onMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void onMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint point);
    void onMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void onClick();
    void onDblClick();
    void onKeyPress(int character);
    void zoomBoxChosen();
    void rebuildWhenStale();
    void popupNodeMenu(DiagramNode* node, const QPoint& globalPos);
    void addPageBranch(FlowChartPage* page, std::optional<QStringList>& pageLinks,
                       const QString& id, const QString& caption, const QString& toolTip,
                       const QString& destination, int kind, const QString& textToScan);
    // The branch lines of a page's block (destinations numbered by their Tag), each
    // followed by lineEnd.
    QString branchLines(const FlowChartPage* page, const QString& lineEnd) const;
    int textHeightPx();
    int textWidthPx(const QString& text);
    void layoutChildren();

    QVector<std::shared_ptr<FlowChartPage>> m_pages;
    QHash<QString, FlowChartPage*> m_pageIndex;
    struct RegistryEntry {
        std::shared_ptr<FlowChartPage> page;
        std::shared_ptr<FlowChartBranch> branch;
    };
    QVector<RegistryEntry> m_registry;
    bool m_built = false;
    bool m_rebuildFlag = false;
    bool m_initialized = false;
    bool m_navigating = false;
    bool m_panning = false;
    QPointer<DiagramNode> m_selection;
    QPointer<DiagramNode> m_pressed;
    QPointer<DiagramNode> m_title;
    QPoint m_pressPoint; // twips
    Metrics m_m;
    std::function<int()> m_textHeight;
    std::function<int(const QString&)> m_textWidth;
    QMenu* m_topicMenu;
    QMenu* m_nodeMenu = nullptr;
    QHash<QString, QToolButton*> m_buttons;
};

// The map control of the program run (the navigator's), made at the first call.
namespace Mapper {

UC_Mapper* Instance();
// Installs the map into the shell, the navigator and the page commands.
void InstallHooks();

// The main window's Mapper menu entries, forwarded to the program's map control.
void mnuMapperRebuild_Click();
void mnuMapperZoomIn_Click();
void mnuMapperZoomOut_Click();
void mnuMapperShowBalloons_Click();
void mnuMapperDragBelow_Click();
void mnuMapperShowGrid_Click();
void mnuMapperShowAllLinks_Click();
void mnuMapperFont_Click();
void mnuMapperPrint_Click();
void mnuMapperPrintPreview_Click();
void mnuMapperCopy_Click();
// The "Black and White mode" entry.
void SetBWMode(bool on);

// Printing, print preview and copying the map (PrintFlowChart and CopyMap of the map).
extern std::function<void(UC_Mapper* map)> PrintMap;
extern std::function<void(UC_Mapper* map)> PrintPreviewMap;
extern std::function<void(UC_Mapper* map)> CopyMap;

} // namespace Mapper
