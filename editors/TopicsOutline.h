// The book's outline as the table-of-contents editor edits it: indented rows of topics
// read from the Topics pages, their check, and the Topics pages written back from them.
// No widgets here.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QVector>

namespace TopicsOutline {

struct Row {
    int Level = 1; // 1 = top level
    QString Caption;
    QString Target; // the page a row without sub-rows leads to

    bool operator==(const Row& o) const {
        return Level == o.Level && Caption == o.Caption && Target == o.Target;
    }
};

// The deepest level and the most rows of one group the outline may hold.
inline constexpr int MaxLevel = 5;
inline constexpr int MaxGroupRows = PageRecord::MaxSubtopics;

// A row is a leaf when no deeper row follows it.
bool IsLeaf(const QVector<Row>& rows, int index);

// The rows of the open book's outline: its outline built anew, compacted into chapters,
// and the Topics pages that no chapter reaches with a row for each of their subtopics.
QVector<Row> LoadOutline();

// What the outline is read from: every page's name, type and next page, and the subtopics
// of the Topics pages. Rows loaded under another stamp than the book's now are out of date.
QString BookStamp();

// What the check found in one row.
struct RowCheck {
    bool BadIndent = false;   // more than one level below the row above
    bool NeedsText = false;   // no caption
    bool NeedsBranch = false; // a leaf without a target
    QString Problems;         // the row's problems, separated by "; "
};

// Checks the rows from the first; rowChecks gets one entry per row checked. The answer is
// the problem list shown to the author: "" when the outline can be written.
QString ValidateOutline(const QVector<Row>& rows, QVector<RowCheck>* rowChecks = nullptr);

// Replaces every Topics page of the open book with the pages the rows make: "Contents" with
// the top-level topics (keeping the old Contents page's notes, script, toolbar and
// picture), and a page "Contents #n caption" for every topic with sub-rows. References to
// a Topics page that is not written again go to "Contents". The new pages are made first
// and swapped in at once: on failure the book is unchanged and the answer is false, with
// the reason in error ("" when the author has been told already).
bool WriteOutline(const QVector<Row>& rows, QString& error);

} // namespace TopicsOutline
