// The book half of the command module: opening a file by its kind, opening and showing a
// book, saving, saving under another name, saving a copy, emptying every book view, and
// the page commands that keep the page table and the views in step.
#pragma once

#include <QString>

namespace A_Utils {

// Opens what the path names, by extension: a book at "Contents", an HTML page in the
// viewer; any other file does nothing. A relative path is taken under the open book's
// folder (callers with a path from the command line make it absolute first).
void OpenFile(const QString& path);
// The file named on the command line as a full path: a relative one is taken against the
// working folder (the process's current folder when none is given), so that it does not
// depend on which book happens to be open when it is used.
QString CommandLineFilePath(const QString& argument, const QString& workingFolder = QString());
// Closes the open book (with the save question) and opens the other at that page. When
// the author keeps the open book, nothing changes.
void OpenBook(const QString& path, const QString& startPage);
// After a book has been loaded into gBook: the student view at the start page, with an
// empty history and the map out of date. Does nothing when no book is loaded.
void ShowOpenedBook(const QString& startPage);
// Empties the book and every book view, and unloads the windows that show something of
// the book. Kept: the main window, the book finder, the page-type index, the cross-book
// search, the image bank, the splash, and every window busy with its own modal loop or
// active (the one whose command led here).
void ResetBook();

// Saves the book (with backups); without a path, asks for one. True when written.
bool SaveBook();
// Asks for a file (title "" means the BookSaveAs text) and saves the book there, asking
// before it replaces a file. True when written.
bool SaveBookAs(const QString& title);
// File > Save a copy: writes the book to a file the author chooses, starting in the folder
// of the last copy. The open book keeps its own path and stays unsaved when it was; the
// folder is remembered only when the copy was written.
bool SaveBookCopy();

// The folder new books are proposed in ("My Books"), made when missing; in the program
// folder when that is writable, else in the author's own settings folder.
QString BooksFolder();
// The file name proposed for a book of that title: "/", "\", ":", "*" and "?" become "-",
// then ".OVX".
QString ProposedBookFileName(const QString& title);

// Writes gCurrentPage back into its row when its text changed: the row's own fields
// follow, the row is marked modified, the book changed and the page highlighted.
void StoreCurrentPage();
// After pages were copied, imported or added: the navigator trees, the link table and the
// link picker's cache.
void RefreshPageLists();

// Hands the routines above to the modules below the shell that call them (the book
// operations, the start-up's hooks, the page commands), keeping what else is installed.
void InstallBookHooks();

} // namespace A_Utils
