// The main window: its layout in twips, the splitter, the status panels, the idle timer
// and the orderly exit.
#include "shell/ORVAAuthorForm.h"

#include "book/BookManagerOps.h"
#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "richtext/PreviewChannel.h"
#include "richtext/RawViewerForm.h"
#include "richtext/v_HTML_Viewer.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_Utils.h"
#include "shell/AboutForm.h"
#include "shell/BookInfoForm.h"
#include "shell/FontForm.h"
#include "shell/HelpModule.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/MainModule.h"
#include "shell/OptionsForm.h"
#include "shell/ScratchPadForm.h"
#include "shell/ShellHooks.h"
#include "shell/UC_Navigator.h"
#include "shell/WhatToDoForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDate>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace {

// A QPointer turns null by itself when the window is destroyed, so Loaded() gives null afterwards
// and not a dangling pointer.
QPointer<ORVAAuthorForm> s_mainWindow;

// The score belongs to the "Flash" display mode's view of a book.
bool scoreAllowed() {
    return gBook.Loaded && DisplayMode == 2;
}

constexpr int kDesignWidthTwips = 11880;
constexpr int kDesignHeightTwips = 7365;
constexpr int kSplitterWidthTwips = 90;
constexpr int kMinWidthPixels = 400;
constexpr int kMinHeightPixels = 300;
constexpr int kNavigatorMinPixels = 200;
constexpr int kLogoGapTwips = 300;
constexpr int kCustomButtonGapTwips = 150;

// The key is more than a label: it becomes the action's object name, NavToolBar_ButtonClick()
// chooses the command by it, and TranslateSelf() builds the names of the caption and the tip from
// it. Renaming a key means changing all of these together.
struct NavButtonDef {
    const char* key;
    const char* icon;
};
// The navigation toolbar's buttons in their order, with the pictures of the image list.
const NavButtonDef kNavButtons[] = {
    {"ContentsButton", "contentsIcon"}, {"PriorButton", "backIcon"},
    {"NextButton", "nextIcon"},         {"GradeButton", "gradeIcon"},
    {"RevealButton", "answerIcon"},     {"ScoreButton", "scoreIcon"},
    {"HelpButton", "helpIcon"},         {"NoteButton", "noteIcon"},
};

// The key becomes the label's object name, which Panel() looks up with exact case.
struct PanelDef {
    const char* key;
    const char* text;
    const char* tip;
};
const PanelDef kPanels[] = {
    {"STATUSPanel", "Welcome", ""},
    {"memoryPanel", "Memory", "System memory: memory used since app started"},
    {"SCOREPanel", "Score:", "This shows your current score in the lesson."},
};

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

} // namespace

// The callbacks given to the idle tick capture this window before its widgets exist. Panel() goes
// through sbStatusBar, so the memory callback may run only after buildUi(); the timer that drives
// the ticks is started at the end of Form_Load().
ORVAAuthorForm::ORVAAuthorForm(QWidget* parent)
    : QMainWindow(parent),
      m_idle(IdleTick::Environment{{},
                                   [this]() -> QWidget* { return this; },
                                   {},
                                   [this](const QString& text) {
                                       if (QLabel* panel = Panel(QStringLiteral("memoryPanel")))
                                           panel->setText(text);
                                   },
                                   {},
                                   {}}) {
    setObjectName(QStringLiteral("ORVAAuthorForm"));
    // An accepted close also deletes the window, so it must be created on the heap and not be used
    // after its close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    // Set before anything is built, so that code called during the rest of the constructor already
    // gets this window from Loaded().
    s_mainWindow = this;
    HiddenHelperImageBank::LoadResources();
    buildUi();
    connectLogo();
    // The hooks outlive the window, so they capture no pointer and ask Loaded() at each call. Once
    // the window is gone they do nothing.
    PrefsModule::SetRecentFilesMenuHook([] {
        if (ORVAAuthorForm* main = Loaded()) main->UpdateRecentFilesMenu();
    });
    ShellHooks::MRUClick = [](int index) {
        if (ORVAAuthorForm* main = Loaded()) main->mnuFileMRU_Click(index);
    };
    Form_Load();
    LanguageModule::TranslateForm(this);
}

