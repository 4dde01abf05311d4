// The page tree's nodes and marks, and the outline rows put into it.
#include "book/TreeNodeUtils.h"

#include "book/BookManagerOutline.h"
#include "book/BookManagerOutlineVersion1.h"
#include "book/TypeDefsModule.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QSignalBlocker>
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

QTreeWidgetItem* newNode(const QString& caption, int tag) {
    auto* node = new QTreeWidgetItem(QStringList(caption));
    node->setData(0, TagRole, tag);
    return node;
}

} // namespace

QTreeWidget* PagesTree() {
    return pagesTreeSlot();
}

void SetPagesTree(QTreeWidget* tree) {
    pagesTreeSlot() = tree;
    memory().forget();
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

void SetIcons() {
    QTreeWidget* tree = PagesTree();
    if (!tree) return;
    // One repaint for the whole tree rather than a change told to the view for every node.
    const QSignalBlocker quiet(tree->model());
    QTreeWidgetItem* first = tree->topLevelItem(0);
    forEachNode(tree, [first](QTreeWidgetItem* node) {
        const int tag = NodeTag(node);
        if (tag == 0)
            setPicture(node, node == first ? kFirstNodeIcon : kHeadingIcon);
        else if (node->parent() && NodeTag(node->parent()) == tag)
            setPicture(node, kRepeatIcon);
        else if (gBook.HasPage(tag))
            setPicture(node, PageIcon(gBook.Page(tag).Type, gBook.Page(tag).Style));
        else
            setPicture(node, kDefaultIcon);
    });
    tree->viewport()->update();
}

void HighlightPage(int row) {
    QTreeWidget* tree = PagesTree();
    if (!tree) return;
    const QBrush light = tree->palette().brush(QPalette::Light);
    forEachNode(tree, [row, &light](QTreeWidgetItem* node) {
        if (NodeTag(node) == row) node->setBackground(0, light);
    });
}

void ClearHighlights() {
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
            QFont font = node->font(0);
            const bool tagged = NodeTag(node) == row;
            if (tagged) {
                if (!firstTagged) firstTagged = node;
                MarkVisitedPath(node);
            }
            if (font.bold() != tagged) {
                font.setBold(tagged);
                node->setFont(0, font);
            }
        });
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
