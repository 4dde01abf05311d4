// The book's life cycle as the shell drives it: opening by file kind, showing an opened
// book, saving, saving as, saving a copy and emptying every view of the book.
#include "shell/A_UtilsBook.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerOps.h"
#include "book/BookManagerOutline.h"
#include "book/MediaPaths.h"
#include "book/ScoringModule.h"
#include "book/TreeNodeUtils.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace A_Utils {

namespace {

const QLatin1String kContents("Contents");
const QLatin1String kBookExtension(".OVX");
const QLatin1String kPrefsSection("Prefs");
const QLatin1String kCopyDirectoryKey("Copy Directory");
const QLatin1String kBookFilter("*.OVX");

// Windows a reset leaves loaded: they hold books of their own or belong to the program.
const char* const kWindowsKeptOnReset[] = {
    "ORVAAuthorForm", "BookFinderForm",        "PageTypeIndexerForm",
    "SearchOVXForm",  "HiddenHelperImageBank", "SplashForm",
};

// The navigation toolbar's buttons that mean nothing without a book.
const char* const kBookButtons[] = {
    "ContentsButton", "PriorButton", "NextButton", "GradeButton", "RevealButton", "ScoreButton",
};

const QString& text(TextKey key) {
    return LanguageOA::Text(key);
}

// Sets a running flag for its lifetime, however the task ends.
struct FlagScope {
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    bool& flag;
};

// Reads on a thread of its own while this one runs the events that are not the author's
// (painting, timers, the splash's bar), with the program busy so that nothing the player
// or a timer asks starts meanwhile. The pages of a large book take much fresh memory, and
// the window must keep answering while the system hands it over.
void readOnWorker(const std::function<void()>& read) {
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(read));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    BeginBusy(QString());
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    EndBusy(QString());
}

// The book is read into a record of its own and becomes the open book once it is whole, so
// that nothing that runs during the reading sees half a book.
void readBookAside(const QString& path) {
    BookManager::ClearBook(gBook);
    gBook.Path = path;
    BookRecord read;
    BookManager::ClearBook(read);
    read.Path = path;
    BookManagerFormat2::LoadBook(read, true, readOnWorker);
    gBook = std::move(read);
}

void commitCurrentPage() {
    if (ShellHooks::CommitCurrentPage) ShellHooks::CommitCurrentPage();
}

bool isFullPath(const QString& slashed) {
    if (slashed.startsWith(QLatin1Char('/'))) return true;
    return slashed.size() >= 2 && slashed.at(1) == QLatin1Char(':') && slashed.at(0).isLetter();
}

QString upperExtension(const QString& path) {
    return Strings::ExtensionOf(Strings::FileNameOf(path)).toUpper();
}

// --- resetting ---------------------------------------------------------------------------

bool isKeptKind(const QWidget* window) {
    const QString name = window->objectName();
    const QLatin1String className(window->metaObject()->className());
    for (const char* kept : kWindowsKeptOnReset)
        if (name == QLatin1String(kept) || className == QLatin1String(kept)) return true;
    return false;
}

// A window in the middle of its own modal loop, or the active one, is the window whose
// command led to the reset: it goes on running and closes itself.
bool isBusyWindow(const QWidget* window) {
    if (window == QApplication::activeWindow()) return true;
    return window->isVisible() && window->windowModality() != Qt::NonModal;
}

bool unloadsOnReset(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
        return false; // menus and tips belong to the windows that show them
    default:
        break;
    }
    // A floating tool bar or dock is part of its main window, not a window of the book.
    if (qobject_cast<const QToolBar*>(window) || qobject_cast<const QDockWidget*>(window))
        return false;
    if (isKeptKind(window) || isBusyWindow(window)) return false;
    // A window owned by a kept tool or by a busy window belongs to it; windows owned by the
    // main window are the book's like any other.
    const QWidget* main = ORVAAuthorForm::Loaded();
    for (const QWidget* owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == main) continue;
        if (isKeptKind(owner) || isBusyWindow(owner)) return false;
    }
    return true;
}