// The child widgets are destroyed by the base classes after this body, when the members of this
// class are gone already. A slot run at that time would work on dead fields.
ORVAAuthorForm::~ORVAAuthorForm() {
    // The fields released with the window move the focus: the menus no longer follow it.
    disconnect(qApp, nullptr, this, nullptr);
}

ORVAAuthorForm* ORVAAuthorForm::Loaded() {
    return s_mainWindow.data();
}

void ORVAAuthorForm::buildUi() {
    setWindowTitle(WinAPI::ProgramTitle());
    // The window is not shown yet, so Qt holds the resize event back until it is; the panes and
    // the logo need not exist here.
    resize(px(kDesignWidthTwips), px(kDesignHeightTwips));
    setMinimumSize(kMinWidthPixels, kMinHeightPixels);
    buildMenus();
    buildEditActions();
    buildToolBar();

    m_central = new QWidget(this);
    m_central->installEventFilter(this);
    Navigator = new UC_Navigator(m_central);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->hide();
    QWidget* handle = new QWidget(m_central);
    handle->setObjectName(QStringLiteral("Splitter"));
    handle->setCursor(Qt::SplitHCursor);
    handle->installEventFilter(this);
    handle->hide();
    Splitter = {handle};
    m_editArea = new QWidget(m_central);
    m_editArea->setObjectName(QStringLiteral("EditArea"));
    m_editArea->setAutoFillBackground(true);
    m_editArea->setBackgroundRole(QPalette::Dark);
    // Handed over only after the navigator, the splitter and the editing area exist: a resize of
    // the central widget runs layoutPanes(), which uses all three.
    setCentralWidget(m_central);

    buildStatusBar();
    // Only created here. Form_Load() starts it once the window is complete.
    Idler = new QTimer(this);
    Idler->setInterval(IdleTick::IntervalMs);
    connect(Idler, &QTimer::timeout, this, &ORVAAuthorForm::Idler_Timer);
}

// The recent-book items, rebuilt from the list whenever it changes.
void ORVAAuthorForm::UpdateRecentFilesMenu() {
    const QVector<PrefsModule::RecentMenuItem> items =
        PrefsModule::RecentFilesMenuItems(gBook.Loaded ? gBook.Path : QString());
    // The items past the list go; the designed first one stays.
    while (mnuFileMRU.size() > 2 && mnuFileMRU.size() - 1 > items.size())
        delete mnuFileMRU.takeLast();
    // Element i shows item i - 1, because element 0 is unused. With three items and just the
    // designed element the size is 2, so element 1 is reused and elements 2 and 3 are made. Going
    // from five items to three, the loop above has cut the size from 6 to 4 and nothing is made.
    for (int i = 1; i <= items.size(); ++i) {
        if (i >= mnuFileMRU.size()) {
            auto* added = new QAction(mnuFile);
            added->setObjectName(QStringLiteral("mnuFileMRU"));
            mnuFile->insertAction(m_exitSeparator, added);
            // The slot number is copied into the connection. It stays right because items are
            // added and removed only at the end of the vector.
            connect(added, &QAction::triggered, this, [this, i] { mnuFileMRU_Click(i); });
            mnuFileMRU.append(added);
        }
        QAction* recent = mnuFileMRU[i];
        recent->setText(items[i - 1].Caption);
        // Comes before the check mark, which an action that is not checkable does not show.
        recent->setCheckable(true);
        recent->setChecked(items[i - 1].Checked);
        recent->setVisible(true);
    }
    mnuFileMRU[1]->setVisible(!items.isEmpty());
    m_recentSeparator->setVisible(!items.isEmpty());
}

