// The page-type index's book list, exclusion and records.
#include "checks/PageTypeIndex.h"

#include "book/BookManager.h"
#include "foundation/CDirScan.h"
#include "foundation/Strings.h"

#include <QFileInfo>

namespace PageTypeIndex {

// Turns the text of the two boxes into book paths, and an opened book into page records and then
// text cells. ListBookFiles gathers the paths and IsExcluded is asked about one path at a time;
// IndexBook makes a record per page of a book the caller has already opened, and RowCells lays a
// record out in the order of the Column enum. Nothing is kept between calls except the fixed
// titles.
const QStringList& ColumnTitles() {
    // The order must follow the Column enum, since callers index by it: entry 7 is "TB Button",
    // the value of ColumnToolbarButton.
    static const QStringList titles{
        "ID",        "Book",     "Page",      "Type",  "ToDo Item", "ScoreGrades", "ScoreGroups",
        "TB Button", "Image",    "Sound",     "Video", "Slides",    "HotSpot",     "IMG",
        "TABLE",     "TABLEIMG", "CHOICEIMG", "FONT",  "LIST",      "HR",          "Tags"};
    return titles;
}

bool IsCountColumn(int column) {
    // Columns 4 to 6 are feature columns too but stay out, because RowCells may put text in them.
    return column >= ColumnToolbarButton && column <= ColumnHR;
}

QStringList ListBookFiles(const QString& filesBox, bool* folderScanned) {
    const QString box = filesBox.trimmed();
    QString folder;
    QString pattern;
    QString subFolders = QStringLiteral("*");
    const QFileInfo named(box);
    // Wildcards are tested first, so such a box is split into folder and pattern without asking
    // whether it exists.
    if (box.contains(QLatin1Char('*')) || box.contains(QLatin1Char('?'))) {
        folder = Strings::FolderOf(box);
        pattern = Strings::FileNameOf(box);
    } else if (!box.isEmpty() && named.isDir()) {
        folder = box;
        pattern = QStringLiteral("*");
    } else if (!box.isEmpty() && named.isFile()) {
        // A book named by itself is that book alone, not every book of that name below it.
        folder = Strings::FolderOf(box);
        pattern = Strings::FileNameOf(box);
        subFolders.clear();
    }
    // Also true for a single file. It is set before the early return, so the caller can tell "no
    // books found" from "nothing named".
    if (folderScanned) *folderScanned = !folder.isEmpty();
    QStringList books;
    if (folder.isEmpty()) return books;
    CDirScan scan;
    scan.Scan(folder, pattern, QString(), subFolders, QString());
    CDirScanItem item;
    while (scan.FileFound(item)) {
        // The pattern may let other files through, so the extension is tested here as well, in
        // capitals on both sides.
        if (!item.IsFolder() && Strings::Like(item.Name.toUpper(), QStringLiteral("*.OVX")))
            books << item.Parent + item.Name;
    }
    return books;
}

bool IsExcluded(const QString& bookPath, const QString& excludePatterns) {
    const QString separator = QStringLiteral(";");
    // A pattern "Draft" leaves out Draft.ovx through the second name, the one without extension.
    for (const QString& name : {Strings::FileNameOf(bookPath), Strings::BaseNameOf(bookPath)})
        if (Strings::MatchesAnyPattern(excludePatterns.trimmed(), separator, name,
                                       Strings::CompareText))
            return true;
    return false;
}

QVector<PageIndexRecord> IndexBook(const BookRecord& book) {
    QVector<PageIndexRecord> records;
    records.reserve(book.PageCount());
    const QString bookName = Strings::BaseNameOf(book.Path);
    for (const PageEntry& entry : book.Pages) {
        const PageRecord page = BookManager::ParsePage(entry.Name, entry.Text);
        // Not const, so that its strings can be moved into the record below.
        SearchResultRecord analysis = PageAnalysis::AnalyzePage(page, entry, book.Info.Title,
                                                                book.Path, PageAnalysis::AllParts);
        PageIndexRecord record;
        record.BookPath = book.Path;
        record.BookName = bookName;
        record.PageName = entry.Name;
        record.TypeStyle = std::move(analysis.TypeStyle);
        record.TypeName = std::move(analysis.TypeName);
        record.Counters = analysis.Counters;
        record.Tags = std::move(analysis.Tags);
        record.ToDo = std::move(analysis.ToDo);
        record.Scoring = std::move(analysis.Scoring);
        records.append(std::move(record));
    }
    return records;
}

QStringList RowCells(const PageIndexRecord& record) {
    QStringList cells(ColumnCount);
    cells[ColumnID] = record.BookName + QLatin1Char('#') + record.PageName;
    cells[ColumnBook] = record.BookName;
    cells[ColumnPage] = record.PageName;
    cells[ColumnType] = record.TypeName;
    // Counter 0 goes to cell 4 and counter 3 to cell 7. A zero leaves its cell empty, which the
    // window sorts as 0 and leaves out of its count of filled rows.
    for (int counter = 0; counter < PageFeatureCount; ++counter)
        if (record.Counters[counter] > 0)
            cells[ColumnToDo + counter] = QString::number(record.Counters[counter]);
    if (!record.ToDo.isEmpty()) cells[ColumnToDo] = record.ToDo;
    cells[ColumnScoreGrades] = record.Scoring.TextLabel;
    if (!record.Scoring.Scoring.isEmpty()) cells[ColumnScoreGroups] = record.Scoring.Scoring;
    if (!record.Tags.isEmpty()) cells[ColumnTags] = record.Tags;
    return cells;
}

} // namespace PageTypeIndex
