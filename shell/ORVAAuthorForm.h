// The main window: the navigation toolbar with the logo and the custom buttons, the
// navigator behind a splitter, the editing area that holds the property-tab strip and
// the page editors, the status bar with its five panels, and the idle timer.
#pragma once

#include "shell/IdleTick.h"
#include "uitext/TranslateSelf.h"

#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolBar;

class ORVAAuthorForm : public QMainWindow, public ITranslatable {
    Q_OBJECT

public:
    explicit ORVAAuthorForm(QWidget* parent = nullptr);
    ~ORVAAuthorForm() override;

    // The one main window while it is loaded, else null.
    static ORVAAuthorForm* Loaded();

    void TranslateSelf() override;

    // The status-bar panel of that key ("STATUSPanel", "memoryPanel", "SCOREPanel");
    // null for another key.
    QLabel* Panel(const QString& key) const;
    // The navigation toolbar's button of that key ("ContentsButton" ... "NoteButton").
    QAction* ToolbarButton(const QString& key) const;

    void CustomButtonResize();
    void RelayoutNow();
    void SetWindowSizePixels(int width, int height);
    void ShowMemoryPanel();

    // The window in which the property-tab strip, the editors and the viewers are placed.
    QWidget* EditArea() const { return m_editArea; }
    IdleTick& Idle() { return m_idle; }

    // Navigator width in twips; set it through here so that the panes follow.
    int NavigatorWidth() const { return m_navigatorWidth; }
    void SetNavigatorWidth(int twips);
    // The navigator width the splitter allows for a drag from rememberedTwips by dx pixels
    // in a window of that width in twips: at least 200 pixels, at most two thirds.
    static int ClampedNavigatorWidth(int rememberedTwips, int dxPixels, int windowWidthTwips);

    QToolBar* NavToolBar = nullptr;
    QLabel* cmdORVALogo = nullptr;
    // Element 1 is the designed button; element 0 is unused.
    QVector<QPushButton*> CustomButton;
    QWidget* Navigator = nullptr;
    // Element 0: the drag handle between the navigator and the editing area.
    QVector<QWidget*> Splitter;
    QStatusBar* sbStatusBar = nullptr;
    QTimer* Idler = nullptr;

    // The book and view commands of the menu bar.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileWhatToDo = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileSaveCopy = nullptr;
    QAction* mnuFileProperties = nullptr; // "&About this book..."
    // The recent books: element i (1 to 8) opens slot i; element 1 is designed and stays,
    // hidden when the list is empty; element 0 is unused.
    QVector<QAction*> mnuFileMRU;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuViewScore = nullptr;
    QAction* mnuViewfont = nullptr;
    QAction* mnuViewScratchPad = nullptr;
    QAction* mnuViewOptions = nullptr;
    QAction* mnuViewMode = nullptr; // "&Authoring", F3; checked in authoring
    QAction* mnuViewTree = nullptr; // "&Tree"; checked while the navigator shows
    QAction* mnuViewXML = nullptr;  // "XML Source...": the page's stored element
    // The display modes by their number: 0 "Original", 2 "Flash", 3 "HTML (beta)";
    // element 1 is unused.
    QVector<QAction*> mnuFlashMode;
    QMenu* mnuHelp = nullptr;
    QAction* mnuHelpAbout = nullptr;

    // Shows or hides the navigator and the splitter and lays the panes out at once: shown,
    // the navigator takes the stored share of the window's width; hidden, the editing area
    // takes the whole width.
    void ShowTreePanes(bool visible);
    // Choosing recent book index (1 to 8): the open book is closed (the author may keep it),
    // then the book of that slot opens, at its remembered page when ResumePage is on.
    void mnuFileMRU_Click(int index);

