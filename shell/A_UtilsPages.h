// The shell's page commands on the book model: new pages with unique, well-formed names and
// their starting content, deleting a page-table row and renaming a page throughout the book.
#pragma once

#include "book/TypeDefsModule.h"

#include <QString>
#include <functional>

namespace A_Utils {

// True when the text can serve as a page name: not empty, no TAB, CR or LF (they break the
// book's page list), no leading "*", "<?" or "<!" (such a line reads as a comment when the
// book is opened again), no character Windows-1252 lacks (the page list stores names in it)
// and no "://" (the name would read as a link address). Callers clean the name first
// (BookManager::CleanPageName).
bool IsValidPageName(const QString& name);

// A name no page of the book has: the name itself when it is free, else the name numbered
// on ("Intro" -> "Intro 2" -> "Intro-1", "Page 3" -> "Page 4" -> "Page 3-1"). "" when the
// name is not a valid page name or none of its 100 candidates is free. Digit runs of any
// length are counted on as text, so no number overflows.
QString UniquePageName(const BookRecord& book, const QString& name);

// The starting content of a page that has just been given its type and style; the previous
// type and style let a "Choose Buttons" page keep its buttons as choices.
void FillNewPageDefaults(PageRecord& page, const QString& previousType,
                         const QString& previousStyle);

// Asks for the name of a new page (the prompt above the box, the title on the dialog),
// proposing a free name made from the suggestion, until the author gives a name that
// cleans to a valid name no page has (told why another is refused) or cancels ("" then).
QString AskNewPageName(const QString& prompt, const QString& title, const QString& suggestedName);

// Asks for a name and a type, inserts the new page after the current page in the reading
// order (unless it is a pop-up or topics page), appends it to the page table and goes to it.
// Returns the new page's name, or "" when the author cancelled or the book is full (the
// author is told before anything is asked).
QString NewPage(const QString& suggestedName, const QString& pageType, const QString& pageStyle);

// Removes a page-table row (row 0 removes nothing) and marks the book changed; with refresh
// the book's views are rebuilt and the book goes to "Contents".
void DeletePage(int row, bool refresh);

// Makes every reference to the page old point to new: next-page fields (ignoring case) and,
// in the stored page texts, NEXTPAGE="old", HREF="old", jump://old and popup://old, each
// only as the whole name. Rows are not marked modified; the caller commits. With
// updateViews the navigator, the map, the link caches and the outline follow.
void RenamePageReferences(const QString& oldName, const QString& newName, bool updateViews);
// The same renaming in the stored rows given, and nothing else.
void RenameReferencesIn(QVector<PageEntry>& pages, const QString& oldName, const QString& newName);

// The routines of the windows these commands use, installed by the modules that build them.
// Until then each does what is said beside it.
struct PageCommandHooks {
    // A_Utils.InputString (prompt, title, default, result, caret at end): true on OK.
    // Stand-in: OK with the default when there is one, else Cancel.
    std::function<bool(const QString& prompt, const QString& title, const QString& defaultText,
                       QString& result, bool caretAtEnd)>
        InputString;
    // PageTypePicker.GetPageType (type, style, cancel, changed). Stand-in: OK, unchanged.
    std::function<void(QString& type, QString& style, bool& cancel, bool& changed)> GetPageType;
    // PropertyManager.CommitCurrentPage. Stand-in: nothing.
    std::function<void()> CommitCurrentPage;
    // The current page's next page set through PropertyManager.SetProperty (and shown in the
    // Info tab when it is open). Stand-in: set in gCurrentPage, raising gPageChanged only
    // when it differs.
    std::function<void(const QString& nextPage)> SetCurrentNextPage;
    // A_Utils.StoreCurrentPage and A_Utils.RefreshPageLists. Stand-in: those routines.
    std::function<void()> StoreCurrentPage;
    std::function<void()> RefreshPageLists;
    // QCoreApplication::processEvents between appending and showing a new page. Stand-in:
    // nothing.
    std::function<void()> DoEvents;
    // A_Utils.GotoPage (page name, add to history). Stand-in: A_Utils::GotoPage.
    std::function<void(const QString& pageName, bool addToHistory)> GotoPage;
    // UC_Navigator.ClearReviewTree. Stand-in: nothing.
    std::function<void()> ClearReviewTree;
    // The link picker's cache of addresses. Stand-in: nothing.
    std::function<void()> ClearLinkPickerCache;
    // UC_Navigator.RenamePage and UC_Mapper.RenamePage (old, new). Stand-in: nothing.
    std::function<void(const QString& oldName, const QString& newName)> NavigatorRenamePage;
    std::function<void(const QString& oldName, const QString& newName)> MapperRenamePage;
    // The Back history: a renamed page's entries take the new name; a deleted page's entries
    // are dropped, and navigation's row numbers past the deleted row move up by one.
    // Stand-in: A_Utils::RenameInHistory and A_Utils::DropFromHistory.
    std::function<void(const QString& oldName, const QString& newName)> RenamePageInHistory;
    std::function<void(const QString& deletedName, int deletedRow)> DropPageFromHistory;
};
// Replaces every hook at once (an empty member takes its stand-in).
void SetPageCommandHooks(PageCommandHooks hooks);
const PageCommandHooks& CurrentPageCommandHooks();

} // namespace A_Utils