void ORVAAuthorForm::mnuFileWhatToDo_Click() {
    WhatToDoForm::ShowDialog(this);
}

void ORVAAuthorForm::mnuFileClose_Click() {
    if (!gBook.Loaded || A_Utils::RefuseWhileTaskRuns()) return;
    // Without a book the author is offered the ways on at once.
    if (BookManager::CloseBook() && !gBook.Loaded) WhatToDoForm::ShowDialog(this);
}

void ORVAAuthorForm::mnuFileSave_Click() {
    if (gBook.Loaded && gBook.EditAllowed) A_Utils::SaveBook();
}

void ORVAAuthorForm::mnuFileSaveAs_Click() {
    if (gBook.Loaded && gBook.EditAllowed) A_Utils::SaveBookAs(QString());
}

void ORVAAuthorForm::mnuFileSaveCopy_Click() {
    if (gBook.Loaded && gBook.EditAllowed) A_Utils::SaveBookCopy();
}

void ORVAAuthorForm::mnuFileProperties_Click() {
    if (!gBook.Loaded) return;
    // The author edits the book's information; a reader sees what the book says of itself.
    if (gBook.EditAllowed)
        BookInfoForm::ShowModal(this);
    else
        ShellHooks::ShowAbout(QString());
}

void ORVAAuthorForm::mnuViewScore_Click() {
    if (scoreAllowed()) A_Utils::ShowScore();
}

void ORVAAuthorForm::mnuViewfont_Click() {
    if (DisplayMode != 2) return;
    if (FontForm::ChooseFont(gPrefs.UserFontName, gPrefs.UserFontSize, this))
        A_Utils::ApplyFontToViewers();
}

void ORVAAuthorForm::mnuViewScratchPad_Click() {
    if (gBook.Loaded && gBook.EditAllowed) ScratchPadForm::ShowPad();
}

void ORVAAuthorForm::mnuViewOptions_Click() {
    // No reminder or map work while the settings are open.
    Idler->stop();
    OptionsForm::ShowModal(this);
    // The window may have been unloaded while the dialog was open; then the timer must stay
    // stopped.
    if (!m_unloaded) Idler->start();
}

void ORVAAuthorForm::mnuHelpAbout_Click() {
    AboutForm::ShowModal(this);
}

void ORVAAuthorForm::mnuFileMRU_Click(int index) {
    // Indexes count from 1 while the stored slots count from 0, hence the range test here and the
    // index - 1 below.
    if (index < 1 || index > PrefsModule::kRecentFileSlots) return;
    // Read before the close, which puts the closed book at the top of the list.
    const RecentFileRecord recent = gPrefs.RecentFiles[index - 1];
    if (recent.Path.isEmpty() || A_Utils::RefuseWhileTaskRuns()) return;
    // When the open book stays open, the chosen one is not opened and nothing else changes.
    if (!BookManager::CloseBook()) return;
    // A slot without a remembered page opens at "Contents" even when ResumePage is on.
    const bool resume = gPrefs.ResumePage && !recent.PageName.isEmpty();
    A_Utils::OpenBook(recent.Path, resume ? recent.PageName : QStringLiteral("Contents"));
}

void ORVAAuthorForm::mnuFlashMode_Click(int index) {
    DisplayMode = index;
    // The mode holds for this run: every start is in "HTML (beta)" again.
    WinAPI::InfoBox(LanguageOA::Text(TextKey::DisplayModeThisRun));
    // The toolbar and its buttons follow the new mode at once, and so does the student
    // view's own navigation.
    A_Utils::ShowTree(A_Utils::IsTreeVisible());
    A_Utils::UpdateNavButtons();
    // The viewer may not exist. When it does, host navigation is on in mode 0 only, the same mode
    // in which Form_Load() shows the toolbar.
    if (v_HTML_Viewer* viewer = v_HTML_Viewer::Loaded())
        viewer->Channel()->SetHostNavigation(DisplayMode == 0);
}