    // The text commands: they act on the text field that has the editing focus (see
    // richtext/HTMLEditModule.h, which also sets their states); the format toolbar of the
    // property tabs shows these same actions.
    QAction* mnuEditUndo = nullptr;
    QAction* mnuEditCut = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditPaste = nullptr;
    QAction* mnuEditPasteUnformatted = nullptr;
    QAction* mnuEditSelectAll = nullptr;
    QAction* mnuEditSpellCheck = nullptr;
    QAction* mnuEditFix = nullptr;
    QAction* mnuInsertPicture = nullptr;
    QAction* mnuInsertLink = nullptr;
    QAction* mnuInsertSectionSymbol = nullptr;
    QAction* mnuInsertParagraphSymbol = nullptr;
    QAction* mnuInsertEuroSymbol = nullptr;
    QAction* mnuInsertCopyrightSymbol = nullptr;
    QAction* mnuInsertTrademarkSymbol = nullptr;
    QAction* mnuInsertRegisteredTrademarkSymbol = nullptr;
    QAction* mnuInsertHorRule = nullptr;
    QAction* mnuStyleNormal = nullptr;
    QAction* mnuStyleBold = nullptr;
    QAction* mnuStyleItalic = nullptr;
    QAction* mnuStyleUnderline = nullptr;
    QAction* mnuStyleSuperscript = nullptr;
    QAction* mnuStyleSubscript = nullptr;
    QAction* mnuParagraphAlignLeft = nullptr;
    QAction* mnuParagraphAlignCenter = nullptr;
    QAction* mnuParagraphIndent = nullptr;
    QAction* mnuParagraphOutdent = nullptr;
    QAction* mnuParagraphBulletList = nullptr;
    QAction* mnuParagrahHTML = nullptr;
    QAction* mnuTableCreate = nullptr;
    QAction* mnuTableInsertRow = nullptr;
    QAction* mnuTableInsertColumn = nullptr;
    QAction* mnuTableuDeleteRow = nullptr;
    QAction* mnuTableDeleteColumn = nullptr;
    // The text commands above, in their menu order.
    QList<QAction*> EditActions() const { return m_editActions; }

    // ---- the rest of the menu bar (MainMenus.cpp) ----
    QAction* mnuFileORVABook = nullptr;
    QAction* mnuFileAutoPublish = nullptr;
    QMenu* mnuFileExport = nullptr;
    QAction* mnuFileExport2jQuery = nullptr;
    QAction* mnuFileExport2Flash = nullptr;
    QAction* mnuFileExport2ePub = nullptr;
    QAction* mnuFileExport2HTML = nullptr;
    QAction* mnuFileHTMLReport = nullptr;
    QAction* mnuFileReviewTemplate = nullptr;
    QAction* mnuFileListbooks = nullptr;
    QAction* mnuFileMoveUnused = nullptr;
    QAction* mnuFileExportBatch = nullptr;
    QAction* mnuFileBookPageTypeIndex = nullptr;
    QAction* mnuFileOVXSearch = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditPageAdd = nullptr;
    QAction* mnuEditPageCopy = nullptr;
    QAction* mnuEditPageDelete = nullptr;
    QAction* mnuEditPageRevert = nullptr;
    QAction* mnuEditPageImport = nullptr;
    QAction* mnuEditFind = nullptr;
    QAction* mnuViewWebBrowser = nullptr;
    QMenu* mnuViewLanguage = nullptr;
    // One item per entry of the language list, from element 0.
    QVector<QAction*> mnuViewLanguageID;
    QAction* mnuView800x600 = nullptr;
    QAction* mnuView1024x768 = nullptr;
    QAction* mnuDebugMemory = nullptr;
    QMenu* mnuDebugMemoryOptions = nullptr;
    QAction* mnuDebugMemStat = nullptr;
    QAction* mnuMemoryTester = nullptr;
    QAction* mnuDebugNoEmbeddedImages = nullptr;
    QMenu* mnuMapper = nullptr;
    QAction* mnuMapperRebuild = nullptr;
    QAction* mnuMapperPrintPreview = nullptr;
    QAction* mnuMapperPrint = nullptr;
    QAction* mnuMapperBWMode = nullptr;
    QAction* mnuMapperCopy = nullptr;
    QAction* mnuMapperZoomIn = nullptr;
    QAction* mnuMapperZoomOut = nullptr;
    QAction* mnuMapperShowBalloons = nullptr;
    QAction* mnuMapperDragBelow = nullptr;
    QAction* mnuMapperShowGrid = nullptr;
    QAction* mnuMapperShowAllLinks = nullptr;
    QAction* mnuMapperFont = nullptr;
    QMenu* mnuInsert = nullptr;
    QMenu* mnuStyle = nullptr;
    QAction* mnuStyleStrike = nullptr;
    QMenu* mnuParagraph = nullptr;
    QMenu* mnuTable = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpManual = nullptr;
    QAction* mnuHelpFAQ = nullptr;
    QAction* mnuHelpTips = nullptr;
    QAction* mnuAboutBook = nullptr;
    QAction* mnuHelpVersion = nullptr;
    // The hidden menus that other controls show as popup menus (see PopupMenus.h).
    QMenu* mnuGrade = nullptr;
    QMenu* popChoiceMenu = nullptr;
    QMenu* mnuURLPicker = nullptr;
    QMenu* mnuNodeRightClick = nullptr;

