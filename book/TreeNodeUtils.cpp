// The page tree's nodes and marks, and the outline rows put into it.
#include "book/TreeNodeUtils.h"

#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TypeDefsModule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <array>

QTreeWidgetItem* gNavAllPagesNode = nullptr;
QTreeWidgetItem* gNavPopupsNode = nullptr;

namespace TreeNodeUtils {

namespace {

QPointer<QTreeWidget>& pagesTreeSlot() {
    static QPointer<QTreeWidget> tree;
    return tree;
}

IconProvider& iconProvider() {
    static IconProvider provider;
    return provider;
}

// The node added last at each level, for the tree they were added to. A node deeper than
// the one added last is forgotten when a shallower one is added, so that every remembered
// node lies on the path to the newest node.
struct LevelMemory {
    QPointer<QTreeWidget> tree;
    std::array<QTreeWidgetItem*, MaxLevels> last{};
    int lastLevel = -1;

    void forget() {
        tree = nullptr;
        last.fill(nullptr);
        lastLevel = -1;
    }
};

LevelMemory& memory() {
    static LevelMemory m;
    return m;
}

QTreeWidgetItem* nearestAbove(const LevelMemory& m, int level) {
    for (int k = level - 1; k >= 0; --k)
        if (m.last[k]) return m.last[k];
    return nullptr;
}

void placeNode(QTreeWidget* tree, LevelMemory& m, int level, QTreeWidgetItem* node) {
    if (level == 0) {
        tree->addTopLevelItem(node);
        return;
    }
    if (level > m.lastLevel && m.lastLevel >= 0 && m.last[m.lastLevel]) {
        m.last[m.lastLevel]->addChild(node);
        return;
    }
    if (QTreeWidgetItem* sibling = m.last[level]) {
        // The sibling is nearly always the last child: a search for it from the first would
        // make a tree of thousands of pages take quadratic time.
        if (QTreeWidgetItem* parent = sibling->parent()) {
            if (parent->child(parent->childCount() - 1) == sibling)
                parent->addChild(node);
            else
                parent->insertChild(parent->indexOfChild(sibling) + 1, node);
        } else if (tree->topLevelItem(tree->topLevelItemCount() - 1) == sibling) {
            tree->addTopLevelItem(node);
        } else {
            tree->insertTopLevelItem(tree->indexOfTopLevelItem(sibling) + 1, node);
        }
        return;
    }
    if (QTreeWidgetItem* parent = nearestAbove(m, level))
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
}

template <typename Visit> void forEachNode(QTreeWidget* tree, Visit visit) {
    if (!tree) return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        visit(*it);
}

struct IconRow {
    const char* type;
    const char* style; // nullptr: any style
    int picture;
};

// Looked up in order: the first row of the type whose style matches, else the type's
// row without a style, else picture 4.
const IconRow kIcons[] = {
    {"Pop-up page", "INFO", 24},
    {"Pop-up page", "RIGHT", 25},
    {"Pop-up page", "WRONG", 26},
    {"Pop-up page", "MAYBE", 27},
    {"Pop-up page", nullptr, 1},
    {"Topics", nullptr, 2},
    {"Slider", nullptr, 15},
    {"Multiple Choice", "Choose Buttons", 22},
    {"Multiple Choice", "Check Boxes", 16},
    {"Multiple Choice", "Radio Buttons", 23},
    {"Multiple Choice", "Choose List", 20},
    {"Multiple Choice", "Choose MultiButtons", 17},
    {"Multiple Choice", "Check Boxes Set", 16},
    {"Prioritize", "PMatch", 18},
    {"Prioritize", "POrder", 12},
    {"Prioritize", "PDrag", 12},
    {"RealPlayer", nullptr, 21},
    {"Text Entry", "Text Essay", 14},
    {"Text Entry", "Text Select", 19},
    {"Text Entry", "Text Short Answer", 13},
};
constexpr int kDefaultIcon = 4;
constexpr int kFirstNodeIcon = 10;
constexpr int kHeadingIcon = 5;
constexpr int kRepeatIcon = 11;

void setPicture(QTreeWidgetItem* node, int picture) {
    node->setData(0, IconRole, picture);
    if (iconProvider()) node->setIcon(0, iconProvider()(picture));
}

int pictureOf(const QTreeWidgetItem* node) {
    const int tag = NodeTag(node);
    if (tag == 0)
        return node == node->treeWidget()->topLevelItem(0) ? kFirstNodeIcon : kHeadingIcon;
    if (node->parent() && NodeTag(node->parent()) == tag) return kRepeatIcon;
    if (gBook.HasPage(tag)) return PageIcon(gBook.Page(tag).Type, gBook.Page(tag).Style);
    return kDefaultIcon;
}

void setBold(QTreeWidgetItem* node, bool bold) {
    QFont font = node->font(0);
    if (font.bold() == bold) return;
    font.setBold(bold);
    node->setFont(0, font);
}

// A fill of the page tree under way, and the marks set while it runs, which the nodes it
// adds later take.
struct Fill {
    QPointer<QTreeWidget> tree;
    QVector<FillStep> steps;
    int step = 0;
    int generation = 0;
    bool inSlice = false;
    QList<QTreeWidgetItem*> fresh; // added by the running slice
    QSet<int> highlighted;
    QSet<int> visited;
    int bold = 0;
    int select = 0; // a page selected before its first node was added

