// The navigation half of the command module: the one way every view changes the shown
// page, the Back history, Contents / Next / Back, the switch between the student view and
// authoring behind the book's author password, the authoring tools and the navigator tree,
// the main window's caption and the custom page buttons a page puts into the toolbar.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <QStringList>

// The current page's name (or the file the HTML viewer shows); "" with no page.
extern QString gCurrentPageName;
// The row of the current page's next page; 0 when it has none or it is not in the book.
extern int gNextPageIndex;
// The row GotoPage showed last; 0 after a book is opened or reset.
extern int gHistoryPageIndex;
// Set while GotoPage selects the page in the navigator and the map, so that their
// selection events do not navigate again.
extern bool gSelectingPage;
// Set when a book has been opened: the link picker's cache is cleared at the next switch
// to authoring.
extern bool gLinkCacheStale;
// The state behind the Grade and Answer buttons, set when a tab is shown.
extern bool gCanGrade;
extern bool gCanReveal;
extern bool gAnswerRevealed;

namespace A_Utils {

// The most page names the Back history keeps.
constexpr int MaxHistory = 15;

// Shows the page of that name or link address ("jump://Name", "popup://Name").
// A name no page has shows the PageMissing box and leaves the current page. Does nothing
// while a multi-book run owns the book, while the page is being selected in the trees, or
// when the page is already shown.
void GotoPage(const QString& target, bool addToHistory);
// Shows the page in that page-table row; a row past the last shows "Contents", a row of 0
// or less counts as 0 (nothing, or "Contents" when no page is shown).
void GotoPageRow(int row, bool addToHistory);

void GoContents();
// When the Next button is enabled (display mode "Original", a next page that is not
// switched off).
void GoNext();
// When the Back button is enabled (display mode "Original", a history): the newest
// history entry, without recording history.
void GoBack();

// The Back history, newest first.
void PushHistory(const QString& pageName);
// Takes and removes the newest entry; "" when the history is empty.
QString PopHistory();
QStringList History();
void ClearHistory();
// The history drop-down: choosing item k (from 1) removes items 1 to k and shows item k's
// page without recording history.
void ChooseHistoryItem(int k);
// A page renamed or deleted: its entries follow the new name, or go; with the row of a
// deleted page, the row shown last follows the rows that moved up.
void RenameInHistory(const QString& oldName, const QString& newName);
void DropFromHistory(const QString& pageName, int deletedRow);

// Switches between the student view (on) and authoring (off, after author access).
void SetStudentMode(bool on);
// Grants author access to the book: at once without an author password, else when the
// password is given (letter case aside). Lasts until the book is closed.
bool AuthenticateBook(BookRecord& book);
// Whether two author passwords are the same, letter case aside, compared in a time that
// depends on their lengths only.
bool SamePassword(const QString& a, const QString& b);

void ShowAuthoringTools(bool visible);
void ShowTree(bool visible);
bool IsTreeVisible();

// The program's title, then ":" and the book's title shortened to 50 characters, the page
// name and the suffix, each when there is one.
QString MainCaption(const QString& pageName, const QString& suffix);
void UpdateMainCaption(const QString& pageName, const QString& suffix);

// The current page's toolbar: "CLEAR" empties the custom buttons, buttons replace them,
// a page with neither keeps those of the page before.
void LoadCustomButtons();
void ClearCustomButtons();
void RebuildCustomButtons();
// A click on custom button k (from 1) follows its link.
void CustomButtonClick(int k);

// The enabled states of the navigation toolbar's buttons.
void UpdateNavButtons();

bool StubFalse();

// Hands these routines to the modules below the shell that call them (the book
// operations, the page commands, the start-up's hooks), keeping what else is installed.
void InstallNavigationHooks();

// Puts the navigation's own state (history, tree check, flags) back as at start; tests.
void ResetNavigationState();

} // namespace A_Utils
