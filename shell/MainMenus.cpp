// The main window's menu bar: the menu tree with its captions and shortcuts, the openers
// that set what each item allows, the commands that are neither the book's nor the view's
// own, the hidden menus other controls show as popup menus, the Grade and Answer buttons,
// the file drop and the logo.
#include "shell/MainMenus.h"

#include "book/BookManager.h"
#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "editors/LessonPickerForm.h"
#include "editors/PageImportForm.h"
#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "export/BookFileReferences.h"
#include "foundation/CStatusLog.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/StatusLogForm.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "shell/A_Utils.h"
#include "shell/HelpModule.h"
#include "shell/MainModule.h"
#include "shell/MemStatForm.h"
#include "shell/MemoryHelperForm.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/PopupMenus.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>

// Each grade click that reaches a page view adds one. SetGradeAttempts overwrites the count from
// outside, also through the hook that buildMenus gives to PropertyManager.
int gGradeAttempts = 0;
// Set by a grade click and cleared when the attempts are set to zero. It is kept apart from the
// count, so setting another number does not change it.
bool gGraded = false;
// Flipped by its item in the memory options menu. The check mark is copied from this flag, not the
// other way round.
bool gNoEmbeddedImages = false;

namespace A_Utils {

int GradeAttempts() {
    return gGradeAttempts;
}

// Zero means a fresh start and also clears the graded mark. After one graded answer, a call with 2
// leaves gGraded true and a call with 0 makes it false.
void SetGradeAttempts(int attempts) {
    gGradeAttempts = attempts;
    if (attempts == 0) gGraded = false;
}

} // namespace A_Utils

namespace {

// The property naming an item's caption key; items without it keep their design caption
// in every language.
const char kCaptionKey[] = "captionKey";

const QLatin1String kLinksSection("Links");
const QLatin1String kVersionPath("/content/orva-author-download");

// The weakest of the three book rules: authorAccess adds the right to edit and exportAllowed adds
// a path. The openers and the click handlers share these tests, so a change here alters both what
// is greyed out and what runs.
bool bookLoaded() {
    return gBook.Loaded;
}

bool authorAccess() {
    return gBook.Loaded && gBook.EditAllowed;
}

// Export to HTML and the items that follow it: a saved book with author access.
bool exportAllowed() {
    // A new book that was never saved has author access but an empty path, so it can be saved and
    // not exported.
    return authorAccess() && !gBook.Path.isEmpty();
}

// Book Batch Export loads books of its own into gBook: only without a book.
bool batchAllowed() {
    return !gBook.Loaded;
}

// An item captioned by the text keyed "Menu" and its name without "mnu", or by `key`.
QAction* keyed(QMenu* menu, const char* name, const char* key = nullptr) {
    // The item starts without text. Its caption comes when translateMenus looks up the property
    // set here, so an item made later stays blank until that runs again.
    QAction* action = menu->addAction(QString());
    action->setObjectName(QLatin1String(name));
    // The pointer steps over the first three characters without checking them, so a name must be
    // at least that long. "mnuFlashMode0" gives the key "MenuFlashMode0".
    action->setProperty(kCaptionKey, key ? QString::fromLatin1(key)
                                         : QStringLiteral("Menu") + QLatin1String(name + 3));
    return action;
}

// An item that keeps its design caption in every language.
QAction* fixed(QMenu* menu, const char* name, const char* caption) {
    // No caption property is set, which is what makes translateMenus pass over the item.
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QLatin1String(name));
    return action;
}

// Makes a menu owned by the window. The caption key goes on the menu's action, not on the menu,
// because translateMenus walks actions and the action's text is what the bar or the parent menu
// shows.
QMenu* keyedMenu(QWidget* owner, QMenu* parent, const char* name, const char* key = nullptr) {
    QMenu* menu = new QMenu(owner);
    menu->setObjectName(QLatin1String(name));
    // The suffix keeps the menu and its action apart when something is searched by object name:
    // "mnuFile" is the menu and "mnuFileItem" its entry.
    menu->menuAction()->setObjectName(QLatin1String(name) + QLatin1String("Item"));
    menu->menuAction()->setProperty(kCaptionKey,
                                    key ? QString::fromLatin1(key)
                                        : QStringLiteral("Menu") + QLatin1String(name + 3));
    // With a null parent the menu hangs nowhere yet, and the caller puts it on the bar.
    if (parent) parent->addMenu(menu);
    return menu;
}

