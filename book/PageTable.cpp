// The page table of a book: finding, storing, appending and listing its pages, and the
// checks on page names.
#include "book/BookManager.h"

#include "foundation/OADataClass.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "uitext/LanguageOA.h"

#include <algorithm>

namespace BookManager {

// Rows count from 1, which leaves 0 free to mean that no page has the name. If several names
// differ only in case, the lowest row wins.
int FindPage(const BookRecord& book, const QString& name) {
    for (int row = 1; row <= book.PageCount(); ++row) {
        const QString& candidate = book.Page(row).Name;
        // The cheap length test spares the case-insensitive comparison for names of another
        // length.
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return 0;
}

int PagesLeft(const BookRecord& book) {
    // Held at 0 for a book already over the limit, because AddPageFromText tests for exactly 0.
    return std::max(0, kMaxPages - book.PageCount());
}

bool CanAddPages(const BookRecord& book, int count) {
    if (count <= PagesLeft(book)) return true;
    WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::BookPageLimit),
                                     QString::number(kMaxPages), QString::number(book.PageCount()),
                                     QString::number(count)));
    return false;
}

// A row of 0 or less appends: with 5 pages, row 0 becomes row 6. A row past the end enlarges the
// table to reach it, and an existing row is overwritten.
bool PageAddToBook(BookRecord& book, int row, const QString& name, const QString& type,
                   const QString& style, const QString& nextPage, bool nextPageDisabled,
                   const QString& scoring, const QString& text) {
    if (row <= 0) row = book.PageCount() + 1;
    if (row > kMaxPages) return false;
    if (row > book.PageCount()) book.Pages.resize(row);
    // Taken only after the resize, which may move the entries and would leave an earlier reference
    // dangling.
    PageEntry& page = book.Page(row);
    page.Name = name;
    page.Type = type;
    page.Style = style;
    page.NextPage = nextPage;
    page.NextPageDisabled = nextPageDisabled;
    page.Scoring = scoring;
    page.Text = text;
    if (book.EditAllowed) book.Dirty = true;
    return true;
}

// The scan only fills the header fields; the whole text is stored with them. Row 0 asks
// PageAddToBook to append.
bool AddPageFromText(BookRecord& book, const QString& pageText) {
    if (PagesLeft(book) == 0) return false;
    QString name, type, style, nextPage, scoring;
    OADataClass scanner(pageText);
    BookManagerFormat2::ReadPageHeader(scanner, name, type, style, nextPage, scoring);
    return PageAddToBook(book, 0, name, type, style, nextPage, false, scoring, pageText);
}

QVector<int> PagesSortedByName(const BookRecord& book) {
    const int count = book.PageCount();
    // One slot more than there are pages, so that a row number indexes its key directly; slot 0
    // stays unused.
    QVector<QString> keys(count + 1);
    QVector<int> rows(count);
    for (int row = 1; row <= count; ++row) {
        keys[row] = SortName(book.Page(row).Name).toCaseFolded();
        rows[row - 1] = row;
    }
    // Stable, so pages with equal keys keep their book order.
    std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    return rows;
}

// Works in place, so the name is changed even when the result is false. Only blanks are trimmed,
// not tabs, and a name of blanks alone ends up empty and is refused.
bool CleanPageName(QString& name) {
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && name.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && name.at(end - 1) == QLatin1Char(' '))
        --end;
    name = name.mid(start, end - start);
    name.replace(QLatin1Char('"'), QLatin1Char('\''));
    return !name.isEmpty();
}

QString QuotedPageName(const QString& name) {
    if (name.isEmpty()) return LanguageOA::Text(TextKey::MsgPageNotSpecified);
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace BookManager