// Unloads each window as its own close would, and releases it once its handlers have
// returned, since the reset may run inside one of them.
void unloadBookWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (unloadsOnReset(window)) windows.append(window);
    for (const QPointer<QWidget>& window : windows) {
        if (!window) continue;
        if (!window->close()) continue; // the window kept itself open
        if (window) window->deleteLater();
    }
}

void disableBookButtons() {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    if (!main) return;
    for (const char* key : kBookButtons)
        if (QAction* button = main->ToolbarButton(QLatin1String(key))) button->setEnabled(false);
}

// --- saving a copy -----------------------------------------------------------------------

QList<int> highlightedRows() {
    QList<int> rows;
    QTreeWidget* tree = TreeNodeUtils::PagesTree();
    if (!tree) return rows;
    TreeNodeUtils::FinishFill();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::BackgroundRole).isValid()) rows.append(TreeNodeUtils::NodeTag(*it));
    return rows;
}

// Writing the copy goes through the book's own save, which counts the book as saved; the
// book is not (its own file is unchanged), so its save state is put back however the copy
// ends.
class BookSaveStateKeeper {
public:
    BookSaveStateKeeper()
        : m_path(gBook.Path), m_dirty(gBook.Dirty), m_saveTime(gBook.SaveTime),
          m_modifyDate(gBook.Info.ModifyDate), m_highlighted(highlightedRows()) {}
    ~BookSaveStateKeeper() {
        gBook.Path = m_path;
        gBook.Dirty = m_dirty;
        gBook.SaveTime = m_saveTime;
        gBook.Info.ModifyDate = m_modifyDate;
        for (int row : m_highlighted)
            if (row > 0) TreeNodeUtils::HighlightPage(row);
    }
    BookSaveStateKeeper(const BookSaveStateKeeper&) = delete;
    BookSaveStateKeeper& operator=(const BookSaveStateKeeper&) = delete;

    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_dirty;
    QDateTime m_saveTime;
    QString m_modifyDate;
    QList<int> m_highlighted;
};

QString copyFileName(const QString& ownPath) {
    const QString name = Strings::FileNameOf(ownPath);
    return name.isEmpty() ? ProposedBookFileName(gBook.Info.Title) : name;
}

QString folderWithoutSeparator(const QString& path) {
    return QFileInfo(FileNameModule::ToSlashes(path)).absolutePath();
}

} // namespace

// ----------------------------------------------------------------------------- opening

void OpenFile(const QString& path) {
    const QString resolved = BookManager::ResolveMediaPath(gBook, path);
    const QString extension = upperExtension(resolved);
    if (extension == QLatin1String(".HTM") || extension == QLatin1String(".HTML")) {
        // An explicit kind: a bare address counts as a file only with a lower-case ".htm".
        if (ShellHooks::FollowLink)
            ShellHooks::FollowLink(
                TypeDefsModule::MakeLinkTarget(QStringLiteral("file"), resolved));
    } else if (extension == kBookExtension) {
        OpenBook(resolved, kContents);
    }
}

QString CommandLineFilePath(const QString& argument, const QString& workingFolder) {
    if (argument.isEmpty()) return argument;
    const QString slashed = FileNameModule::ToSlashes(argument);
    if (isFullPath(slashed)) return argument;
    const QString base = workingFolder.isEmpty() ? QDir::currentPath() : workingFolder;
    return QDir::cleanPath(QDir(base).absoluteFilePath(slashed));
}

void OpenBook(const QString& path, const QString& startPage) {
    // Events run while a book is read; none of them may start another opening.
    static bool opening = false;
    if (path.isEmpty() || opening) return;
    FlagScope openingScope(opening);
    try {
        if (!BookManager::CloseBook()) return;
    } catch (...) {
        // A close that broke off has not settled the open book's changes: keep it.
        return;
    }
    try {
        readBookAside(path);
    } catch (...) {
        // The loader has told the author; what it reached stays.
    }
    try {
        ShowOpenedBook(startPage);
    } catch (...) {
        // Showing the book is best effort; the book is loaded.
    }
}