// Places actions that exist already, in the order given. A null entry stands for a separator, so a
// forgotten action shows as a line and not as a crash. The menu does not take ownership of the
// actions.
void addItems(QMenu* menu, std::initializer_list<QAction*> actions) {
    for (QAction* action : actions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
}

// Runs a hook that may be unset: an empty std::function is skipped, where calling it would throw.
// Other exceptions end here too, as they must not travel from a slot into Qt's event loop.
void guarded(const std::function<void()>& run) {
    try {
        if (run) run();
    } catch (...) {
        // A command of another module that fails leaves the window as it was.
    }
}

// The page view of the student view (the HTML viewer in display mode 3), else null.
PageViewProtocol* previewView() {
    // The cast gives null both when there is no preview form and when the form is of another kind,
    // so callers need one test for the two cases.
    return dynamic_cast<PageViewProtocol*>(PropertyManager::PreviewForm());
}

// The logo opens the maker's page when it is clicked.
class LogoClick : public QObject {
public:
    using QObject::QObject;

protected:
    // Reacts to the release of any mouse button. The event is then passed on as usual, so the
    // watched widget still handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            if (ORVAAuthorForm* main = ORVAAuthorForm::Loaded()) main->cmdORVALogo_Click();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// ------------------------------------------------------------------------ the tree

void ORVAAuthorForm::buildMenus() {
    // This has to come before the addItems calls below. They place edit, insert, style and table
    // actions that are not made in this method, and one that is still null would turn into a
    // separator.
    buildEditActions();
    QMenuBar* bar = menuBar();

    // File
    mnuFile = keyedMenu(this, nullptr, "mnuFile");
    bar->addMenu(mnuFile);
    mnuFileWhatToDo = keyed(mnuFile, "mnuFileWhatToDo");
    mnuFileNew = keyed(mnuFile, "mnuFileNew");
    mnuFileOpen = keyed(mnuFile, "mnuFileOpen");
    mnuFileORVABook = keyed(mnuFile, "mnuFileORVABook");
    mnuFileClose = keyed(mnuFile, "mnuFileClose");
    mnuFile->addSeparator();
    mnuFileSave = keyed(mnuFile, "mnuFileSave");
    mnuFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = keyed(mnuFile, "mnuFileSaveAs");
    mnuFileSaveCopy = keyed(mnuFile, "mnuFileSaveCopy");
    mnuFile->addSeparator();
    mnuFileAutoPublish = fixed(mnuFile, "mnuFileAutoPublish", "Auto Publish...");
    // Built by hand and not with keyedMenu, so it has no caption key and reads "Export" in every
    // language.
    mnuFileExport = new QMenu(QStringLiteral("Export"), this);
    mnuFileExport->setObjectName(QStringLiteral("mnuFileExport"));
    mnuFile->addMenu(mnuFileExport);
    mnuFileExport2jQuery = fixed(mnuFileExport, "mnuFileExport2jQuery", "Export to ORVA5...");
    mnuFileExport2Flash = keyed(mnuFileExport, "mnuFileExport2Flash");
    mnuFileExport2ePub = fixed(mnuFileExport, "mnuFileExport2ePub", "Export to ePub...");
    mnuFileExport2HTML = keyed(mnuFileExport, "mnuFileExport2HTML");
    mnuFileHTMLReport = keyed(mnuFile, "mnuFileHTMLReport");
    mnuFileReviewTemplate = fixed(mnuFile, "mnuFileReviewTemplate", "Save Review Template...");
    mnuFile->addSeparator();
    mnuFileListbooks = keyed(mnuFile, "mnuFileListbooks");
    mnuFileMoveUnused = keyed(mnuFile, "mnuFileMoveUnused", "MenuMoveUnusedFiles");
    mnuFileExportBatch = keyed(mnuFile, "mnuFileExportBatch");
    mnuFileBookPageTypeIndex = keyed(mnuFile, "mnuFileBookPageTypeIndex", "MenuFilePageTypeIndex");
    mnuFileOVXSearch = fixed(mnuFile, "mnuFileOVXSearch", "OVX Search...");
    mnuFile->addSeparator();
    mnuFileProperties = keyed(mnuFile, "mnuFileProperties");
    // This separator and the one before Exit are kept in members, unlike the others, because they
    // enclose the recent file entries.
    m_recentSeparator = mnuFile->addSeparator();
    // Slot 0 is left null so that the entries count from 1, the number mnuFileMRU_Click receives.
    // Code that walks the list must start at 1.
    mnuFileMRU = {nullptr, fixed(mnuFile, "mnuFileMRU", "")};
    m_exitSeparator = mnuFile->addSeparator();
    mnuFileExit = keyed(mnuFile, "mnuFileExit");
    // Until the File menu first opens, the exports wait for its rules.
    for (QAction* item :
         {mnuFileExport2Flash, mnuFileAutoPublish, mnuFileExport2ePub, mnuFileExport2jQuery})
        item->setEnabled(false);

    // The rules are worked out anew each time the menu opens. Between two openings the enabled
    // states can be out of date, which is why the commands below test their rule again when
    // triggered.
    connect(mnuFile, &QMenu::aboutToShow, this, &ORVAAuthorForm::mnuFile_Open);
    connect(mnuFileWhatToDo, &QAction::triggered, this, &ORVAAuthorForm::mnuFileWhatToDo_Click);
    // New stays enabled in mnuFile_Open even while a task runs, so the refusal has to happen here
    // at the click, as it does for Open.
    connect(mnuFileNew, &QAction::triggered, this, [] {
        if (!A_Utils::RefuseWhileTaskRuns()) BookManager::NewBook();
    });
    connect(mnuFileOpen, &QAction::triggered, this, [] {
        if (!A_Utils::RefuseWhileTaskRuns()) BookManager::ShowOpenDialog();
    });
    connect(mnuFileORVABook, &QAction::triggered, this, [] { LessonPickerForm::StartLesson(); });
    connect(mnuFileClose, &QAction::triggered, this, &ORVAAuthorForm::mnuFileClose_Click);
    connect(mnuFileSave, &QAction::triggered, this, &ORVAAuthorForm::mnuFileSave_Click);
    connect(mnuFileSaveAs, &QAction::triggered, this, &ORVAAuthorForm::mnuFileSaveAs_Click);
    connect(mnuFileSaveCopy, &QAction::triggered, this, &ORVAAuthorForm::mnuFileSaveCopy_Click);
    connect(mnuFileAutoPublish, &QAction::triggered, this,
            &ORVAAuthorForm::mnuFileAutoPublish_Click);
    // Three of the exports share one handler and differ in the wizard number. The enum travels as
    // an int and is cast back there.
    connect(mnuFileExport2HTML, &QAction::triggered, this,
            [this] { mnuFileExportWizard_Click(int(ShellHooks::ExportWizard::HTML)); });
    connect(mnuFileExport2Flash, &QAction::triggered, this,
            [this] { mnuFileExportWizard_Click(int(ShellHooks::ExportWizard::Flash)); });
    connect(mnuFileExport2jQuery, &QAction::triggered, this,
            [this] { mnuFileExportWizard_Click(int(ShellHooks::ExportWizard::JQuery)); });
    connect(mnuFileExport2ePub, &QAction::triggered, this,
            &ORVAAuthorForm::mnuFileExport2ePub_Click);
    connect(mnuFileHTMLReport, &QAction::triggered, this, [] {
        if (exportAllowed()) guarded(ShellHooks::SaveHTMLReport);
    });
    connect(mnuFileReviewTemplate, &QAction::triggered, this, [] {
        if (exportAllowed()) guarded(ShellHooks::SaveReviewTemplate);
    });
    connect(mnuFileListbooks, &QAction::triggered, this,
            [] { guarded(ShellHooks::ShowBookFinder); });
    connect(mnuFileMoveUnused, &QAction::triggered, this, &ORVAAuthorForm::mnuFileMoveUnused_Click);
    connect(mnuFileExportBatch, &QAction::triggered, this, [] {
        if (batchAllowed()) guarded(ShellHooks::ShowExportBatch);
    });
    connect(mnuFileBookPageTypeIndex, &QAction::triggered, this,
            [] { guarded(ShellHooks::ShowPageTypeIndex); });
    connect(mnuFileOVXSearch, &QAction::triggered, this,
            [] { guarded(ShellHooks::ShowOVXSearch); });
    connect(mnuFileProperties, &QAction::triggered, this, &ORVAAuthorForm::mnuFileProperties_Click);
    connect(mnuFileMRU[1], &QAction::triggered, this, [this] { mnuFileMRU_Click(1); });
    // Exit takes the same way as closing the window by its frame, so a close event handler can
    // still refuse it.
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
    // Needs the recent file slot and both separators, so it cannot move above the lines that make
    // them.
    UpdateRecentFilesMenu();

    // Edit
    mnuEdit = keyedMenu(this, nullptr, "mnuEdit");
    bar->addMenu(mnuEdit);
    // The null at the end draws the line between the text commands and the page commands that
    // follow.
    addItems(mnuEdit, {mnuEditUndo, mnuEditCut, mnuEditCopy, mnuEditPaste, mnuEditPasteUnformatted,
                       mnuEditSelectAll, nullptr});
    mnuEditPageAdd = keyed(mnuEdit, "mnuEditPageAdd");
    mnuEditPageCopy = keyed(mnuEdit, "mnuEditPageCopy");
    mnuEditPageDelete = keyed(mnuEdit, "mnuEditPageDelete");
    mnuEditPageRevert = keyed(mnuEdit, "mnuEditPageRevert");
    mnuEditPageImport = keyed(mnuEdit, "mnuEditPageImport");
    mnuEdit->addSeparator();
    addItems(mnuEdit, {mnuEditFix, mnuEditSpellCheck});
    mnuEditFind = keyed(mnuEdit, "mnuEditFind");
    connect(mnuEdit, &QMenu::aboutToShow, this, &ORVAAuthorForm::mnuEdit_Open);
    connect(mnuEditPageAdd, &QAction::triggered, this, [] {
        if (authorAccess()) guarded(ShellHooks::NavigatorPageAdd);
    });
    connect(mnuEditPageCopy, &QAction::triggered, this, [] {
        if (authorAccess()) guarded(ShellHooks::NavigatorPageCopy);
    });
    connect(mnuEditPageDelete, &QAction::triggered, this, [] {
        if (authorAccess()) guarded(ShellHooks::NavigatorPageDelete);
    });
    connect(mnuEditPageRevert, &QAction::triggered, this, &ORVAAuthorForm::mnuEditPageRevert_Click);
    connect(mnuEditPageImport, &QAction::triggered, this, [] {
        if (authorAccess()) PageImportForm::ShowForm();
    });
    connect(mnuEditFind, &QAction::triggered, this, &ORVAAuthorForm::mnuEditFind_Click);

    // View
    mnuView = keyedMenu(this, nullptr, "mnuView");
    bar->addMenu(mnuView);
    mnuViewScore = keyed(mnuView, "mnuViewScore");
    mnuViewfont = keyed(mnuView, "mnuViewfont");
    mnuViewScratchPad = keyed(mnuView, "mnuViewScratchPad");
    mnuViewXML = keyed(mnuView, "mnuViewXML");
    mnuView->addSeparator();
    mnuViewMode = keyed(mnuView, "mnuViewMode");
    mnuViewMode->setCheckable(true);
    // The key works without opening the menu, so mnuView_Open may not have run since the book last
    // changed.
    mnuViewMode->setShortcut(QKeySequence(Qt::Key_F3));
    mnuViewTree = keyed(mnuView, "mnuViewTree");
    mnuViewTree->setCheckable(true);
    mnuView->addSeparator();
    // The index is the display mode itself. There is no item for mode 1 and its slot is null, so
    // loops over this list name 0, 2 and 3 and do not count through.
    mnuFlashMode = {keyed(mnuView, "mnuFlashMode0"), nullptr, keyed(mnuView, "mnuFlashMode2"),
                    fixed(mnuView, "mnuFlashMode3", "HTML (beta)")};
    // An action group is exclusive by default: checking one mode unchecks the other two.
    auto* modes = new QActionGroup(this);
    for (int mode : {0, 2, 3}) {
        mnuFlashMode[mode]->setCheckable(true);
        modes->addAction(mnuFlashMode[mode]);
        // The mode is captured by value, since the loop variable is gone by the time the item is
        // clicked.
        connect(mnuFlashMode[mode], &QAction::triggered, this,
                [this, mode] { mnuFlashMode_Click(mode); });
    }
    mnuView->addSeparator();
    mnuViewOptions = keyed(mnuView, "mnuViewOptions");
    mnuViewWebBrowser = keyed(mnuView, "mnuViewWebBrowser");
    mnuViewWebBrowser->setEnabled(false);
    // The submenu starts empty. updateLanguageItems fills it from gLanguageList when the menus are
    // translated.
    mnuViewLanguage = keyedMenu(this, mnuView, "mnuViewLanguage");
    mnuView->addSeparator();
    mnuView800x600 = fixed(mnuView, "mnuView800x600", "800 x 600");
    mnuView1024x768 = fixed(mnuView, "mnuView1024x768", "1024 x 768");
    mnuView800x600->setCheckable(true);
    mnuView1024x768->setCheckable(true);
    mnuView->addSeparator();
    mnuDebugMemory = keyed(mnuView, "mnuDebugMemory");
    mnuDebugMemory->setCheckable(true);
    mnuDebugMemoryOptions = keyedMenu(this, mnuView, "mnuDebugMemoryOptions");
    mnuDebugMemStat = keyed(mnuDebugMemoryOptions, "mnuDebugMemStat");
    mnuMemoryTester = keyed(mnuDebugMemoryOptions, "mnuMemoryTester");
    mnuDebugNoEmbeddedImages = keyed(mnuDebugMemoryOptions, "mnuDebugNoEmbeddedImages");
    mnuDebugNoEmbeddedImages->setCheckable(true);
    connect(mnuView, &QMenu::aboutToShow, this, &ORVAAuthorForm::mnuView_Open);
    connect(mnuViewScore, &QAction::triggered, this, &ORVAAuthorForm::mnuViewScore_Click);
    connect(mnuViewfont, &QAction::triggered, this, &ORVAAuthorForm::mnuViewfont_Click);
    connect(mnuViewScratchPad, &QAction::triggered, this, &ORVAAuthorForm::mnuViewScratchPad_Click);
    connect(mnuViewOptions, &QAction::triggered, this, &ORVAAuthorForm::mnuViewOptions_Click);
    connect(mnuViewMode, &QAction::triggered, this, &ORVAAuthorForm::mnuViewMode_Click);
    connect(mnuViewTree, &QAction::triggered, this, &ORVAAuthorForm::mnuViewTree_Click);
    connect(mnuViewXML, &QAction::triggered, this, &ORVAAuthorForm::mnuViewXML_Click);
    connect(mnuViewLanguage, &QMenu::aboutToShow, this, &ORVAAuthorForm::mnuViewLanguage_Open);
    connect(mnuView800x600, &QAction::triggered, this, [this] { SetWindowSizePixels(800, 600); });
    connect(mnuView1024x768, &QAction::triggered, this, [this] { SetWindowSizePixels(1024, 768); });
    // Qt has flipped the check mark before this runs. The preference is flipped on its own and the
    // mark is then set from it, so the two agree even if they had drifted apart.
    connect(mnuDebugMemory, &QAction::triggered, this, [this] {
        gPrefs.DebugMenu = !gPrefs.DebugMenu;
        mnuDebugMemory->setChecked(gPrefs.DebugMenu);
        ShowMemoryPanel();
    });
    // There is one shared form. Showing it does nothing when it is already open, so it is also
    // raised from behind other windows.
    connect(mnuDebugMemStat, &QAction::triggered, this, [] {
        MemStatForm* form = MemStatForm::Instance();
        form->show();
        form->raise();
    });
    connect(mnuMemoryTester, &QAction::triggered, this,
            [this] { MemoryHelperForm::ShowModal(this); });
    connect(mnuDebugNoEmbeddedImages, &QAction::triggered, this, [this] {
        gNoEmbeddedImages = !gNoEmbeddedImages;
        mnuDebugNoEmbeddedImages->setChecked(gNoEmbeddedImages);
    });

    // Mapper (authoring only): each item is the map's command of the same name.
    mnuMapper = keyedMenu(this, nullptr, "mnuMapper");
    bar->addMenu(mnuMapper);
    mnuMapperRebuild = keyed(mnuMapper, "mnuMapperRebuild");
    mnuMapper->addSeparator();
    mnuMapperPrintPreview = keyed(mnuMapper, "mnuMapperPrintPreview");
    mnuMapperPrint = keyed(mnuMapper, "mnuMapperPrint");
    mnuMapperBWMode = keyed(mnuMapper, "mnuMapperBWMode");
    mnuMapperCopy = keyed(mnuMapper, "mnuMapperCopy");
    mnuMapper->addSeparator();
    mnuMapperZoomIn = keyed(mnuMapper, "mnuMapperZoomIn");
    mnuMapperZoomOut = keyed(mnuMapper, "mnuMapperZoomOut");
    mnuMapper->addSeparator();
    mnuMapperShowBalloons = keyed(mnuMapper, "mnuMapperShowBalloons");
    mnuMapperDragBelow = keyed(mnuMapper, "mnuMapperDragBelow");
    mnuMapperShowGrid = keyed(mnuMapper, "mnuMapperShowGrid");
    mnuMapperShowGrid->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuMapperShowAllLinks = keyed(mnuMapper, "mnuMapperShowAllLinks");
    mnuMapper->addSeparator();
    mnuMapperFont = keyed(mnuMapper, "mnuMapperFont");
    // Being checkable makes the triggered signal carry the new state, which the loop below hands
    // on with the command. For the other map items the value is false.
    for (QAction* item : {mnuMapperBWMode, mnuMapperShowBalloons, mnuMapperDragBelow,
                          mnuMapperShowGrid, mnuMapperShowAllLinks})
        item->setCheckable(true);
    // One loop connects the whole menu, so it must stay after the last item is added. The object
    // name is the command that is sent: renaming an item changes what the map is asked to do.
    for (QAction* item : mnuMapper->actions()) {
        // Separators are in the list of actions as well and have no command.
        if (item->isSeparator()) continue;
        connect(item, &QAction::triggered, this, [item](bool checked) {
            try {
                ShellHooks::MapperCommand(item->objectName(), checked);
            } catch (...) {
            }
        });
    }

    // Insert, Style, Paragraph and Table: the text commands (authoring only).
    mnuInsert = keyedMenu(this, nullptr, "mnuInsert");
    bar->addMenu(mnuInsert);
    // These actions are shared, not copied: enabling or translating one shows wherever it is
    // placed.
    addItems(mnuInsert, {mnuInsertPicture, mnuInsertLink, nullptr, mnuInsertSectionSymbol,
                         mnuInsertParagraphSymbol, mnuInsertEuroSymbol, mnuInsertCopyrightSymbol,
                         mnuInsertTrademarkSymbol, mnuInsertRegisteredTrademarkSymbol, nullptr,
                         mnuInsertHorRule});
    mnuStyle = keyedMenu(this, nullptr, "mnuStyle");
    bar->addMenu(mnuStyle);
    addItems(mnuStyle, {mnuStyleNormal, nullptr, mnuStyleBold, mnuStyleItalic, mnuStyleUnderline,
                        mnuStyleSuperscript, mnuStyleSubscript});
    mnuStyleStrike = keyed(mnuStyle, "mnuStyleStrike");
    mnuStyleStrike->setEnabled(false);
    mnuParagraph = keyedMenu(this, nullptr, "mnuParagraph");
    bar->addMenu(mnuParagraph);
    // The designed items that are never shown are kept, and translated, all the same.
    keyed(mnuParagraph, "mnuParagraphNormal")->setVisible(false);
    keyed(mnuParagraph, "mnuParagraphPreformatted")->setVisible(false);
    addItems(mnuParagraph,
             {mnuParagraphAlignLeft, mnuParagraphAlignCenter, nullptr, mnuParagraphIndent,
              mnuParagraphOutdent, nullptr, mnuParagraphBulletList});
    // The caption keys are derived from these names, so the spelling is part of the lookup:
    // "mnuParagrahList" asks for "MenuParagrahList". Changing the name alone would ask for another
    // key.
    QMenu* list = keyedMenu(this, mnuParagraph, "mnuParagrahList");
    for (const char* name :
         {"mnuParagrahNumberList", "mnuParagrahDefTerm", "mnuParagrahDefData",
          "mnuParagrahListLevel1", "mnuParagrahListLevel2", "mnuParagrahListLevel3",
          "mnuParagrahListLevel4", "mnuParagrahListLevel5", "mnuParagrahListLevel6",
          "mnuParagrahListLevel7", "mnuParagrahListBeginListItem"})
        keyed(list, name);
    // A submenu is hidden through its action in the parent menu. Hiding the QMenu itself would not
    // remove the entry.
    list->menuAction()->setVisible(false);
    keyed(mnuParagraph, "mnuParagrahBlockquote")->setVisible(false);
    keyed(mnuParagraph, "mnuParagrahPreformatted")->setVisible(false);
    addItems(mnuParagraph, {nullptr, mnuParagrahHTML});
    mnuTable = keyedMenu(this, nullptr, "mnuTable");
    bar->addMenu(mnuTable);
    addItems(mnuTable, {mnuTableCreate, nullptr, mnuTableInsertRow, mnuTableInsertColumn,
                        mnuTableuDeleteRow, mnuTableDeleteColumn});

    // Help
    mnuHelp = keyedMenu(this, nullptr, "mnuHelp");
    bar->addMenu(mnuHelp);
    mnuHelpContents = keyed(mnuHelp, "mnuHelpContents");
    mnuHelpManual = keyed(mnuHelp, "mnuHelpManual");
    mnuHelpFAQ = keyed(mnuHelp, "mnuHelpFAQ");
    mnuHelpTips = keyed(mnuHelp, "mnuHelpTips");
    mnuHelp->addSeparator();
    mnuAboutBook = keyed(mnuHelp, "mnuAboutBook");
    mnuHelpVersion = keyed(mnuHelp, "mnuHelpVersion");
    mnuHelp->addSeparator();
    // Made without a caption key although it is translated: translateMenus sets its text in a step
    // of its own.
    mnuHelpAbout = fixed(mnuHelp, "mnuHelpAbout", "About ORVA Author...");
    connect(mnuHelp, &QMenu::aboutToShow, this, &ORVAAuthorForm::mnuHelp_Open);
    connect(mnuHelpContents, &QAction::triggered, this, [] { HelpModule::ShowHelpContents(); });
    connect(mnuHelpManual, &QAction::triggered, this, [] { HelpModule::ShowManual(); });
    connect(mnuHelpFAQ, &QAction::triggered, this, [] { HelpModule::ShowFAQ(); });
    connect(mnuHelpTips, &QAction::triggered, this, [] { PrefsModule::MaybeShowTips(true, true); });
    connect(mnuAboutBook, &QAction::triggered, this, [] {
        if (bookLoaded()) ShellHooks::ShowAbout(QString());
    });
    connect(mnuHelpVersion, &QAction::triggered, this, &ORVAAuthorForm::mnuHelpVersion_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &ORVAAuthorForm::mnuHelpAbout_Click);

    // The window starts without the authoring menus. This stands after the five menus have been
    // made, because a menu that is still null is skipped and would stay visible.
    ShowAuthoringMenus(false);
    buildHiddenMenus();

    // Cut and Copy also serve the navigator's page tree: their states follow the focus.
    connect(qApp, &QApplication::focusChanged, this, [] {
        // Focus moves while an editor of another kind is recorded are left alone here. The window
        // is the connection's context, so the connection ends with it.
        if (gFocusedEditor.Kind == 0) HTMLEditModule::RefreshEditMenus();
    });

    // The window is looked up at the time of the call and not captured, so a call made after it
    // has gone finds null and does nothing.
    ShellHooks::ShowAuthoringMenus = [](bool visible) {
        if (ORVAAuthorForm* main = Loaded()) main->ShowAuthoringMenus(visible);
    };
    // The current hooks are read, one is replaced and the set is written back. Writing a fresh
    // struct would drop the hooks other modules have installed.
    PropertyManager::PropertyManagerHooks hooks = PropertyManager::Hooks();
    hooks.SetGradeAttempts = A_Utils::SetGradeAttempts;
    PropertyManager::SetHooks(hooks);
}

// These menus belong to the window but are never put on its bar. The window as parent deletes
// them, and being its children they are also reached by the search in translateMenus.
void ORVAAuthorForm::buildHiddenMenus() {
    mnuGrade = new QMenu(this);
    PopupMenus::BuildGradeMenu(mnuGrade);
    popChoiceMenu = new QMenu(this);
    PopupMenus::BuildChoiceMenu(popChoiceMenu);
    mnuURLPicker = new QMenu(this);
    PopupMenus::BuildURLPickerMenu(mnuURLPicker);
    mnuNodeRightClick = new QMenu(this);
    PopupMenus::BuildNodeMenu(mnuNodeRightClick);
    // Handed over last, when the four menus have their items.
    PopupMenus::AdoptHiddenMenus(mnuGrade, popChoiceMenu, mnuURLPicker, mnuNodeRightClick);
}

// The logo's click, and the cursor that tells it can be clicked.
void ORVAAuthorForm::connectLogo() {
    // Installing a filter does not transfer ownership. The window as parent keeps the filter alive
    // and deletes it in the end.
    cmdORVALogo->installEventFilter(new LogoClick(this));
    cmdORVALogo->setCursor(Qt::PointingHandCursor);
}

// Hides or shows the bar entries and leaves the items inside as they are. The null test allows a
// call before the menus have been built.
void ORVAAuthorForm::ShowAuthoringMenus(bool visible) {
    for (QMenu* menu : {mnuInsert, mnuParagraph, mnuStyle, mnuTable, mnuMapper})
        if (menu) menu->menuAction()->setVisible(visible);
}

// ------------------------------------------------------------------ translation

void ORVAAuthorForm::translateMenus() {
    // The search is recursive and so reaches the items of submenus and of popup menus owned by the
    // window, not just the bar.
    for (QAction* action : findChildren<QAction*>()) {
        const QVariant name = action->property(kCaptionKey);
        if (!name.isValid()) continue;
        // A name without a matching key leaves the text as it is, so an item not yet translated
        // keeps an empty caption and no error is raised.
        if (const auto key = LanguageOA::KeyFromName(name.toString()))
            action->setText(LanguageOA::Text(*key));
    }
    // The about text ends in "..." in some languages already.
    QString about = LanguageOA::Text(TextKey::AboutORVAAuthor);
    if (!about.endsWith(QLatin1String("..."))) about += QLatin1String("...");
    // The loop above passes over this item, which has no caption key.
    mnuHelpAbout->setText(about);
    // Done last and guarded, so a failure in the language list leaves the captions that were
    // already set in place.
    try {
        updateLanguageItems();
    } catch (...) {
    }
}

// Fits the items to the language list and reuses those that exist. With five items and three
// languages the last two are deleted; with three items and five languages, numbers 3 and 4 are
// added.
void ORVAAuthorForm::updateLanguageItems() {
    // Deleting an action also takes it out of its menu.
    while (mnuViewLanguageID.size() > gLanguageList.size())
        delete mnuViewLanguageID.takeLast();
    for (int i = 0; i < gLanguageList.size(); ++i) {
        if (i >= mnuViewLanguageID.size()) {
            QAction* item = mnuViewLanguage->addAction(QString());
            item->setObjectName(QStringLiteral("mnuViewLanguageID"));
            item->setCheckable(true);
            // The captured index stays right because items are added and removed at the end alone,
            // so no item ever changes its place.
            connect(item, &QAction::triggered, this, [this, i] { mnuViewLanguageID_Click(i); });
            mnuViewLanguageID.append(item);
        }
        // Reused items get their text again, since the list may have changed. The text is more
        // than a label: it is compared with the current language and passed on when the item is
        // clicked.
        mnuViewLanguageID[i]->setText(gLanguageList.at(i));
    }
    // New texts can make the old check mark wrong, so it is set again at once.
    mnuViewLanguage_Open();
}

// ---------------------------------------------------------------------- openers

// Items act only when their rule allows, also when reached by a shortcut with the menu
// closed.
void ORVAAuthorForm::mnuFile_Open() {
    const bool author = authorAccess();
    const bool exports = exportAllowed();
    mnuFileNew->setEnabled(true);
    // Closing and viewing the properties need a book but no right to edit it.
    mnuFileClose->setEnabled(bookLoaded());
    mnuFileProperties->setEnabled(bookLoaded());
    // Moving files needs the book's own folder: a saved book.
    mnuFileMoveUnused->setEnabled(exports);
    // Saving does not ask for a path: a new book without one must still be able to get it here.
    mnuFileSave->setEnabled(author);
    mnuFileSaveAs->setEnabled(author);
    mnuFileSaveCopy->setEnabled(author);
    for (QAction* item :
         {mnuFileExport2HTML, mnuFileAutoPublish, mnuFileHTMLReport, mnuFileReviewTemplate,
          mnuFileExport2jQuery, mnuFileExport2ePub, mnuFileExport2Flash})
        item->setEnabled(exports);
    mnuFileExportBatch->setEnabled(batchAllowed());
    // The check mark follows the open book, also after it was saved under another name.
    UpdateRecentFilesMenu();
}

void ORVAAuthorForm::mnuEdit_Open() {
    const bool author = authorAccess();
    // These follow the author rule. The text commands such as Cut and Paste depend on the focus
    // and are left to RefreshEditMenus below.
    for (QAction* item : {mnuEditPageAdd, mnuEditPageCopy, mnuEditPageRevert, mnuEditPageDelete,
                          mnuEditPageImport, mnuEditFind, mnuEditFix})
        item->setEnabled(author);
    HTMLEditModule::RefreshEditMenus();
}

void ORVAAuthorForm::mnuView_Open() {
    // A maximised or full-screen window gets no size check mark, whatever its measurements.
    const bool normal = windowState() == Qt::WindowNoState;
    // The frame counts, with title bar and borders. A window whose inside is 800 by 600 is larger
    // than that and is not marked.
    const QSize outer = frameGeometry().size();
    mnuView800x600->setChecked(normal && outer == QSize(800, 600));
    mnuView1024x768->setChecked(normal && outer == QSize(1024, 768));
    mnuViewMode->setEnabled(bookLoaded());
    // The mark stands for authoring, so it is the reverse of the student mode flag.
    mnuViewMode->setChecked(!StudentMode);
    // The score needs both a book and display mode 2, while the font item below needs the mode
    // alone.
    mnuViewScore->setEnabled(bookLoaded() && DisplayMode == 2);
    mnuViewfont->setEnabled(DisplayMode == 2);
    mnuViewScratchPad->setEnabled(authorAccess());
    mnuViewTree->setEnabled(authorAccess());
    mnuViewTree->setChecked(A_Utils::IsTreeVisible());
    mnuViewXML->setEnabled(authorAccess());
    // The mode can change by other ways than a click here. Setting a check mark does not send the
    // triggered signal, so this does not run mnuFlashMode_Click.
    for (int mode : {0, 2, 3})
        mnuFlashMode[mode]->setChecked(DisplayMode == mode);
    mnuViewWebBrowser->setEnabled(false);
    mnuDebugMemory->setChecked(gPrefs.DebugMenu);
    mnuDebugNoEmbeddedImages->setChecked(gNoEmbeddedImages);
}

void ORVAAuthorForm::mnuHelp_Open() {
    mnuAboutBook->setEnabled(bookLoaded());
}

void ORVAAuthorForm::mnuViewLanguage_Open() {
    // Upper and lower case do not matter: a stored "french" marks "French". This also restores the
    // right mark after Qt has flipped the one that was clicked.
    for (QAction* item : mnuViewLanguageID)
        item->setChecked(item->text().compare(LanguageName, Qt::CaseInsensitive) == 0);
}

// --------------------------------------------------------------------- commands

void ORVAAuthorForm::mnuFileAutoPublish_Click() {
    if (!exportAllowed()) return;
    // "EmailPass" in the preferences gives true; an empty or different value gives false.
    const bool withEmailAndPassword =
        gPrefs.AutoPublishMode.compare(QLatin1String("emailpass"), Qt::CaseInsensitive) == 0;
    try {
        ShellHooks::ShowAutoPublish(withEmailAndPassword);
    } catch (...) {
    }
}

// Takes a ShellHooks::ExportWizard value as an int. It does not check the range, so callers pass a
// member of that enum.
void ORVAAuthorForm::mnuFileExportWizard_Click(int wizard) {
    if (!exportAllowed()) return;
    // The wizard enables the window again when it closes; without one it is enabled now.
    setEnabled(false);
    QWidget* shown = nullptr;
    try {
        shown = ShellHooks::ShowExportWizard(static_cast<ShellHooks::ExportWizard>(wizard));
    } catch (...) {
        shown = nullptr;
    }
    // A null result and an exception both arrive here. Without this line the window would stay
    // disabled with no wizard left to enable it.
    if (!shown) setEnabled(true);
}

// The log is opened before the export, told of a failure and finished before the new book is
// opened. The written path is the sole sign of success, so it is tested for being empty and for
// naming a real file.
void ORVAAuthorForm::mnuFileExport2ePub_Click() {
    if (!exportAllowed()) return;
    const std::shared_ptr<CStatusLog> log = CStatusLog::Create();
    log->Start(true, true);
    QString written;
    try {
        // The title offered is the file name less its last extension: "Unit.1.ovx" gives "Unit.1".
        written = ShellHooks::ExportEPub(*log, QFileInfo(gBook.Path).completeBaseName(),
                                         EPubContactAddress());
    } catch (const std::exception& e) {
        log->Message(QString::fromLocal8Bit(e.what()), true, CStatusLog::ColorRed);
        written.clear();
    }
    // A stopped or failed export (or none at all) is told, not finished in silence.
    if (written.isEmpty() || !QFileInfo(written).isFile())
        log->Message(Strings::PrintF(LanguageOA::Text(TextKey::EPubNotWritten), gBook.Path), true,
                     CStatusLog::ColorRed);
    log->Finished(true);
    // Only a book that was written opens: a stopped or failed export leaves none.
    if (!written.isEmpty() && QFileInfo(written).isFile()) WinAPI::ShellOpen(written, 1, true);
}

// Asks for a target folder until a usable one is given, asks for consent, moves the files and
// reports. Nothing is moved before the question is answered with yes.
void ORVAAuthorForm::mnuFileMoveUnused_Click() {
    if (!exportAllowed()) return;
    const QString bookFolder = QFileInfo(FileNameModule::ToSlashes(gBook.Path)).absolutePath();
    const QStringList unused = ShellHooks::UnusedMediaFiles();
    if (unused.isEmpty()) return;

    const QString proposed = BookFileReferences::UnusedFilesFolder(gBook);
    QString folder = proposed;
    bool madeFolder = false;
    // The loop ends with a folder that exists and is not the book's own, or by cancelling. Each
    // round offers the last answer again so that it can be corrected.
    for (;;) {
        QString answer;
        if (!A_Utils::InputString(LanguageOA::Text(TextKey::UnusedMediaCaption), QString(), folder,
                                  answer))
            return;
        // A folder typed without its path is taken in the book's folder.
        answer = QDir::cleanPath(
            QDir(bookFolder).absoluteFilePath(FileNameModule::ToSlashes(answer.trimmed())));
        // cleanPath drops a slash at the end, so it is put back for the comparison with the
        // proposed folder. With the book in "C:/Books", the answer " unused " becomes
        // "C:/Books/unused/". An empty answer becomes the book's folder and is refused below.
        folder = Strings::AddTrailingSeparator(answer, QStringLiteral("/"));
        // The folder proposed is made when the author takes it.
        if (folder == proposed && !QFileInfo(folder).isDir()) madeFolder = QDir().mkpath(folder);
        // Existence is tested first because the canonical path of a missing folder is empty.
        // Canonical paths are compared next since they see through links and different spellings
        // of the same folder.
        if (!QFileInfo(folder).isDir()) {
            WinAPI::InfoBox(Strings::PrintF(LanguageOA::Text(TextKey::FolderNotFound), folder));
        } else if (QFileInfo(folder).canonicalFilePath() ==
                   QFileInfo(bookFolder).canonicalFilePath()) {
            WinAPI::InfoBox(
                Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaBookFolder), folder));
            // The refused answer is of no use for correcting, so the next round starts from the
            // proposal again.
            folder = proposed;
        } else {
            break;
        }
    }

    // A box fits on the screen: a long list names its first files and counts the rest.
    constexpr int kNamesShown = 25;
    const auto shortened = [](QStringList names) {
        // The extra one avoids replacing a single name by a line of the same height. 26 names are
        // shown in full; 27 become 25 names and a last line that counts 2 more.
        if (names.size() > kNamesShown + 1) {
            const int more = int(names.size()) - kNamesShown;
            names = names.mid(0, kNamesShown);
            names << Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaMore),
                                     QString::number(more));
        }
        return names;
    };
    QStringList names;
    for (const QString& file : unused)
        names << QFileInfo(file).fileName();
    // The bar serves as separator because a Windows file name cannot contain it, whereas commas
    // and spaces can occur.
    const QString phrase =
        Strings::ListToPhrase(shortened(names).join(QLatin1Char('|')), QStringLiteral("|"),
                              LanguageOA::Text(TextKey::And));
    if (!WinAPI::AskYesNo(
            Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaPrompt), phrase, folder))) {
        // Nothing moved: the folder made for the files goes again (only while it is empty).
        if (madeFolder) QDir().rmdir(proposed);
        return;
    }
    const BookFileReferences::MoveOutcome outcome =
        BookFileReferences::MoveUnusedFiles(gBook, unused, folder);
    ShellHooks::UnusedMediaFiles();
    QStringList lines;
    // The first part tells what was moved, or that nothing was. The files left behind follow, each
    // after a blank line.
    lines << (outcome.moved.isEmpty()
                  ? LanguageOA::Text(TextKey::UnusedMediaNoneMoved)
                  : Strings::PrintF(LanguageOA::Text(TextKey::UnusedMediaMoved), folder,
                                    shortened(outcome.moved).join(QStringLiteral("\n"))));
    lines += shortened(outcome.notMoved);
    const QString told = lines.join(QStringLiteral("\n\n"));
    // One file left behind is enough for the error box, even when others were moved. The text is
    // the same in both cases.
    if (outcome.notMoved.isEmpty())
        WinAPI::InfoBox(told);
    else
        WinAPI::ErrorBox(told);
}

