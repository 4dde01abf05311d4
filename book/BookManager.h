// The book module: the book file reader and writer, the page table every part of the
// program finds, stores and lists pages through, and the page elements (BookManagerPage.h).
#pragma once

#include "book/BookManagerOps.h"
#include "book/BookManagerPage.h"
#include "book/TypeDefsModule.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <functional>

namespace BookManagerFormat2 {

// The signatures of the first line, the format number, and the name of the one page
// scrambling method.
inline constexpr QLatin1String kSignature("ORVA Author");
inline constexpr QLatin1String kSignature4("ORVA Author4");
inline constexpr QLatin1String kFormatNumber("2");
inline constexpr int kMaxOutlineRows = 9000;

// Where the line that starts at `from` ends: the position of the next CR LF, or -1 when the
// line runs to the end of the bytes. Book files end their lines at CR LF only, so a lone CR
// or LF is part of its line; every reader of the file splits it so.
qsizetype FindLineEnd(QByteArrayView bytes, qsizetype from);

// Reads the file named by book.Path into the book, which the caller has cleared. With
// fullLoad false only the header, page list, outline and INFO line are read (the rows
// keep empty page texts). Success shows as book.Loaded; every failure has told the
// author which file and what is wrong.
void LoadBook(BookRecord& book, bool fullLoad);
// Runs the reading part of a load and returns once it has ended. That part grows with the
// book; it touches no window and nothing but the book it fills, so a runner may hand it to
// another thread and let the caller's events run meanwhile.
using ReadRunner = std::function<void(const std::function<void()>& read)>;
// LoadBook with its reading handed to runRead (none: read at once). The progress display,
// the messages and the outline rebuilt stay on the calling thread.
void LoadBook(BookRecord& book, bool fullLoad, const ReadRunner& runRead);

// Writes the whole book to book.Path at once: a failed write leaves the previous file as
// it was and offers Retry or Cancel. True when the file was written; Dirty is then clear.
// A book of more than BookManager::kMaxPages pages is not written at all (it could not be
// opened again): the author is told, and the file stays as it was.
bool WriteBook(BookRecord& book);

// True when any page, read from its stored text, has a script or more than six details:
// such a book needs the later signature.
bool NeedsVersion4(const BookRecord& book);

// The INFO element as one line (ending in the blank left by its line break), and its
// content read back into the book information. The password is scrambled in the file only.
QString SerializeBookInfo(const BookInfoRecord& info);
void ParseBookInfo(BookInfoRecord& info, const QString& content);
void ParseVariables(BookInfoRecord& info, const QString& content);

} // namespace BookManagerFormat2

namespace BookManager {

// The most pages a book holds: the page list's count is read back as a 16-bit Integer, so
// a book of more pages could be saved but never opened again.
inline constexpr int kMaxPages = 32767;

// How many more pages the book can take.
int PagesLeft(const BookRecord& book);

// Whether count more pages fit into the book. When they do not, the author is told (the
// message names the limit) and the caller adds none of them. Every command that adds
// pages asks this first, for all its pages at once: a new page, page copies, imported
// pages, the sub-pages the outline editor makes.
bool CanAddPages(const BookRecord& book, int count);

// The first row 1..PageCount whose name equals name ignoring case; 0 when none.
int FindPage(const BookRecord& book, const QString& name);

// Stores a page in row (row 0 or less appends). A row past the end lengthens the table.
// Only the stored fields are set; the others keep what they held. The book becomes
// Dirty when its editing is allowed. A row past kMaxPages is refused: false, and the
// table is as it was.
bool PageAddToBook(BookRecord& book, int row, const QString& name, const QString& type,
                   const QString& style, const QString& nextPage, bool nextPageDisabled,
                   const QString& scoring, const QString& text);

// Appends a row named, typed and linked from the first PAGE start tag of the text; false,
// and nothing appended, when the book is full.
bool AddPageFromText(BookRecord& book, const QString& pageText);

// Every page row, ordered by the natural sort key of its name (ignoring case).
QVector<int> PagesSortedByName(const BookRecord& book);

// Trims blanks at both ends and turns double quotes into apostrophes; true when a name
// is left.
bool CleanPageName(QString& name);

// The name in double quotes for messages, or the "page not specified" text for "".
QString QuotedPageName(const QString& name);

// Installed by the outline layer: builds the book's outline again from its pages (and,
// for the open book, refills the navigator). The reader calls it when the file's outline
// cannot be used or pages were added from their own lines. Until it is installed such a
// book keeps an empty outline, which the navigator builds anew when it shows the book.
using OutlineRebuilder = std::function<void(BookRecord& book)>;
void SetOutlineRebuilder(OutlineRebuilder rebuilder);

} // namespace BookManager
