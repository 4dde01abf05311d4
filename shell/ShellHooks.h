// The routines of the shell and its neighbours that start-up, the main window and its
// idle timer call before their own modules exist. Each hook is named after the routine it
// stands for; the module that builds the routine installs it at start-up. Until then a
// hook does nothing, or answers as an empty book and a closed map would.
//
// Hooks still waiting for the module that provides them (wherever the hook lives; remove a
// line when its provider installs it):
//
//   hook                                          provider still to come
//   (none)
//
// PageCommandHooks::ClearReviewTree and ClearLinkPickerCache are installed and pass on to
// ShellHooks::ClearReviewTree and ShellHooks::ClearLinkCache (the link picker's).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CStatusLog;
struct PageRecord;
class QTextEdit;
class QWidget;

namespace ShellHooks {

// A_Utils.OpenFile (file argument of the command line): opens a book or follows a page.
extern std::function<void(const QString& path)> OpenFile;
// A_Utils.OpenBook (path, page): the welcome dialog's recent book.
extern std::function<void(const QString& path, const QString& page)> OpenBook;
// A_Utils.ResetBook: empties the book and every book view. Until installed it clears
// gBook and the map countdowns.
extern std::function<void()> ResetBook;
// A_Utils.ShowAuthoringTools (visible).
extern std::function<void(bool visible)> ShowAuthoringTools;
// ORVAAuthorForm.mnuFileMRU.Click (index): reopens a recent book.
extern std::function<void(int index)> MRUClick;
// A_Utils.FollowLink (link text): the idle timer's queued link.
extern std::function<void(const QString& link)> FollowLink;
// A_Utils.ShowScore: the score window, from the score panel.
extern std::function<void()> ShowScore;

// FlashMX_Export.SetPlayerVersion (code).
extern std::function<void(int code)> SetPlayerVersion;

// PropertyManagerForm: loading it, its strip height VHEIGHT in twips (0 in the student
// view), its window (placed at the top of the editing area), and the commit of the page
// being edited (PropertyManager.CommitCurrentPage) and the unloading of the editors
// (PropertyManager.Shutdown).
extern std::function<void()> LoadPropertyManagerForm;
extern std::function<int()> PropertyStripHeight;
extern std::function<void()> CommitCurrentPage;
extern std::function<void()> PropertyManagerShutdown;

// The lesson map: UC_Mapper.UpdateMapperPage, UC_Mapper.Built, UC_Mapper.BuildChart,
// UC_Mapper.Terminate and UC_Navigator.GetMapper.
extern std::function<void()> UpdateMapperPage;
extern std::function<bool()> MapperBuilt;
extern std::function<void()> BuildChart;
extern std::function<void()> MapperTerminate;
extern std::function<QWidget*()> GetMapper;

// SaveReminderForm shown modally (it resets the save time).
extern std::function<void()> ShowSaveReminder;
// gSpellCheckRunning: a book-wide spell check is running.
extern std::function<bool()> SpellCheckRunning;

// Clean-up at exit: SearchAndSpellModule.ResetFind and ResetSpell,
// HTMLEditModule.NoEditorFocused, TreeNodeUtils.AddNode with no tree.
extern std::function<void()> ResetFind;
extern std::function<void()> ResetSpell;
extern std::function<void()> NoEditorFocused;
extern std::function<void()> ResetTreeBuilder;

// Page changes and views: PropertyManager.ShowTab (tab), which also sets the caption
// (stand-in: the caption with the current page's name); PropertyManager.UnloadEditors;
// forgetting the preview and report windows; A_Utils.CloseFeedbackWindows.
extern std::function<void(int tab)> ShowTab;
extern std::function<void()> UnloadEditors;
extern std::function<void()> ForgetPreviewWindows;
extern std::function<void()> CloseFeedbackWindows;
// PasswordAuthenticateForm.Read (prompt, password): the text the author gave, "" for
// Cancel. It answers by itself when the remembered password matches. Stand-in: "".
extern std::function<QString(const QString& prompt, const QString& password)> ReadPassword;
// The property tabs' window (PropertyManagerForm) shown with a book and hidden without
// one; within it, its tab strip shown in authoring and hidden in the student view, with
// its AdjustAuthoring and AdjustToolBar.
extern std::function<void(bool visible)> ShowPropertyManagerForm;
extern std::function<void(bool visible)> ShowPropertyStrip;
// The authoring menus mnuInsert, mnuParagraph, mnuStyle, mnuTable, mnuMapper.
extern std::function<void(bool visible)> ShowAuthoringMenus;
// UC_Mapper.Initialize and UC_Mapper.Built := value.
extern std::function<void()> MapperInitialize;
extern std::function<void(bool built)> SetMapperBuilt;
// PickURL.ClearLinkCache.
extern std::function<void()> ClearLinkCache;
// A_Utils.ShowAbout (target): "" the about-this-lesson window, "author/n" an author.
extern std::function<void(const QString& target)> ShowAbout;
// AboutLessonForm loaded with the book's about block (HTML) and shown, not modal.
extern std::function<void(const QString& aboutHTML)> ShowAboutLesson;
// A window of the editing area (the HTML viewer) shown in place of the page as the shown
// tab window, until the next tab is shown. Stand-in: the window raised and shown.
extern std::function<void(QWidget* window)> ShowViewWindow;
// UC_Navigator.ClearReviewTree: the link checker's review tree.
extern std::function<void()> ClearReviewTree;

// The main window's text commands (Undo ... Select All, Insert, Style, Paragraph, Table,
// Show HTML), by the name of their action ("mnuEditCut"); they act on the field that has
// the editing focus. Stand-in: nothing.
extern std::function<void(const QString& command)> TextCommand;
// A rich text field (a PrettyText) for the shell's own windows; its text is set through
// its "HTML" property. Stand-in: a read-only QTextEdit.
extern std::function<QTextEdit*(QWidget* parent)> CreateRichTextField;

// The File menu's cross-book tools: the search over a folder of books (modeless), the
// page-type index (modeless) and the book finder (modal).
extern std::function<void()> ShowOVXSearch;
extern std::function<void()> ShowPageTypeIndex;
extern std::function<void()> ShowBookFinder;
// v_HTML_Viewer.UpdateVariables: the live previewer shows the book's variables afresh.
// Stand-in: nothing.
extern std::function<void()> UpdateViewerVariables;
// BookManagerReport.PageReport (page, with title table, with header): the page's author
// report as HTML. Stand-in: "".
extern std::function<QString(const PageRecord& page, bool withTitleTable, bool withHeader)>
    PageReport;

// PageCopyForm.Copy (page name): the page-copy dialog for that page. Stand-in: nothing.
extern std::function<void(const QString& pageName)> CopyPageDialog;

// ---- the menu bar's commands of modules built elsewhere ----

// The wizards of File > Export: the HTML export, the Flash export and the jQuery ("ORVA5")
// export. The main window is disabled before the call; the hook shows the wizard (not
// modal, and not a child of the main window) and returns it, and the wizard enables the
// main window again however it closes. When the hook returns null (no wizard), the main
// window is enabled again at once. Stand-in: null.
enum class ExportWizard { HTML, Flash, JQuery };
extern std::function<QWidget*(ExportWizard wizard)> ShowExportWizard;
// File > Auto Publish: AutoPublish1Form (with e-mail address and password) or
// AutoPublishForm, not modal. Stand-in: nothing.
extern std::function<void(bool withEmailAndPassword)> ShowAutoPublish;
// ExportBatchModule.ExportEPub (log, base name, contact e-mail): writes the open book as
// an ePub into the log and returns the path of the file written, "" when none was.
// Stand-in: "".
extern std::function<QString(CStatusLog& log, const QString& baseName,
                             const QString& contactEmail)>
    ExportEPub;
// BookManagerExportHTML.SaveHTMLReport and SaveReviewTemplate (the author reports), and
// ExportBatchForm (the batch export window, offered without a book). Stand-ins: nothing.
extern std::function<void()> SaveHTMLReport;
extern std::function<void()> SaveReviewTemplate;
extern std::function<void()> ShowExportBatch;

// The navigator's page commands (UC_Navigator.DoPAGEADD, DoPAGECOPY, DoPAGEDELETE) and
// its find (UC_Navigator.ShowFind, after the tree is shown). Stand-ins: nothing.
extern std::function<void()> NavigatorPageAdd;
extern std::function<void()> NavigatorPageCopy;
extern std::function<void()> NavigatorPageDelete;
extern std::function<void()> NavigatorShowFind;
// Whether the navigator's page tree has the keyboard focus: with no text field focused,
// Edit > Cut then deletes the page and Edit > Copy copies it. Stand-in: false.
extern std::function<bool()> NavigatorTreeFocused;
// The link check run afresh (UC_Navigator.UpdateReviewTree) and the media files in the
// book's folder that no page uses (LinkCheckerClass.UnusedMediaFiles), as names or paths
// in the book's folder. Stand-in: none.
extern std::function<QStringList()> UnusedMediaFiles;

// The Mapper menu's commands on the lesson map by the name of their item
// ("mnuMapperRebuild" ... "mnuMapperFont"), with the item's check mark after the click
// (for "Black and White mode"; the map sets the other check marks itself). Stand-in:
// nothing.
extern std::function<void(const QString& command, bool checked)> MapperCommand;

// Puts every hook back to its stand-in (tests).
void ResetAll();

} // namespace ShellHooks
