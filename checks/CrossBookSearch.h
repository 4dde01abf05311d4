// The search over a folder tree of books: each book is read into a record of its own, rows
// are collected by the chosen report style, sorted, and written as the HTML of the result
// page. Book text reaches that page only escaped; a row links to its page by its place in
// the result, so nothing taken from a book ever becomes an address.
#pragma once

#include "checks/PageAnalysis.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class CDirScanItem;
class QUrl;

namespace CrossBookSearch {

enum ReportStyle : int {
    SearchAll = 0,
    SearchNotes,
    ShowAllNotes,
    ScoringReport,
    VersionReport,
    WebLinkURL,
    PageTypeIndex,
    ReportStyleCount
};
enum ListMode : int { PerLesson = 0, MixedLessons };

// The search stops once it has this many rows.
inline constexpr int MaxRows = 10000;
// Characters of context on each side of a match, before the excerpt grows to whole words.
inline constexpr int ExcerptReach = 90;

// The search window's boxes as typed.
struct Request {
    QString FileInclude;
    QString SearchText;
    QString Location; // root folders, ";"-separated
    QString FolderInclude;
    QString FileExclude;
    QString FolderExclude;
    int Style = SearchAll;
    int Mode = PerLesson;
};

// The names of the report styles and list modes, in their index order.
const QStringList& ReportStyleNames();
const QStringList& ListModeNames();

// The file patterns trimmed; a pattern without "*" is looked for anywhere in the name.
QString FilePatterns(const QString& typed);

// Text of a field as it is searched: markup reduced to text, character references (named
// and numeric) decoded, a blank at each end and every run of blanks (a no-break space is
// one) one blank.
QString SearchableText(const QString& content);

// The text around the match at position (from 0) of that length: ExcerptReach characters
// each side, grown outward to the nearest blank or control character (or the text's end);
// control characters become blanks and runs of blanks one blank.
QString MakeExcerpt(const QString& text, qsizetype position, qsizetype length);

// The excerpt escaped, with every occurrence of the search text (ignoring case as Unicode
// folds it for every language: "ß" is "SS", final sigma is sigma) marked in
// yellow and shown as the search text (in capitals). An empty search text marks nothing.
QString Highlight(const QString& excerpt, const QString& searchText);

// Whether a book file may hold the search text where "Search all" looks: false only when
// the text is plain ASCII that the file, read as it stands, cannot hold in any letter case
// (pages not scrambled, no character reference that could decode into it).
bool BookFileMayHold(const QByteArray& bytes, const QString& searchText);

// The address of result row (from 1), and the row an address names: 0 for every address
// that is not such a link, or names no row of a result of rowCount rows.
QString PageLinkURL(int row);
int RowOfLink(const QUrl& url, int rowCount);

// The result page's body before a search, and the whole document around a body.
QString ResetBody();
QString Document(const QString& body);

class Search {
public:
    // Set to stop: by the window's Cancel, and by the search itself at MaxRows rows. The
    // scan and every page loop stop as soon as they see it.
    bool Cancel = false;
    // Called for every entry the folder scan finds, before its book is read.
    std::function<void(const CDirScanItem& entry)> OnEntry;
    // Lets pending events run: after each entry found and each row added.
    std::function<void()> LetEventsRun;

    // Walks the folders and collects the sorted rows. The books are read quietly into a
    // record of the search's own; the open book is not touched.
    void Run(const Request& request);

    // The match test of one field; true when it added a row. In showAll mode every field
    // that is not empty gives a row.
    bool MatchField(bool showAll, const QString& tabName, const QString& pageName,
                    const QString& content, const QString& bookPath, const QString& bookTitle);
    // Stores a row; counts a further book when its path differs from the row before's,
    // and sets Cancel once MaxRows rows are stored.
    void AddResultRow(SearchResultRecord row);

    const QVector<SearchResultRecord>& Rows() const { return m_rows; }
    int RowCount() const { return int(m_rows.size()); }
    int BooksWithRows() const { return m_books; }
    int Style() const { return m_style; }
    QString Title() const { return m_title; }
    QStringList ColumnTitles() const;

    // The heading and the table of the result in that list mode.
    QString ResultHTML(int listMode) const;
    // The whole body after a search: the reset body with the result inside it and the
    // closing line "<books> books with <rows> matches: <status>".
    QString ResultBody(int listMode, const QString& statusText) const;

private:
    void begin(const Request& request);
    bool fileMayHold(const QString& path) const;
    void searchBook(const BookRecord& book);
    void searchInformation(const BookRecord& book);
    void searchPages(const BookRecord& book);
    void addPageRows(const BookRecord& book, const PageEntry& entry);
    void addLinkedRow(SearchResultRecord row, const QStringList& otherColumns, int linkAt);
    void sortRows();
    QString cellHTML(int row, int column) const;

    int m_style = SearchAll;
    QString m_searchText; // in capitals
    QString m_foldedSearchText;
    QByteArray m_storedForm; // the search text as a book file holds it, when it can tell
    QString m_title;
    bool m_titled = false;
    QVector<SearchResultRecord> m_rows;
    int m_books = 0;
};

} // namespace CrossBookSearch