void ORVAAuthorForm::mnuEditPageRevert_Click() {
    // The page number is tested too, because a book can be open without a valid current page.
    if (!authorAccess() || !gBook.HasPage(gCurrentPageIndex)) return;
    const QString name = gBook.Page(gCurrentPageIndex).Name;
    if (!WinAPI::AskYesNo(Strings::PrintF(LanguageOA::Text(TextKey::BookRevert),
                                          BookManager::QuotedPageName(name)),
                          true))
        return;
    BookManager::RevertPage(gBook, gCurrentPageIndex);
}

void ORVAAuthorForm::mnuEditFind_Click() {
    if (!authorAccess()) return;
    // The find command belongs to the navigator, so the tree is made visible first.
    A_Utils::ShowTree(true);
    guarded(ShellHooks::NavigatorShowFind);
}

void ORVAAuthorForm::mnuHelpVersion_Click() {
    QUrl address(VersionPageAddress());
    // The setting supplies scheme and host. A path or a query written in it is replaced by the two
    // calls below.
    address.setPath(kVersionPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userversion"), WinAPI::VersionString());
    address.setQuery(query);
    // Full encoding escapes spaces and other special characters in the version text, so the
    // address reaches the browser in one piece.
    WinAPI::ShellOpen(address.toString(QUrl::FullyEncoded));
}

void ORVAAuthorForm::mnuViewLanguageID_Click(int index) {
    // The index was captured when the item was made, so it is checked against the present list
    // before use.
    if (index < 0 || index >= mnuViewLanguageID.size()) return;
    LanguageModule::SetLanguage(mnuViewLanguageID[index]->text(),
                                Panel(QStringLiteral("STATUSPanel")));
}

void ORVAAuthorForm::cmdORVALogo_Click() {
    WinAPI::ShellOpen(LogoAddress());
}

void ORVAAuthorForm::InsertText(const QString& text) {
    HTMLEditModule::InsertText(text);
}

void ORVAAuthorForm::InsertHTMLOrText(const QString& plainText, const QString& markup) {
    HTMLEditModule::InsertHTMLOrText(plainText, markup);
}

void ORVAAuthorForm::GradeButton_Click() {
    // The button's state is tested here because this method can be called without a click on the
    // button.
    if (!ToolbarButton(QStringLiteral("GradeButton"))->isEnabled()) return;
    PageViewProtocol* view = previewView();
    if (!view) return;
    // Mark and count are set before the view grades, so code that runs during grading already sees
    // this attempt: the first one finds 1. Without a view the method has returned and nothing is
    // counted.
    gGraded = true;
    ++gGradeAttempts;
    view->GradeAnswer();
}

// One button both reveals and resets, and gAnswerRevealed tells which is due.
void ORVAAuthorForm::RevealButton_Click() {
    if (!ToolbarButton(QStringLiteral("RevealButton"))->isEnabled()) return;
    PageViewProtocol* view = previewView();
    if (!view) return;
    if (gAnswerRevealed)
        view->ResetAnswer();
    else
        view->RevealAnswer();
    // Flipped after the view has done its part, so an exception there leaves the flag matching the
    // old state. The buttons are updated after the flip because the new state is the one to show.
    gAnswerRevealed = !gAnswerRevealed;
    A_Utils::UpdateNavButtons();
}

// ------------------------------------------------------------------------ settings

QString ORVAAuthorForm::LogoAddress() {
    // The default applies as long as the preferences have no entry of this name in the links
    // section; the two settings below work the same way.
    return PrefsModule::GetPref(kLinksSection, QStringLiteral("LogoAddress"),
                                QStringLiteral("https://www.orva-author.example/"));
}

QString ORVAAuthorForm::VersionPageAddress() {
    return PrefsModule::GetPref(kLinksSection, QStringLiteral("VersionPageHost"),
                                QStringLiteral("https://www.orva-author.example"));
}

QString ORVAAuthorForm::EPubContactAddress() {
    return PrefsModule::GetPref(kLinksSection, QStringLiteral("EPubContact"),
                                QStringLiteral("lessons@orva-author.example"));
}

// ---------------------------------------------------------------------- file drop

void ORVAAuthorForm::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // Only the first item dragged is looked at. The file type is not tested yet, so a wrong file
    // can be dropped and dropEvent can say why it is refused.
    if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void ORVAAuthorForm::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty()) return;
    // Of several files dropped together the first is opened and the rest are ignored.
    const QUrl first = data->urls().first();
    if (!first.isLocalFile()) return;
    event->acceptProposedAction();
    // The drop is accepted before this test, so the source sees it as finished even when a running
    // task prevents the open.
    if (A_Utils::RefuseWhileTaskRuns()) return;
    const QString path = first.toLocalFile();
    // Only what the program opens reaches the open: any other file leaves the book open.
    const QString extension = QFileInfo(path).suffix().toUpper();
    // The suffix is what follows the last dot, in upper case: "Unit.v2.ovx" gives "OVX" and
    // passes. A file or folder without a dot has an empty suffix and is refused.
    if (extension != QLatin1String("OVX") && extension != QLatin1String("HTM") &&
        extension != QLatin1String("HTML")) {
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::DropNotABook), path));
        return;
    }
    // Opened after the drop has ended, so that the source is not kept waiting.
    QMetaObject::invokeMethod(
        this, [path] { A_Utils::OpenFile(path); }, Qt::QueuedConnection);
}
