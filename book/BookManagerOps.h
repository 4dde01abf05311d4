// The book's life cycle: a new book from the template, opening, saving with the dated and
// the rolling backups, closing with the save question, and reverting one page.
#pragma once

#include "book/TypeDefsModule.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace BookManager {

// The shell, the page editors and the book information dialog are built on top of the
// book model; they reach in through these hooks, installed at start-up. An empty member
// does what is said beside it.
struct BookOpsHooks {
    std::function<void()> CommitCurrentPage; // nothing
    std::function<void()> UnloadEditors;     // nothing
    // The shell's Save (a book without a file is saved as); true when written. Empty:
    // SaveBook(gBook, true).
    std::function<bool()> SaveBookFromShell;
    // The shell's Save As with a suggested name; true when written. Empty: false.
    std::function<bool(const QString& suggestion)> SaveBookAs;
    // The book information dialog over gBook, modal; true for OK. Empty: true.
    std::function<bool()> ShowBookInfoDialog;
    // Shows gBook at the named page. Empty: nothing.
    std::function<void(const QString& pageName)> ShowOpenedBook;
    std::function<void(bool shown)> ShowAuthoringTools; // nothing
    // Empties gBook and every view of it. Empty: gBook and the current page are cleared.
    std::function<void()> ResetBook;
    // Goes to the named page without recording history. Empty: nothing.
    std::function<void(const QString& pageName)> GotoPage;
    // The open dialog: title, starting folder, file name and filter ("desc|pattern|...");
    // the chosen file or "" on Cancel. Empty: "".
    std::function<QString(const QString& title, const QString& folder, const QString& fileName,
                          const QString& filter)>
        ShowOpenDialog;
    // Opens a book or follows an HTML file, by extension. Empty: nothing.
    std::function<void(const QString& path)> OpenFile;
};
// Replaces every hook at once.
void SetBookOpsHooks(BookOpsHooks hooks);
const BookOpsHooks& CurrentBookOpsHooks();

// The time the book operations take as now (save times, backup names, new-book dates).
// An empty clock is the system clock.
using Clock = std::function<QDateTime()>;
void SetClock(Clock clock);
QDateTime Now();

// Empties the record: nothing loaded, not editable, saved now, no pages.
void ClearBook(BookRecord& book);

// How OpenBook tells of a failure: with boxes (the open book) or only to its caller (a
// book the tools read into a record of their own).
enum class OpenMode { ShowErrors, Quiet };

// Clears the book, sets its path and reads it. Quiet shows no box: the reason a load
// failed is handed back in *error (when given). Returns whether the book was loaded.
bool OpenBook(const QString& path, BookRecord& book, bool fullLoad,
              OpenMode mode = OpenMode::ShowErrors, QString* error = nullptr);

// Fills the record with a new book: its information from the preferences and the
// language texts, and four starter pages.
void NewBookTemplate(BookRecord& book);

// File > New: closes the open book, fills gBook from the template and lets the author
// edit its information. Cancel leaves no book open.
void NewBook();

// The category and the first author, remembered for the next new book.
void SaveNewBookDefaults(const BookRecord& book);

// Closes gBook, asking whether to save a changed book. False when the author cancelled or
// the save failed; the book then stays open as it was.
bool CloseBook();

// Writes the book; with makeBackup the previous file is kept under a dated name (once per
// time stamp) and under the rolling backup name first. True when the book was written.
bool SaveBook(BookRecord& book, bool makeBackup);

// The folder for the book's backups, ending in a separator; "" when it cannot be had.
QString BackupFolderPath(const BookRecord& book);

// The names (without folder) of the rolling and the dated backup of the book at the time
// given. Translated name patterns are used only when they give plain file names that
// differ from the book's own; otherwise the built-in names are.
QString RollingBackupName(const BookRecord& book);
QString DatedBackupName(const BookRecord& book, const QDateTime& when);

// Replaces the page in row by its version in the book file and shows it.
void RevertPage(BookRecord& book, int row);

// File > Open.
void ShowOpenDialog();

} // namespace BookManager