void ORVAAuthorForm::mnuViewMode_Click() {
    // The check mark follows the view, not the click: access may be refused.
    mnuViewMode->setChecked(!StudentMode);
    if (!gBook.Loaded) return;
    A_Utils::SetStudentMode(!StudentMode);
}

void ORVAAuthorForm::mnuViewXML_Click() {
    if (!gBook.Loaded || !gBook.EditAllowed) return;
    // The view shows the page as the book holds it, with the author's edits.
    ShellHooks::CommitCurrentPage();
    RawViewerForm::ShowCurrentPage(this);
}

void ORVAAuthorForm::mnuViewTree_Click() {
    // Qt has already toggled the check mark when the click arrives. It is put back to what is
    // really shown, so that it is still right if the next line returns.
    mnuViewTree->setChecked(A_Utils::IsTreeVisible());
    if (!gBook.Loaded || !gBook.EditAllowed) return;
    A_Utils::ShowTree(!A_Utils::IsTreeVisible());
}

void ORVAAuthorForm::NavToolBar_ButtonClick(QAction* button) {
    // repaint() draws at once, before the command below runs; update() would wait for the event
    // loop.
    NavToolBar->repaint();
    const QString key = button->objectName();
    if (key == QLatin1String("ContentsButton"))
        A_Utils::GoContents();
    else if (key == QLatin1String("PriorButton"))
        A_Utils::GoBack();
    else if (key == QLatin1String("NextButton"))
        A_Utils::GoNext();
    else if (key == QLatin1String("GradeButton"))
        GradeButton_Click();
    else if (key == QLatin1String("RevealButton"))
        RevealButton_Click();
    else if (key == QLatin1String("ScoreButton"))
        A_Utils::ShowScore();
    else if (key == QLatin1String("HelpButton"))
        HelpModule::GoHelp();
    // The Note button has no action.
}

void ORVAAuthorForm::buildToolBar() {
    NavToolBar = new QToolBar(this);
    NavToolBar->setObjectName(QStringLiteral("NavToolBar"));
    NavToolBar->setMovable(false);
    NavToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const NavButtonDef& def : kNavButtons) {
        QAction* button = NavToolBar->addAction(
            QIcon(QStringLiteral(":/icons/toolbar/%1.png").arg(QLatin1String(def.icon))),
            QString());
        button->setObjectName(QLatin1String(def.key));
        m_toolbarButtons.append(button);
    }
    m_toolbarTail = new QWidget(NavToolBar);
    // The tail takes all the width the buttons leave, which gives the logo and the custom buttons
    // their room at the right.
    m_toolbarTail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbarTail->setMinimumHeight(px(600));
    // The tail has no layout of its own, so its resize events are what place the logo and the
    // custom buttons.
    m_toolbarTail->installEventFilter(this);
    NavToolBar->addWidget(m_toolbarTail);

    cmdORVALogo = new QLabel(m_toolbarTail);
    cmdORVALogo->setObjectName(QStringLiteral("cmdORVALogo"));
    cmdORVALogo->setPixmap(QPixmap(QStringLiteral(":/icons/logo-small.png")));
    cmdORVALogo->adjustSize();
    QPushButton* designed = new QPushButton(QStringLiteral("Facts and Rules"), m_toolbarTail);
    designed->setObjectName(QStringLiteral("CustomButton"));
    designed->hide();
    // Element 0 stays null so that CustomButton[k] goes with gCustomButtons[k - 1].
    CustomButton = {nullptr, designed};
    addToolBar(Qt::TopToolBarArea, NavToolBar);
    connect(NavToolBar, &QToolBar::actionTriggered, this, &ORVAAuthorForm::NavToolBar_ButtonClick);
}

