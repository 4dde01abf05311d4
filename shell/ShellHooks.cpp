// The stand-ins of the shell's hooks until their modules install the real routines.
#include "shell/ShellHooks.h"

#include "book/BookManagerOps.h"
#include "book/TreeNodeUtils.h"
#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsNav.h"

#include <QTextEdit>
#include <QWidget>

namespace ShellHooks {

std::function<void(const QString&)> OpenFile;
std::function<void(const QString&, const QString&)> OpenBook;
std::function<void()> ResetBook;
std::function<void(bool)> ShowAuthoringTools;
std::function<void(int)> MRUClick;
std::function<void(const QString&)> FollowLink;
std::function<void()> ShowScore;
std::function<void(int)> SetPlayerVersion;
std::function<void()> LoadPropertyManagerForm;
std::function<int()> PropertyStripHeight;
std::function<void()> CommitCurrentPage;
std::function<void()> PropertyManagerShutdown;
std::function<void()> UpdateMapperPage;
std::function<bool()> MapperBuilt;
std::function<void()> BuildChart;
std::function<void()> MapperTerminate;
std::function<QWidget*()> GetMapper;
std::function<void()> ShowSaveReminder;
std::function<bool()> SpellCheckRunning;
std::function<void()> ResetFind;
std::function<void()> ResetSpell;
std::function<void()> NoEditorFocused;
std::function<void()> ResetTreeBuilder;
std::function<void(int)> ShowTab;
std::function<void()> UnloadEditors;
std::function<void()> ForgetPreviewWindows;
std::function<void()> CloseFeedbackWindows;
std::function<QString(const QString&, const QString&)> ReadPassword;
std::function<void(bool)> ShowPropertyManagerForm;
std::function<void(bool)> ShowPropertyStrip;
std::function<void(bool)> ShowAuthoringMenus;
std::function<void()> MapperInitialize;
std::function<void(bool)> SetMapperBuilt;
std::function<void()> ClearLinkCache;
std::function<void(const QString&)> ShowAbout;
std::function<void(const QString&)> ShowAboutLesson;
std::function<void(QWidget*)> ShowViewWindow;
std::function<void()> ClearReviewTree;
std::function<void(const QString&)> TextCommand;
std::function<QTextEdit*(QWidget*)> CreateRichTextField;
std::function<void()> ShowOVXSearch;
std::function<void()> ShowPageTypeIndex;
std::function<void()> ShowBookFinder;
std::function<void()> UpdateViewerVariables;
std::function<void(const QString&)> CopyPageDialog;
std::function<QString(const PageRecord&, bool, bool)> PageReport;
std::function<QWidget*(ExportWizard)> ShowExportWizard;
std::function<void(bool)> ShowAutoPublish;
std::function<QString(CStatusLog&, const QString&, const QString&)> ExportEPub;
std::function<void()> SaveHTMLReport;
std::function<void()> SaveReviewTemplate;
std::function<void()> ShowExportBatch;
std::function<void()> NavigatorPageAdd;
std::function<void()> NavigatorPageCopy;
std::function<void()> NavigatorPageDelete;
std::function<void()> NavigatorShowFind;
std::function<bool()> NavigatorTreeFocused;
std::function<QStringList()> UnusedMediaFiles;
std::function<void(const QString&, bool)> MapperCommand;

namespace {

// Does only the data side of a reset: it empties gBook and sets both mapper timers to 0, so that
// no count from the old book carries over. It touches no window.
void standInResetBook() {
    BookManager::ClearBook(gBook);
    gTimerUpdateMapper = 0;
    gTimerBuildMapper = 0;
}

} // namespace

// Overwrites whatever is installed, so a later call also drops the real routines and their modules
// would have to install them again. A new hook needs its line here too; without it the hook stays
// empty and throws when called.
void ResetAll() {
    OpenFile = [](const QString&) {};
    OpenBook = [](const QString&, const QString&) {};
    ResetBook = standInResetBook;
    ShowAuthoringTools = [](bool) {};
    MRUClick = [](int) {};
    FollowLink = [](const QString&) {};
    ShowScore = [] {};
    SetPlayerVersion = [](int) {};
    LoadPropertyManagerForm = [] {};
    // A height of 0 stands for a strip that takes up no room.
    PropertyStripHeight = [] { return 0; };
    CommitCurrentPage = [] {};
    PropertyManagerShutdown = [] {};
    UpdateMapperPage = [] {};
    MapperBuilt = [] { return false; };
    BuildChart = [] {};
    MapperTerminate = [] {};
    // Callers have to be ready for null here, as there is no mapper widget until a real routine is
    // installed.
    GetMapper = []() -> QWidget* { return nullptr; };
    ShowSaveReminder = [] {};
    SpellCheckRunning = [] { return false; };
    ResetFind = [] {};
    ResetSpell = [] {};
    NoEditorFocused = [] {};
    ResetTreeBuilder = [] { TreeNodeUtils::AddNode(nullptr, 0, QString(), 0); };
    ShowTab = [](int) { A_Utils::UpdateMainCaption(gCurrentPageName, QString()); };
    UnloadEditors = [] {};
    ForgetPreviewWindows = [] {};
    CloseFeedbackWindows = [] {};
    // Gives an empty string without asking anything, so no prompt appears.
    ReadPassword = [](const QString&, const QString&) { return QString(); };
    ShowPropertyManagerForm = [](bool) {};
    ShowPropertyStrip = [](bool) {};
    ShowAuthoringMenus = [](bool) {};
    MapperInitialize = [] {};
    SetMapperBuilt = [](bool) {};
    ClearLinkCache = [] {};
    ShowAbout = [](const QString&) {};
    ShowAboutLesson = [](const QString&) {};
    // A null window is ignored; any other is raised and shown directly.
    ShowViewWindow = [](QWidget* window) {
        if (!window) return;
        window->raise();
        window->show();
    };
    ClearReviewTree = [] {};
    TextCommand = [](const QString&) {};
    // Gives a plain read-only field, so callers get a usable widget and not null. The parent owns
    // and deletes it; with a null parent that falls to the caller.
    CreateRichTextField = [](QWidget* parent) -> QTextEdit* {
        auto* field = new QTextEdit(parent);
        field->setReadOnly(true);
        return field;
    };
    ShowOVXSearch = [] {};
    ShowPageTypeIndex = [] {};
    ShowBookFinder = [] {};
    UpdateViewerVariables = [] {};
    CopyPageDialog = [](const QString&) {};
    PageReport = [](const PageRecord&, bool, bool) { return QString(); };
    // Null means that no wizard window was opened.
    ShowExportWizard = [](ExportWizard) -> QWidget* { return nullptr; };
    ShowAutoPublish = [](bool) {};
    // Returns an empty string and writes nothing to the log it is given.
    ExportEPub = [](CStatusLog&, const QString&, const QString&) { return QString(); };
    SaveHTMLReport = [] {};
    SaveReviewTemplate = [] {};
    ShowExportBatch = [] {};
    NavigatorPageAdd = [] {};
    NavigatorPageCopy = [] {};
    NavigatorPageDelete = [] {};
    NavigatorShowFind = [] {};
    NavigatorTreeFocused = [] { return false; };
    UnusedMediaFiles = [] { return QStringList(); };
    MapperCommand = [](const QString&, bool) {};
}

namespace {
// Exists only for its initialiser: the comma runs ResetAll and then yields true. It must stay
// below the hooks, because the variables of one source file are initialised in the order they are
// defined. The order between source files is not fixed, so a routine installed by a static
// initialiser elsewhere could be overwritten here; real routines should be installed once main has
// started.
const bool installed = (ResetAll(), true);
}

} // namespace ShellHooks
