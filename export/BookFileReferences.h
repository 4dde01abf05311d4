// Every file reference a book holds, wherever it stands (page fields, rich text, games,
// toolbars, the book's own information), and the files of its folder they lead to. The link
// checker, Move Unused Files and the exports ask here, so that a file is called unused only
// when nothing the book holds leads to it.
#pragma once

#include "book/TypeDefsModule.h"

#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace BookFileReferences {

// Where a reference stands: the Question tab's media sub-tab that shows it, or one of the
// places no media sub-tab shows.
enum Place : int {
    InOtherField = 0, // a game's pictures, a toolbar button, a hot spot's link
    InText = 1,       // the markup of a rich field
    InPicture = 2,
    InSound = 3,
    InVideo = 4,
    InSlides = 5,
};

struct FileReference {
    QString reference; // as written, character references decoded
    QString page;      // the page that holds it; "" for the book's information
    int place = InOtherField;
    bool medium = true; // shown by the lesson (a picture, sound, movie), not only linked to
};

// The values of markup attributes that name a file: SRC, HREF, BACKGROUND, DATA, POSTER,
// LOWSRC, DYNSRC, the VALUE of a PARAM that names its movie or file, and the url() of a
// STYLE, quoted with either quote or not at all; character references ("&eacute;",
// "&#233;") decoded. Links and the files of scripts and frames are marked as not media.
QVector<FileReference> MarkupReferences(const QString& html, const QString& page);

// The references of one page: its picture, slides, sound, video file and embedded video, a
// hangman's stage pictures, toolbar buttons and hot spots, then everything its stored text
// names (every rich field). A reference met again on the same page is given once.
QVector<FileReference> PageReferences(const PageRecord& page, const QString& storedText);

// The references of the book's information (description, credits, notes and the rest).
QVector<FileReference> InfoReferences(const BookInfoRecord& info);

// Every reference of the book: its information, then its pages in book order.
QVector<FileReference> BookReferences(const BookRecord& book);

// The file inside the book's folder a reference leads to, found as the exports find it
// (letter case, either separator, "%xx" escapes, or a file of its name beside the book);
// "" for an address, a missing file or one outside the book's folder. The path is the file's
// real one, links followed.
QString BookFileOf(const BookRecord& book, const QString& reference);

// The folder entry a reference names, its folder's links followed but not its own: a link
// of the book's folder that leads out of it is still the book's entry. "" for an address or
// a missing file.
QString NamedEntryOf(const BookRecord& book, const QString& reference);

// The real paths of every file of the book's folder that some reference leads to, and the
// entries the references name (NamedEntryOf).
QSet<QString> UsedBookFiles(const BookRecord& book);
// Whether a file of the book's folder is among those UsedBookFiles gave.
bool IsUsed(const QSet<QString>& used, const QFileInfo& file);

// The folder Move Unused Files proposes: one of its own in the book's folder, named after the
// book ("/books/lesson unused files/"), so that nothing is mixed with the book's own files.
QString UnusedFilesFolder(const BookRecord& book);

struct MoveOutcome {
    QStringList moved;    // names of the files moved
    QStringList notMoved; // one line per file left where it was: its name and why
};
// Moves the named files of the book's folder into folder, except those some reference of
// the book leads to when the move is made, and never over a file already there.
MoveOutcome MoveUnusedFiles(const BookRecord& book, const QStringList& names,
                            const QString& folder);

} // namespace BookFileReferences