    bool active() const { return tree && step < steps.size(); }
    void end() {
        ++generation;
        tree = nullptr;
        steps.clear();
        step = 0;
        fresh.clear();
        highlighted.clear();
        visited.clear();
        bold = 0;
        select = 0;
    }
};

Fill& fill() {
    static Fill f;
    return f;
}

// A slice adds at least this many nodes, so that a small book's tree is whole at once.
constexpr int kSliceNodes = 400;
constexpr int kSliceMs = 4;

void decorate(Fill& f, QTreeWidgetItem* node) {
    const int tag = NodeTag(node);
    setPicture(node, pictureOf(node));
    if (tag == 0) return;
    if (f.highlighted.contains(tag))
        node->setBackground(0, f.tree->palette().brush(QPalette::Light));
    if (f.visited.contains(tag)) MarkVisitedPath(node);
    if (tag == f.bold) setBold(node, true);
}

void decorateFresh(Fill& f) {
    QTreeWidgetItem* selected = nullptr;
    {
        // One repaint for the slice rather than a change told to the view for every node.
        const QSignalBlocker quiet(f.tree->model());
        for (QTreeWidgetItem* node : std::as_const(f.fresh)) {
            decorate(f, node);
            if (!selected && f.select != 0 && NodeTag(node) == f.select) selected = node;
        }
    }
    f.fresh.clear();
    f.tree->viewport()->update();
    if (!selected) return;
    f.select = 0;
    if (NodeTag(f.tree->currentItem()) != NodeTag(selected)) f.tree->setCurrentItem(selected);
    f.tree->scrollToItem(selected);
}

void runSlice(bool whole);

void scheduleSlice(Fill& f) {
    const int generation = f.generation;
    QTimer::singleShot(0, f.tree.data(), [generation] {
        if (fill().generation == generation) runSlice(false);
    });
}

void runSlice(bool whole) {
    Fill& f = fill();
    if (f.inSlice || !f.active()) return;
    const int generation = f.generation;
    QElapsedTimer clock;
    clock.start();
    int added = 0;
    f.inSlice = true;
    while (f.active()) {
        const bool more = f.steps[f.step]();
        if (generation != f.generation) break; // a step emptied the tree
        added += int(f.fresh.size());
        decorateFresh(f);
        if (!more) ++f.step;
        if (!whole && added >= kSliceNodes && clock.elapsed() >= kSliceMs) break;
    }
    f.inSlice = false;
    if (generation != f.generation) return;
    if (f.active())
        scheduleSlice(f);
    else
        f.end();
}

QTreeWidgetItem* newNode(const QString& caption, int tag) {
    auto* node = new QTreeWidgetItem(QStringList(caption));
    node->setData(0, TagRole, tag);
    if (fill().inSlice) fill().fresh.append(node);
    return node;
}

} // namespace

QTreeWidget* PagesTree() {
    return pagesTreeSlot();
}

void SetPagesTree(QTreeWidget* tree) {
    pagesTreeSlot() = tree;
    memory().forget();
    fill().end();
}

void SetIconProvider(IconProvider provider) {
    iconProvider() = std::move(provider);
}

QTreeWidgetItem* AddNode(QTreeWidget* tree, int level, const QString& caption, int tag) {
    LevelMemory& m = memory();
    if (!tree) {
        m.forget();
        return nullptr;
    }
    if (level >= MaxLevels) return nullptr;
    if (level < 0) level = 0;
    if (m.tree != tree) {
        m.forget();
        m.tree = tree;
    }
    QTreeWidgetItem* node = newNode(caption, tag);
    placeNode(tree, m, level, node);
    m.last[level] = node;
    for (int k = level + 1; k < MaxLevels; ++k)
        m.last[k] = nullptr;
    m.lastLevel = level;
    return node;
}

void AddChildNodes(QTreeWidgetItem* parent, const QVector<std::pair<QString, int>>& rows) {
    if (!parent) return;
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(rows.size());
    for (const auto& [caption, tag] : rows)
        nodes.append(newNode(caption, tag));
    parent->addChildren(nodes);
}

void ClearTree(QTreeWidget* tree) {
    AddNode(nullptr, 0, QString(), 0);
    if (tree && tree == fill().tree) fill().end();
    if (tree && tree == PagesTree()) {
        gNavAllPagesNode = nullptr;
        gNavPopupsNode = nullptr;
    }
    if (tree) tree->clear();
}

int NodeTag(const QTreeWidgetItem* node) {
    return node ? node->data(0, TagRole).toInt() : 0;
}

int PageIcon(const QString& type, const QString& style) {
    int typeDefault = kDefaultIcon;
    for (const IconRow& row : kIcons) {
        if (type != QLatin1String(row.type)) continue;
        if (!row.style) {
            typeDefault = row.picture;
            continue;
        }
        if (style == QLatin1String(row.style)) return row.picture;
    }
    return typeDefault;
}

void StartFill(QTreeWidget* tree, QVector<FillStep> steps) {
    Fill& f = fill();
    f.end();
    if (!tree) return;
    f.tree = tree;
    f.steps = std::move(steps);
    if (f.inSlice)
        scheduleSlice(f);
    else
        runSlice(false);
}

bool Filling() {
    return fill().active();
}

void FinishFill() {
    runSlice(true);
}

void SetIcons() {
    QTreeWidget* tree = PagesTree();
    if (!tree) return;
    // One repaint for the whole tree rather than a change told to the view for every node.
    const QSignalBlocker quiet(tree->model());
    forEachNode(tree, [](QTreeWidgetItem* node) { setPicture(node, pictureOf(node)); });
    tree->viewport()->update();
}

void HighlightPage(int row) {
    QTreeWidget* tree = PagesTree();
    if (!tree) return;
    if (fill().tree == tree) fill().highlighted.insert(row);
    const QBrush light = tree->palette().brush(QPalette::Light);
    forEachNode(tree, [row, &light](QTreeWidgetItem* node) {
        if (NodeTag(node) == row) node->setBackground(0, light);
    });
}

void ClearHighlights() {
    fill().highlighted.clear();
    // No brush of its own: the node shows the window's background.
    forEachNode(PagesTree(),
                [](QTreeWidgetItem* node) { node->setData(0, Qt::BackgroundRole, QVariant()); });
}

void MarkVisitedPath(QTreeWidgetItem* node) {
    const QColor purple(0x80, 0x00, 0x80);
    for (; node; node = node->parent())
        node->setForeground(0, purple);
}

void SelectPageInTree(int row) {
    if (row == 0) return;
    if (gBook.HasPage(row)) gBook.Page(row).Visited = true;
    QTreeWidget* tree = PagesTree();
    if (tree) {
        QTreeWidgetItem* firstTagged = nullptr;
        forEachNode(tree, [row, &firstTagged](QTreeWidgetItem* node) {
            const bool tagged = NodeTag(node) == row;
            if (tagged) {
                if (!firstTagged) firstTagged = node;
                MarkVisitedPath(node);
            }
            setBold(node, tagged);
        });
        if (fill().tree == tree) {
            // The nodes still to come take the marks; the first of them, when none is
            // there yet, becomes the selected node.
            fill().visited.insert(row);
            fill().bold = row;
            fill().select = firstTagged ? 0 : row;
        }
        if (firstTagged && NodeTag(tree->currentItem()) != row) tree->setCurrentItem(firstTagged);
        if (tree->currentItem()) tree->scrollToItem(tree->currentItem());
    }
    const auto& select = BookManager::CurrentNavigatorHooks().SelectPageInMap;
    if (select) {
        try {
            select(gCurrentPage.Name);
        } catch (...) {
            // The map's selection is a courtesy; a failure there must not stop navigation.
        }
    }
}

} // namespace TreeNodeUtils

namespace BookManagerOutlineVersion1 {

void FillTree(QTreeWidget* tree, const QVector<OutlineEntry>& outline) {
    for (const OutlineEntry& row : outline)
        TreeNodeUtils::AddNode(tree, row.Level, row.Caption, row.PageIndex);
}

} // namespace BookManagerOutlineVersion1