void ORVAAuthorForm::buildStatusBar() {
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(true);
    for (const PanelDef& def : kPanels) {
        QLabel* panel = new QLabel(QLatin1String(def.text), sbStatusBar);
        panel->setObjectName(QLatin1String(def.key));
        panel->setToolTip(QLatin1String(def.tip));
        panel->setFrameShape(QFrame::StyledPanel);
        // The filter is what brings a click on the panel to sbStatusBar_PanelClick(). The date and
        // time labels below get none, so their clicks do nothing.
        panel->installEventFilter(this);
        if (def.key == QLatin1String("STATUSPanel"))
            sbStatusBar->addWidget(panel, 1);
        else
            sbStatusBar->addPermanentWidget(panel);
    }
    m_datePanel = new QLabel(sbStatusBar);
    m_datePanel->setToolTip(QStringLiteral("Current date"));
    m_timePanel = new QLabel(sbStatusBar);
    m_timePanel->setToolTip(QStringLiteral("Current time"));
    for (QLabel* panel : {m_datePanel, m_timePanel}) {
        panel->setFrameShape(QFrame::StyledPanel);
        sbStatusBar->addPermanentWidget(panel);
    }
    setStatusBar(sbStatusBar);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &ORVAAuthorForm::updateClock);
    m_clock->start();
    // Fills both labels at once; otherwise they would stay empty until the first tick a second
    // later.
    updateClock();
}