    // The text into the field that has the editing focus (see HTMLEditModule).
    void InsertText(const QString& text);
    void InsertHTMLOrText(const QString& plainText, const QString& markup);
    // Shows or hides the Insert, Paragraph, Style, Table and Mapper menus.
    void ShowAuthoringMenus(bool visible);

    // The menu bar's commands, callable directly.
    void mnuFileAutoPublish_Click();
    void mnuFileExportWizard_Click(int wizard);
    void mnuFileExport2ePub_Click();
    void mnuFileMoveUnused_Click();
    void mnuEditPageRevert_Click();
    void mnuEditFind_Click();
    void mnuHelpVersion_Click();
    void mnuViewLanguageID_Click(int index);
    // The navigation toolbar's Grade and Answer buttons: on the student view's page view;
    // without one they do nothing.
    void GradeButton_Click();
    void RevealButton_Click();
    void cmdORVALogo_Click();
    // The menu openers: the items' states for the book, the access and the display mode.
    void mnuFile_Open();
    void mnuEdit_Open();
    void mnuView_Open();
    void mnuHelp_Open();
    void mnuViewLanguage_Open();

    // The addresses the program opens and gives, from the settings file (section
    // "Links"): the maker's web page (the logo), the host of the latest-version page and
    // the contact address written into an ePub.
    static QString LogoAddress();
    static QString VersionPageAddress();
    static QString EPubContactAddress();

signals:
    // The main window's close was accepted (the preferences are saved and the book closed).
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void Idler_Timer();
    void sbStatusBar_PanelClick(const QString& key);
    void NavToolBar_ButtonClick(QAction* button);
    void mnuFileWhatToDo_Click();
    void mnuFileClose_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileSaveCopy_Click();
    void mnuFileProperties_Click();
    void mnuViewScore_Click();
    void mnuViewfont_Click();
    void mnuViewScratchPad_Click();
    void mnuViewOptions_Click();
    void mnuHelpAbout_Click();
    void mnuViewMode_Click();
    void mnuViewTree_Click();
    void mnuViewXML_Click();
    void mnuFlashMode_Click(int index);
    void updateClock();

private:
    void buildUi();
    void buildToolBar();
    void buildMenus();
    void buildHiddenMenus();
    void connectLogo();
    void translateMenus();
    void updateLanguageItems();
    void buildStatusBar();
    void UpdateRecentFilesMenu();
    void buildEditActions();
    void translateEditActions();
    void Form_Load();
    bool Form_QueryUnload();
    void Form_Unload();
    void layoutPanes();
    void placeLogo();
    void Splitter_MouseDown();
    void Splitter_MouseMove();
    void Splitter_MouseUp();

    QWidget* m_central = nullptr;
    QWidget* m_editArea = nullptr;
    QWidget* m_toolbarTail = nullptr;     // holds the custom buttons and the logo
    QAction* m_recentSeparator = nullptr; // above the recent books, shown with them
    QAction* m_exitSeparator = nullptr;   // the recent books stand above it
    QVector<QAction*> m_toolbarButtons;
    QList<QAction*> m_editActions;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QTimer* m_clock = nullptr;
    IdleTick m_idle;
    int m_navigatorWidth = 0;
    bool m_dragging = false;
    int m_dragStartWidth = 0;
    int m_dragStartX = 0;
    bool m_unloaded = false;
};
