// The book's outline: built from its Topics pages starting at "Contents", compacted into a
// table of contents for the exports and written as nested HTML lists. No widgets here; the
// navigator fills its tree from the rows (TreeNodeUtils.h).
#pragma once

#include "book/TypeDefsModule.h"

#include <QHash>
#include <QString>
#include <QVector>

class QTreeWidget;

namespace BookManagerOutlineVersion1 {

// One Topics page as the build sees it: its subtopics, and whether any walk reached it.
struct TopicsPageInfo {
    QString Name;
    int Row = 0;
    QVector<SubtopicRecord> Subtopics;
    bool Reached = false;
};

// What one build carries through its walks. The walk keeps its own list of the Topics
// pages whose subtopics are still to be walked, so however deep Topics pages nest, no
// call stack grows with them; pages are looked up by name and row in constant time, so a
// book of thousands of pages builds in one pass.
struct OutlineWalk {
    BookRecord* Book = nullptr;
    QVector<TopicsPageInfo>* Topics = nullptr;
    QVector<OutlineEntry>* Outline = nullptr;
    QVector<bool> Expanded;        // by row: the Topics pages expanded so far
    int StepLimit = 0;             // page rows one chain may add before it counts as circular
    QHash<QString, int> RowOfName; // case-folded name: the first row of that name
    QVector<int> TopicsOfRow;      // by row: the index of its entry in Topics, or -1
};

// Builds book.Outline (or the given outline) from "Contents" and sets InOutline of every
// page it lists.
void BuildOutline(BookRecord& book);
void BuildOutline(BookRecord& book, QVector<OutlineEntry>& outline);
void BuildOutlineFrom(BookRecord& book, QVector<TopicsPageInfo>& topics,
                      QVector<OutlineEntry>& outline, const QString& rootName);
// Follows one chain of pages from name, adding its rows at level, and the chapters of every
// Topics page it expands, one level deeper each.
void WalkOutline(OutlineWalk& walk, const QString& name, int level);

void AddOutlineEntry(QVector<OutlineEntry>& outline, const QString& caption, int pageRow,
                     int level);

// The page a next-page or subtopic link names: a "jump" or "popup" address counts by its
// target, a bare address as it stands.
QString LinkedPageName(const QString& link);

// The outline as a table of contents: chapters whose children are all pages point at their
// first page; other headings keep their own page (keepTopicTarget) or none.
QVector<OutlineEntry> CompactOutline(const BookRecord& book, const QVector<OutlineEntry>& outline,
                                     bool keepTopicTarget);

// Nested "<UL>" lists of "<LI>" rows, balanced whatever the level jumps; rows with a page
// link to linkPrefix followed by the page name.
QString OutlineHTML(const BookRecord& book, const QVector<OutlineEntry>& outline,
                    const QString& linkPrefix);
// An anchor with the given (already escaped) href and text.
QString AnchorHTML(const QString& href, const QString& text);

// Adds every row to the tree through TreeNodeUtils::AddNode.
void FillTree(QTreeWidget* tree, const QVector<OutlineEntry>& outline);

// Installs BuildOutline as the book reader's outline rebuilder: a private book gets its
// own outline, the open book's navigator is refilled as well.
void InstallOutlineRebuilder();

} // namespace BookManagerOutlineVersion1
