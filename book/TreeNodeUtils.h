// The navigator's page tree: adding nodes by outline level, the page icons, and the marks
// for changed, visited and selected pages. Nodes carry their page row as their tag.
#pragma once

#include <QIcon>
#include <QString>
#include <QVector>
#include <Qt>
#include <functional>
#include <utility>

class QTreeWidget;
class QTreeWidgetItem;

// The roots of the alphabetical and the pop-up page lists in the page tree, set each time
// the tree is filled; null while the tree is empty.
extern QTreeWidgetItem* gNavAllPagesNode;
extern QTreeWidgetItem* gNavPopupsNode;

namespace TreeNodeUtils {

inline constexpr int TagRole = Qt::UserRole;      // the page row; 0 for headings and roots
inline constexpr int IconRole = Qt::UserRole + 1; // the picture number of the page icon
inline constexpr int MaxLevels = 10;              // levels 0..9 make nodes

// The navigator's page tree, installed by the navigator; null until then.
QTreeWidget* PagesTree();
void SetPagesTree(QTreeWidget* tree);

// The navigator's page-icon list: the icon of a picture number. Until it is installed the
// nodes carry their picture number only.
using IconProvider = std::function<QIcon(int picture)>;
void SetIconProvider(IconProvider provider);

// Adds a node at an outline level (0 = a new root) and returns it. A level that rises by
// more than one, or whose parent level has no node, hangs under the nearest node above it.
// Called without a tree it forgets the nodes it remembered; levels of 10 or more add nothing.
QTreeWidgetItem* AddNode(QTreeWidget* tree, int level, const QString& caption, int tag);
// Hangs nodes of these captions and page rows, in order, below the parent, all in one step:
// a list of thousands of pages goes into the tree without a step per page.
void AddChildNodes(QTreeWidgetItem* parent, const QVector<std::pair<QString, int>>& rows);
// Empties the tree and the remembered nodes together, so that none can dangle.
void ClearTree(QTreeWidget* tree);

int NodeTag(const QTreeWidgetItem* node);

// Filling the page tree of a large book takes longer than a window may stop answering, so
// it runs a slice of a few milliseconds at a time from the event loop. Each step adds some
// nodes and answers whether it has more to add; the first slice runs at once. The nodes
// get their icons as they are added, and the marks (changed, visited, bold, selected) that
// were set meanwhile, as if they had been there all along. Emptying the tree or starting
// another fill ends a fill.
using FillStep = std::function<bool()>;
void StartFill(QTreeWidget* tree, QVector<FillStep> steps);
// Whether a fill of the page tree is still adding nodes.
bool Filling();
// Adds what is left of the fill now, for work that needs every node.
void FinishFill();

// The picture number of a page of this type and style (compared with case).
int PageIcon(const QString& type, const QString& style);

// These act on PagesTree() and do nothing without one.
void SetIcons();
void HighlightPage(int row);
void ClearHighlights();
void MarkVisitedPath(QTreeWidgetItem* node);
void SelectPageInTree(int row);

} // namespace TreeNodeUtils