void ORVAAuthorForm::updateClock() {
    const QLocale locale;
    m_datePanel->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    m_timePanel->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void ORVAAuthorForm::Form_Load() {
    // Uses the design width set in buildUi(), before the resize below. The result is provisional:
    // ShowTreePanes() works it out again from the same fraction and the width of that moment.
    SetNavigatorWidth(static_cast<int>(
        std::lrint(WinAPI::PixelsToTwips(width()) * static_cast<double>(gPrefs.TreeFraction))));
    NavToolBar->setVisible(DisplayMode == 0);
    ShowMemoryPanel();
    // The default size and the centring come first, so that a restored position can replace them.
    resize(640, 480);
    WinAPI::CenterForm(this);
    PrefsModule::RestoreFormPosition(this);
    HiddenHelperImageBank::Load();
    HelpModule::SetMainWindowHook([]() -> QWidget* { return ORVAAuthorForm::Loaded(); });
    Idler->start();
}

void ORVAAuthorForm::TranslateSelf() {
    for (QAction* button : m_toolbarButtons) {
        const QString key = button->objectName();
        // For "ContentsButton" the names tried are "ButtonContentsButton" for the caption and
        // "ContentsButtonTip" for the tip. A name without a text leaves the button as it is.
        if (auto caption = LanguageOA::KeyFromName(QStringLiteral("Button") + key))
            LanguageModule::SetCaption(button, LanguageOA::Text(*caption));
        if (auto tip = LanguageOA::KeyFromName(key + QStringLiteral("Tip")))
            LanguageModule::SetToolTipText(button, LanguageOA::Text(*tip));
    }
    LanguageModule::SetToolTipText(cmdORVALogo, LanguageOA::Text(TextKey::ORVALogoTip));
    translateMenus();
    translateEditActions();
}

QLabel* ORVAAuthorForm::Panel(const QString& key) const {
    // findChild() with a null name matches any label, and the date and time labels have no name,
    // so an empty key could otherwise return a wrong panel.
    if (key.isEmpty()) return nullptr;
    return sbStatusBar->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

QAction* ORVAAuthorForm::ToolbarButton(const QString& key) const {
    for (QAction* button : m_toolbarButtons)
        if (button->objectName() == key) return button;
    return nullptr;
}

void ORVAAuthorForm::ShowMemoryPanel() {
    if (QLabel* panel = Panel(QStringLiteral("memoryPanel"))) panel->setVisible(gPrefs.DebugMenu);
}

// The sizes asked for include the window frame, while resize() sets the inside only. If the frame
// adds 16 pixels across and 39 down, a request for 800 by 600 becomes resize(784, 561).
void ORVAAuthorForm::SetWindowSizePixels(int width, int height) {
    // A maximized or minimized window is made normal first, so that the frame is measured and the
    // size applied in the normal state.
    setWindowState(Qt::WindowNoState);
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    resize(width - (frame.width() - inner.width()), height - (frame.height() - inner.height()));
}

int ORVAAuthorForm::ClampedNavigatorWidth(int rememberedTwips, int dxPixels, int windowWidthTwips) {
    const int wanted = rememberedTwips + dxPixels * WinAPI::TwipsPerPixel;
    const int most = windowWidthTwips * 2 / 3;
    // The lower limit is applied last and wins in a narrow window. In a window of 12000 twips the
    // most is 8000, so a wish for 9000 gives 8000; in one 270 pixels wide two thirds are 180
    // pixels, yet the result is 200.
    return std::max(WinAPI::PixelsToTwips(kNavigatorMinPixels), std::min(wanted, most));
}

void ORVAAuthorForm::SetNavigatorWidth(int twips) {
    // Only negative widths are caught here. The limits of the splitter are up to the caller,
    // through ClampedNavigatorWidth().
    m_navigatorWidth = std::max(0, twips);
    layoutPanes();
}

void ORVAAuthorForm::ShowTreePanes(bool visible) {
    Navigator->setVisible(visible);
    for (QWidget* splitter : Splitter)
        if (splitter) splitter->setVisible(visible);
    if (visible) {
        const int windowTwips = WinAPI::PixelsToTwips(width());
        const int stored =
            static_cast<int>(std::lrint(windowTwips * static_cast<double>(gPrefs.TreeFraction)));
        // The width is taken anew from the stored share on each showing, so the navigator keeps
        // its proportion when the window was resized while it was hidden.
        m_navigatorWidth = ClampedNavigatorWidth(stored, 0, windowTwips);
    }
    // The frame settles the central area first (the toolbar may just have come or gone).
    if (QLayout* frame = layout()) frame->activate();
    // Needed even after the frame has settled: if the central widget kept its size there is no
    // resize event to lay out the panes.
    layoutPanes();
}

// The navigator and the splitter stand at the left like aligned controls; the editing
// area takes the rest.
void ORVAAuthorForm::layoutPanes() {
    if (!m_central) return;
    const int height = m_central->height();
    int x = 0;
    // isVisibleTo() asks whether the pane would show once its parent does. isVisible() would be
    // false before the window is first shown, and the pane would get no room.
    if (Navigator->isVisibleTo(m_central)) {
        Navigator->setGeometry(0, 0, px(m_navigatorWidth), height);
        x += px(m_navigatorWidth);
    }
    if (Splitter[0]->isVisibleTo(m_central)) {
        Splitter[0]->setGeometry(x, 0, px(kSplitterWidthTwips), height);
        x += px(kSplitterWidthTwips);
    }
    // The lower bound keeps the width from going negative when the panes at the left are wider
    // than the central widget.
    m_editArea->setGeometry(x, 0, std::max(0, m_central->width() - x), height);
}

void ORVAAuthorForm::placeLogo() {
    const int logoWidthTwips = WinAPI::PixelsToTwips(cmdORVALogo->width());
    const int tailWidthTwips = WinAPI::PixelsToTwips(m_toolbarTail->width());
    // Leaves the gap between the logo and the right end of the tail. With a tail of 6000 twips and
    // a logo of 1200 the logo starts at 4500.
    cmdORVALogo->move(px(tailWidthTwips - logoWidthTwips - kLogoGapTwips),
                      (m_toolbarTail->height() - cmdORVALogo->height()) / 2);
}

// Places the custom buttons from right to left, the last one next to the logo, so placeLogo() must
// have run before.
void ORVAAuthorForm::CustomButtonResize() {
    const int n = static_cast<int>(gCustomButtons.size());
    if (n == 0) return;
    const QFontMetrics metrics(QApplication::font());
    int x = WinAPI::PixelsToTwips(cmdORVALogo->x()) - kCustomButtonGapTwips;
    int width = 0;
    for (int k = n; k >= 1; --k) {
        // An element without a button is passed over and takes no room in the row.
        if (k >= CustomButton.size() || !CustomButton[k]) continue;
        QPushButton* button = CustomButton[k];
        const int measured = metrics.horizontalAdvance(button->text());
        // The 20 extra pixels are room around the text. A button with an empty text takes the
        // width of the one to its right: after a text of 60 pixels both are 80 wide. The first one
        // placed has no such neighbour and gets 20.
        if (measured > 0 || width == 0) width = WinAPI::PixelsToTwips(measured + 20);
        // With the logo at 4500 twips x starts at 4350. A button 1200 wide then stands from 3000
        // to 4200, and the next one of that width from 1650 to 2850, which leaves 150 between the
        // two.
        x -= width + kCustomButtonGapTwips;
        // The designed button gives the row its height on the toolbar: every button takes over its
        // y.
        button->setGeometry(px(x), CustomButton[1]->y(), px(width), button->height());
        button->setVisible(true);
        button->setToolTip(gCustomButtons[k - 1].Href);
    }
}

void ORVAAuthorForm::RelayoutNow() {
    if (isMinimized()) return;
    if (width() < kMinWidthPixels || height() < kMinHeightPixels) {
        resize(std::max(width(), kMinWidthPixels), std::max(height(), kMinHeightPixels));
        // The resize brings a new resize event, which comes back here with a valid size and does
        // the layout then.
        return;
    }
    layoutPanes();
    // Before the custom buttons, whose row is measured from the logo's position.
    placeLogo();
    A_Utils::LayoutAllForms();
    CustomButtonResize();
}

void ORVAAuthorForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RelayoutNow();
}

void ORVAAuthorForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Leaving the window commits the page being edited.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // An exception must not leave a Qt event handler, so a failed commit is dropped here and
        // the deactivation goes on.
        try {
            ShellHooks::CommitCurrentPage();
        } catch (...) {
        }
    }
}

