// The page-type index without its window: which books a "Files:" box names, which of them
// the Exclude patterns leave out, one record per page with the features it uses, and the
// cells of the list that shows them.
#pragma once

#include "checks/PageAnalysis.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One page of the index.
struct PageIndexRecord {
    QString BookPath;
    QString BookName; // the file name without folder and extension
    QString PageName;
    QString TypeStyle;
    QString TypeName;
    PageFeatureCounters Counters{};
    QString Tags;
    QString ToDo;
    ScoringSummaryRecord Scoring;
};

namespace PageTypeIndex {

// The list's columns, in order: the hidden ID (book + "#" + page), Book, Page, Type, the
// sixteen feature columns (counter 0 in "ToDo Item" to counter 15 in "HR"), Tags.
enum Column : int {
    ColumnID = 0,
    ColumnBook,
    ColumnPage,
    ColumnType,
    ColumnToDo,
    ColumnScoreGrades,
    ColumnScoreGroups,
    ColumnToolbarButton,
    ColumnHR = ColumnToDo + FeatureHR,
    ColumnTags,
    ColumnCount
};
const QStringList& ColumnTitles();
// The columns that hold only counts, which sort as numbers.
bool IsCountColumn(int column);

// The book files a "Files:" box names: a path with "*" or "?" is a folder and a file
// pattern, walked with its sub-folders; a folder is walked whole with its sub-folders; a
// file is that book alone; anything else names nothing. Only "*.ovx" files are taken (any
// letter case). folderScanned tells whether a folder was walked at all.
QStringList ListBookFiles(const QString& filesBox, bool* folderScanned = nullptr);

// Whether the ";"-separated patterns (letter case aside) leave the book out: a pattern may
// be written for the file name ("Backup of *.ovx") or for the name without extension.
bool IsExcluded(const QString& bookPath, const QString& excludePatterns);

// The records of every page of a book, as the analysis with all its parts sees them.
QVector<PageIndexRecord> IndexBook(const BookRecord& book);

// The cells of a record's row, one per column.
QStringList RowCells(const PageIndexRecord& record);

} // namespace PageTypeIndex