void ShowOpenedBook(const QString& startPage) {
    if (!gBook.Loaded) return;
    gLinkCacheStale = true;
    ShellHooks::ShowPropertyManagerForm(true);
    PrefsModule::AddRecentFile(gBook.Path, gBook.Info.Title, startPage);
    SetStudentMode(true);
    ShowTree(false);
    BookManager::RebuildNavigatorTrees(false);
    if (const auto& showFlag = BookManager::CurrentNavigatorHooks().ShowMapRebuildFlag)
        showFlag(true);
    ShellHooks::SetMapperBuilt(false);
    gHistoryPageIndex = 0;
    ClearHistory();
    GotoPage(startPage, true);
    if (DisplayMode == 0) ShellHooks::ShowAbout(QString());
}

// ---------------------------------------------------------------------------- resetting

void ResetBook() {
    BookManager::ClearBook(gBook);
    gCurrentPageName.clear();
    ScoringModule::RefreshScore();
    ClearCustomButtons();
    disableBookButtons();
    ShellHooks::ClearReviewTree();
    ShellHooks::MapperTerminate();
    gTimerUpdateMapper = 0;
    gTimerBuildMapper = 0;
    ShellHooks::ShowPropertyManagerForm(false);
    gCurrentPageIndex = 0;
    gNextPageIndex = 0;
    gHistoryPageIndex = 0;
    ClearHistory();
    UpdateMainCaption(QString(), QString());
    TreeNodeUtils::ClearTree(TreeNodeUtils::PagesTree());
    unloadBookWindows();
    TypeDefsModule::ClearPageRecord(gCurrentPage);
    gPageChanged = false;
}

// ------------------------------------------------------------------------------- saving

bool SaveBook() {
    commitCurrentPage();
    if (gBook.Path.isEmpty()) return SaveBookAs(QString());
    return BookManager::SaveBook(gBook, true);
}

bool SaveBookAs(const QString& title) {
    const QString dialogTitle = title.isEmpty() ? text(TextKey::BookSaveAs) : title;
    commitCurrentPage();
    QString fileName = gBook.Path.isEmpty() ? BooksFolder() + QLatin1Char('/') +
                                                  ProposedBookFileName(gBook.Info.Title)
                                            : gBook.Path;
    for (;;) {
        // The dialog reports no failure of its own: an empty answer is a cancel.
        fileName = ShowSaveDialog(dialogTitle, fileName, kBookFilter);
        if (fileName.isEmpty()) return false;
        if (!fileName.endsWith(kBookExtension, Qt::CaseInsensitive)) fileName += kBookExtension;
        if (!QFileInfo::exists(FileNameModule::ToSlashes(fileName))) break;
        if (WinAPI::AskYesNo(text(TextKey::AskBookOverwrite), true)) break;
    }
    // A book that was not written keeps the file it had, so that the next Save does not
    // aim at a file that was never made.
    const QString formerPath = gBook.Path;
    gBook.Path = fileName;
    if (BookManager::SaveBook(gBook, true)) return true;
    gBook.Path = formerPath;
    return false;
}

bool SaveBookCopy() {
    // Edits still in the editors belong to the open book, which must count them as unsaved.
    commitCurrentPage();
    const BookSaveStateKeeper keeper;
    const QString folder =
        PrefsModule::GetPref(kPrefsSection, kCopyDirectoryKey, QString()).trimmed();
    // Without a remembered folder the proposal is the book's own file (or, for a book never
    // saved, the books folder), never a name relative to the process's folder.
    if (!folder.isEmpty())
        gBook.Path =
            Strings::AddTrailingSeparator(FileNameModule::ToSlashes(folder), QStringLiteral("/")) +
            copyFileName(keeper.path());
    const bool written = SaveBookAs(text(TextKey::BookSaveCopy));
    if (written)
        PrefsModule::SetPref(kPrefsSection, kCopyDirectoryKey, folderWithoutSeparator(gBook.Path));
    return written;
}