// Resize events and panel clicks are acted on and then passed on, so the widgets still handle
// them. The mouse events of the splitter end here, as true tells Qt that they are dealt with.
bool ORVAAuthorForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_central && event->type() == QEvent::Resize) {
        layoutPanes();
        A_Utils::LayoutAllForms();
    } else if (watched == m_toolbarTail && event->type() == QEvent::Resize) {
        placeLogo();
        CustomButtonResize();
    } else if (!Splitter.isEmpty() && watched == Splitter[0]) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Splitter_MouseDown();
            return true;
        case QEvent::MouseMove:
            Splitter_MouseMove();
            return true;
        case QEvent::MouseButtonRelease:
            Splitter_MouseUp();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched->parent() == sbStatusBar) {
        sbStatusBar_PanelClick(watched->objectName());
    }
    return QMainWindow::eventFilter(watched, event);
}

// Remembers the width and the cursor's position at the start of the drag. The position does not
// come from the mouse event, whose local coordinates belong to the handle and shift as it moves.
void ORVAAuthorForm::Splitter_MouseDown() {
    int y = 0;
    m_dragStartWidth = m_navigatorWidth;
    WinAPI::CursorPos(m_dragStartX, y);
    m_dragging = true;
}

void ORVAAuthorForm::Splitter_MouseMove() {
    if (!m_dragging) return;
    int x = 0;
    int y = 0;
    WinAPI::CursorPos(x, y);
    // Each move is reckoned from the start of the drag and not from the last move. Pulling past a
    // limit therefore adds up to nothing, and the handle meets the cursor again on the way back.
    SetNavigatorWidth(
        ClampedNavigatorWidth(m_dragStartWidth, x - m_dragStartX, WinAPI::PixelsToTwips(width())));
}

