// The stand-ins of the shell's hooks until their modules install the real routines.
#include "shell/ShellHooks.h"

#include "book/BookManagerOps.h"
#include "book/TreeNodeUtils.h"
#include "book/TypeDefsModule.h"
#include "shell/A_GlobalVars.h"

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

namespace {

void standInResetBook() {
    BookManager::ClearBook(gBook);
    gTimerUpdateMapper = 0;
    gTimerBuildMapper = 0;
}

} // namespace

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
    PropertyStripHeight = [] { return 0; };
    CommitCurrentPage = [] {};
    PropertyManagerShutdown = [] {};
    UpdateMapperPage = [] {};
    MapperBuilt = [] { return false; };
    BuildChart = [] {};
    MapperTerminate = [] {};
    GetMapper = []() -> QWidget* { return nullptr; };
    ShowSaveReminder = [] {};
    SpellCheckRunning = [] { return false; };
    ResetFind = [] {};
    ResetSpell = [] {};
    NoEditorFocused = [] {};
    ResetTreeBuilder = [] { TreeNodeUtils::AddNode(nullptr, 0, QString(), 0); };
}

namespace {
const bool installed = (ResetAll(), true);
}

} // namespace ShellHooks