QString BooksFolder() {
    const QString program = FileNameModule::AppPath();
    const QFileInfo programFolder(program);
    // An installed program folder cannot be written: the books go where the settings do.
    const QString base = !program.isEmpty() && programFolder.isDir() && programFolder.isWritable()
                             ? program
                             : FileNameModule::SettingsFolder();
    const QString folder = base + QLatin1Char('/') + text(TextKey::MyBooksFolderName);
    QDir().mkpath(folder);
    return folder;
}

QString ProposedBookFileName(const QString& title) {
    QString name = title;
    for (const QChar c : {u'/', u'\\', u':', u'*', u'?'})
        name.replace(c, QLatin1Char('-'));
    return name + kBookExtension;
}

// -------------------------------------------------------------------------------- pages

void StoreCurrentPage() {
    if (!gBook.HasPage(gCurrentPageIndex)) return;
    const QString pageText = BookManager::PageToText(gCurrentPage);
    PageEntry& row = gBook.Page(gCurrentPageIndex);
    if (pageText == row.Text) return;
    row.Text = pageText;
    row.Modified = true;
    row.Name = gCurrentPage.Name;
    row.Type = gCurrentPage.Type;
    row.Style = gCurrentPage.Style;
    row.NextPage = gCurrentPage.NextPage;
    row.NextPageDisabled = gCurrentPage.NextPageDisabled;
    row.Scoring = gCurrentPage.Scoring;
    gBook.Dirty = true;
    TreeNodeUtils::HighlightPage(gCurrentPageIndex);
}

void RefreshPageLists() {
    BookManager::RefreshNavigator();
    BookManager::BuildLinkTable(gBook, true);
    if (ShellHooks::ClearLinkCache) ShellHooks::ClearLinkCache();
}

// -------------------------------------------------------------------------------- hooks

void InstallBookHooks() {
    ShellHooks::OpenFile = OpenFile;
    ShellHooks::OpenBook = OpenBook;
    ShellHooks::ResetBook = ResetBook;

    // The page editors install their hooks later: ask for them at each call.
    BookManager::BookOpsHooks bookHooks = BookManager::CurrentBookOpsHooks();
    bookHooks.CommitCurrentPage = [] { commitCurrentPage(); };
    // The editors' own routine for a closing book, when they installed one first.
    bookHooks.UnloadEditors = [editors = bookHooks.UnloadEditors] {
        if (editors)
            editors();
        else if (ShellHooks::UnloadEditors)
            ShellHooks::UnloadEditors();
    };
    bookHooks.SaveBookFromShell = SaveBook;
    bookHooks.SaveBookAs = SaveBookAs;
    bookHooks.ShowOpenedBook = ShowOpenedBook;
    bookHooks.ResetBook = ResetBook;
    bookHooks.OpenFile = OpenFile;
    bookHooks.ShowOpenDialog = [](const QString& title, const QString& folder,
                                  const QString& fileName, const QString& filter) {
        return ShowOpenDialog(title, folder, fileName, filter);
    };
    BookManager::SetBookOpsHooks(bookHooks);

    PageCommandHooks pageHooks = CurrentPageCommandHooks();
    pageHooks.CommitCurrentPage = [] { commitCurrentPage(); };
    pageHooks.StoreCurrentPage = StoreCurrentPage;
    pageHooks.RefreshPageLists = RefreshPageLists;
    pageHooks.DoEvents = [] { QCoreApplication::processEvents(); };
    pageHooks.ClearReviewTree = [] {
        if (ShellHooks::ClearReviewTree) ShellHooks::ClearReviewTree();
    };
    pageHooks.ClearLinkPickerCache = [] {
        if (ShellHooks::ClearLinkCache) ShellHooks::ClearLinkCache();
    };
    SetPageCommandHooks(pageHooks);

    // The remembered author password opens books for authoring: when the keyring will not
    // keep it, the author hears that it lasts for this run.
    PrefsModule::SetKeyringRefusedHook(
        [] { WinAPI::InfoBox(text(TextKey::PasswordForThisRunOnly)); });
}

} // namespace A_Utils