void ORVAAuthorForm::Splitter_MouseUp() {
    if (!m_dragging) return;
    m_dragging = false;
    // The drag is kept as a share of the window: 4000 twips in a window of 12000 are stored as
    // about 0.333. Dividing as double matters, since whole numbers would give 0.
    if (width() > 0)
        gPrefs.TreeFraction = static_cast<float>(static_cast<double>(m_navigatorWidth) /
                                                 WinAPI::PixelsToTwips(width()));
    // Dragging moves only the panes; the forms placed inside them follow once, on release.
    A_Utils::LayoutAllForms();
}

// The panel's own key is "SCOREPanel", so the comparison must ignore case to match it.
void ORVAAuthorForm::sbStatusBar_PanelClick(const QString& key) {
    // No task manager to start here: the memory panel's click does nothing.
    if (key.compare(QLatin1String("ScorePanel"), Qt::CaseInsensitive) != 0) return;
    try {
        ShellHooks::ShowScore();
    } catch (...) {
    }
}

void ORVAAuthorForm::Idler_Timer() {
    if (isMinimized()) return;
    // Stopped for the length of the tick, so that a tick which opens a dialog and runs its event
    // loop is not entered a second time.
    Idler->stop();
    m_idle.Run();
    // The tick may have unloaded the window's timer owner (a reminder that exits).
    if (!m_unloaded) Idler->start();
}

// Asks first and tears down after: a running task or a book that stays open ignores the event and
// leaves the window in use. A further close after the unload is accepted at once, so the cleaning
// up is not run twice.
void ORVAAuthorForm::closeEvent(QCloseEvent* event) {
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (A_Utils::RefuseWhileTaskRuns() || !Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool ORVAAuthorForm::Form_QueryUnload() {
    Idler->stop();
    // Noted and saved before the book is closed, since afterwards the flag would be false.
    gPrefs.BookToOpen = gBook.Loaded;
    PrefsModule::PrefsSave();
    if (gBook.Loaded) {
        bool closed = false;
        try {
            closed = BookManager::CloseBook();
        } catch (...) {
            // A close that throws counts as refused, so the window stays open with its book.
            closed = false;
        }
        if (!closed) {
            // The exit is off, so the idle work stopped above goes on.
            Idler->start();
            return false;
        }
    }
    // Lets events still waiting be handled while the window and its helpers are whole.
    QCoreApplication::processEvents();
    return true;
}

void ORVAAuthorForm::Form_Unload() {
    // Set first, so that idle or options code still on the call stack does not start the timer
    // again when it returns.
    m_unloaded = true;
    Idler->stop();
    PrefsModule::SaveFormPosition(this);
    // Each step has its own try block, so one that fails does not keep the later ones from
    // running. A hook that was not set is skipped.
    for (const auto& cleanUp :
         {ShellHooks::ResetFind, ShellHooks::ResetSpell, ShellHooks::PropertyManagerShutdown,
          ShellHooks::NoEditorFocused, ShellHooks::ResetTreeBuilder, ShellHooks::MapperTerminate}) {
        try {
            if (cleanUp) cleanUp();
        } catch (...) {
        }
    }
    // The temporary files of this run live in a folder of its own.
    WinAPI::RemoveTempFolder();
    for (QWidget* window : LoadedForms::All()) {
        if (window == this) continue;
        window->hide();
        // deleteLater() leaves the deletion to the event loop, so no window vanishes during this
        // loop or while its own code is still running. Hiding it first takes it off the screen at
        // once.
        window->deleteLater();
    }
    HiddenHelperImageBank::Unload();
    // Sent last, with the cleaning up done but this window still alive; its deletion follows after
    // closeEvent() has returned.
    emit unloaded();
}
