// The navigator pane: its tabs and layout, node kinds and clicks, the search over all pages
// and the link check, each letting events run between items so that a click stops it.
#include "shell/UC_Navigator.h"

#include "book/BookManager.h"
#include "book/TreeNodeUtils.h"
#include "checks/LinkCheckerClass.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "shell/A_Utils.h"
#include "shell/BookInfoForm.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/MainModule.h"
#include "shell/ShellHooks.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Builds a four-tab pane around the open book: page tree, lesson map, text search and link check.
// The constructor hands the page tree to TreeNodeUtils and installs the hooks through which the
// rest of the shell reaches the pane by way of s_loaded. A node click is sorted by ClassifyNode,
// whose result also steers label editing and the add and delete buttons, and then opens a page
// through A_Utils::GotoPage. Search and link check share the interface's thread and let events in
// as they go; m_searchRunning and m_linkCheckRunning keep them from overlapping and turn a second
// press of their button into a cancel.
QPointer<UC_Navigator> s_loaded;

// Frames count from 1 and tabs from 0: the search is frame 3 on tab 2. Code that crosses between
// the two adds or subtracts 1.
constexpr int kFramePages = 1;
constexpr int kFrameMapper = 2;
constexpr int kFrameSearch = 3;
constexpr int kFrameReview = 4;
constexpr int kMargin = 4;
constexpr qint64 kStatusIntervalMs = 100;

struct TabDef {
    const char* name;
    int helpId;
};
// In tab order, since GetHelpID and the tab data index it by tab. The same help numbers are given
// to the help buttons where the frames are built, so a change belongs in both places.
const TabDef kTabs[] = {
    {"PagesTab", 1500}, {"MapperTab", 1510}, {"SearchTab", 1520}, {"ReviewTab", 1530}};

QString text(TextKey key) {
    return LanguageOA::Text(key);
}

// Sets a flag for as long as the guard lives, whatever way the scope is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    // The flag drops to false, not to its earlier value, so two guards on one flag must not be
    // nested.
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
};

// Ends the label edit through the navigator, which accepts or refuses the new text; a
// refused label keeps its old text.
class LabelEditDelegate : public QStyledItemDelegate {
public:
    // Accepts or refuses the text, which it may clean first; the label shows what it kept.
    using Commit = std::function<bool(QString& newText)>;
    LabelEditDelegate(QObject* parent, Commit commit)
        : QStyledItemDelegate(parent), m_commit(std::move(commit)) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line) return;
        QString newText = line->text();
        // An edit that ends with the text unchanged never reaches the commit, so leaving the
        // editor does not count as a rename.
        if (newText == index.data().toString()) return;
        // The commit may alter newText through the reference, and the altered text is what the
        // label gets. A refusal leaves the model untouched.
        if (m_commit(newText)) model->setData(index, newText);
    }

private:
    Commit m_commit;
};

void setupTree(QTreeWidget* tree, const char* name) {
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    // Lets the view measure one row for all of them, which matters with a large book; it holds
    // only while the rows are equally high.
    tree->setUniformRowHeights(true);
}

QWidget* makeFrame(QWidget* parent) {
    auto* frame = new QWidget(parent);
    // The frame builders cast this layout back to QVBoxLayout without a check, so its type must
    // stay as it is.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    return frame;
}

// A row with the help button at its right end.
QHBoxLayout* withHelpButton(QVBoxLayout* frameLayout, UC_HelpContextButton* help) {
    auto* row = new QHBoxLayout();
    frameLayout->addLayout(row);
    // A caller that wants a label in this row inserts it at index 0, ahead of the stretch, which
    // puts it at the left.
    row->addStretch(1);
    row->addWidget(help);
    return row;
}

} // namespace

// ------------------------------------------------------------------------ the page tree

NavigatorTree::NavigatorTree(QWidget* parent) : QTreeWidget(parent) {
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

// Nodes are not editable at rest. Each attempt to edit asks CanEdit, lends the node the editable
// flag for the length of the base call and takes it back afterwards, so the rule is judged at the
// moment of editing and needs no upkeep when the tree changes.
bool NavigatorTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    QTreeWidgetItem* node = itemFromIndex(index);
    // Neither of these can open an editor with the triggers set in the constructor, so the base
    // class gets them without CanEdit being asked.
    if (trigger == QAbstractItemView::NoEditTriggers ||
        trigger == QAbstractItemView::CurrentChanged)
        return QTreeWidget::edit(index, trigger, event);
    if (!node || !CanEdit || !CanEdit(node)) return false;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // Stays set while the editor is open: the commit comes later, through the delegate, and reads
    // the node from EditedNode.
    m_edited = node;
    const bool opened = QTreeWidget::edit(index, trigger, event);
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    if (!opened) m_edited = nullptr;
    return opened;
}

bool NavigatorTree::event(QEvent* event) {
    // With the tree focused, Cut, Copy and Paste are the page commands, not the menu's
    // text commands (Paste does nothing here).
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
            key->matches(QKeySequence::Paste)) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press to the
            // tree instead of firing the menu's shortcut; keyPressEvent then turns them into page
            // commands.
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void NavigatorTree::keyPressEvent(QKeyEvent* event) {
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Cut)) {
            emit cutPressed();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            emit copyPressed();
            return;
        }
        if (event->matches(QKeySequence::Paste)) return;
    }
    // The signal goes out only when the key moved the current node. Pressing Home on the first
    // node therefore does not open its page again.
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before) emit nodeChosenByKey(currentItem());
}

void NavigatorTree::dragEnterEvent(QDragEnterEvent* event) {
    event->acceptProposedAction();
}

// The node under the pointer is shown as the drop target; a drop changes nothing.
void NavigatorTree::dragMoveEvent(QDragMoveEvent* event) {
    // Making the node current updates the page buttons but opens no page, since only clicks and
    // key moves are connected to that.
    if (QTreeWidgetItem* node = itemAt(event->position().toPoint())) setCurrentItem(node);
    event->acceptProposedAction();
}

void NavigatorTree::dropEvent(QDropEvent* event) {
    event->ignore();
}

// ------------------------------------------------------------------------ the pane

UC_Navigator::UC_Navigator(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Navigator"));
    // Set before the controls are built, so that code called during buildUi, such as the GetMapper
    // hook, can already find the pane.
    s_loaded = this;
    buildUi();
    TreeNodeUtils::SetIconProvider(
        [](int picture) { return HiddenHelperImageBank::Load()->PageIcon(picture); });
    // Needs the tree that buildUi has just made.
    TreeNodeUtils::SetPagesTree(PagesOutline);
    InstallHooks();
    cbWholeWord->setChecked(gFindWholeWord);
    TranslateSelf();
}

UC_Navigator::~UC_Navigator() {
    // A check still on the call stack holds its own reference to the checker, so the request
    // reaches it even though the pane is going.
    if (m_linkChecker) m_linkChecker->CancelRequested = true;
    m_searchCancel = true;
    // Cleared only while this pane's tree is still the registered one; another tree that has taken
    // its place is left alone.
    if (TreeNodeUtils::PagesTree() == PagesOutline) TreeNodeUtils::ClearTree(PagesOutline);
    TreeNodeUtils::SetPagesTree(nullptr);
    fReviewTree->clear();
}

UC_Navigator* UC_Navigator::Loaded() {
    return s_loaded.data();
}

void UC_Navigator::InstallHooks() {
    // The hooks can outlive the pane, so the lambdas look it up at each call instead of capturing
    // it, and do nothing when there is none.
    ShellHooks::ClearReviewTree = [] {
        if (UC_Navigator* navigator = Loaded()) navigator->ClearReviewTree();
    };
    // The whole set is read, one member changed and the set written back, which keeps the hooks
    // that others have installed. The page command hooks below are handled in the same way.
    PropertyManager::PropertyManagerHooks propertyHooks = PropertyManager::Hooks();
    propertyHooks.EnableFind = [](bool enabled) {
        if (UC_Navigator* navigator = Loaded()) navigator->EnableFind(enabled);
    };
    PropertyManager::SetHooks(propertyHooks);
    A_Utils::PageCommandHooks pageHooks = A_Utils::CurrentPageCommandHooks();
    pageHooks.NavigatorRenamePage = [](const QString& oldName, const QString& newName) {
        if (UC_Navigator* navigator = Loaded()) navigator->RenamePage(oldName, newName);
    };
    A_Utils::SetPageCommandHooks(pageHooks);

    // The Edit menu's page commands, the find and Move Unused Files.
    ShellHooks::NavigatorPageAdd = &UC_Navigator::DoPAGEADD;
    ShellHooks::NavigatorPageCopy = &UC_Navigator::DoPAGECOPY;
    ShellHooks::NavigatorPageDelete = &UC_Navigator::DoPAGEDELETE;
    ShellHooks::NavigatorShowFind = [] {
        if (UC_Navigator* navigator = Loaded()) navigator->ShowFind();
    };
    ShellHooks::NavigatorTreeFocused = &UC_Navigator::PageTreeFocused;
    ShellHooks::UnusedMediaFiles = []() -> QStringList {
        UC_Navigator* navigator = Loaded();
        if (!navigator) return {};
        // A check started here is over, finished or cancelled, when this call returns, so the
        // checker can be asked straight afterwards.
        navigator->UpdateReviewTree();
        LinkCheckerClass* checker = navigator->LinkChecker();
        return checker ? checker->UnusedMediaFiles() : QStringList();
    };
}

void UC_Navigator::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kMargin);
    layout->setSpacing(kMargin);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(tabs, 1);

    // Sized for the indexes 1 to 4 before the frame builders run, because each of them stores its
    // help button by frame number.
    HelpButtons.resize(5);
    // The null in front makes the index equal the frame number. The builders parent their frames
    // to tabs, which must exist by now.
    Frames = {nullptr, buildPagesFrame(), makeFrame(tabs), buildSearchFrame(),
              buildLinkCheckerFrame()};
    for (int i = 1; i <= 4; ++i) {
        Frames[i]->setObjectName(QStringLiteral("Frames%1").arg(i));
        // The tab texts stay empty until TranslateSelf sets them at the end of the constructor.
        tabs->addTab(Frames[i], QString());
        tabs->tabBar()->setTabData(i - 1, QLatin1String(kTabs[i - 1].name));
    }
    // The map's frame: its help button above the map, which the lesson map hands in.
    auto* mapLayout = static_cast<QVBoxLayout*>(Frames[kFrameMapper]->layout());
    HelpButtons[kFrameMapper] = new UC_HelpContextButton(Frames[kFrameMapper], 1510);
    withHelpButton(mapLayout, HelpButtons[kFrameMapper]);
    mapLayout->addStretch(1);
    hostMapper();

    PageAddDeleteToolbar = new QToolBar(this);
    PageAddDeleteToolbar->setObjectName(QStringLiteral("PageAddDeleteToolbar"));
    PageAddDeleteToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    PageAddDeleteToolbar->setContentsMargins(kMargin, 0, kMargin, 0);
    NewButton =
        PageAddDeleteToolbar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QString());
    NewButton->setObjectName(QStringLiteral("NewButton"));
    DeleteButton =
        PageAddDeleteToolbar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString());
    DeleteButton->setObjectName(QStringLiteral("DeleteButton"));
    layout->addWidget(PageAddDeleteToolbar);
    connect(NewButton, &QAction::triggered, this, [] { DoPAGEADD(); });
    connect(DeleteButton, &QAction::triggered, this, [] { DoPAGEDELETE(); });
    // Connected last: adding the first tab already changes the current index, and tabs_Click
    // should not run on a pane half built.
    connect(tabs, &QTabWidget::currentChanged, this, &UC_Navigator::tabs_Click);
}

QWidget* UC_Navigator::buildPagesFrame() {
    QWidget* frame = makeFrame(tabs);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    HelpButtons[kFramePages] = new UC_HelpContextButton(frame, 1500);
    withHelpButton(layout, HelpButtons[kFramePages]);
    // The section buttons have a row of their own, so that a narrow pane shows them whole.
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(frame);
        option->setObjectName(QStringLiteral("PageList%1").arg(i));
        row->addWidget(option);
        PageList << option;
        connect(option, &QRadioButton::clicked, this, [this, i] { PageList_Click(i); });
    }
    row->addStretch(1);
    // The buttons are connected to clicked, which setChecked does not raise. PageList_Click would
    // otherwise run here, before PagesOutline exists.
    PageList[0]->setChecked(true);
    PagesOutline = new NavigatorTree(frame);
    setupTree(PagesOutline, "PagesOutline");
    // The book, the two headers and top-level pages are left out, so their labels cannot be edited
    // in place.
    PagesOutline->CanEdit = [](QTreeWidgetItem* node) {
        const NodeKind kind = ClassifyNode(node);
        return kind == KindTopicEntry || kind == KindPopup || kind == KindPage ||
               kind == KindTopicsPage;
    };
    PagesOutline->setItemDelegate(new LabelEditDelegate(PagesOutline, [this](QString& t) {
        return PagesOutline_AfterLabelEdit(PagesOutline->EditedNode(), t);
    }));
    layout->addWidget(PagesOutline, 1);
    // Pages open on a click or a key move, not on every change of the current node, because the
    // code itself moves the current node in PageList_Click and while dragging.
    connect(PagesOutline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { PagesOutline_NodeClick(node); });
    connect(PagesOutline, &NavigatorTree::nodeChosenByKey, this,
            &UC_Navigator::PagesOutline_NodeClick);
    // The buttons follow the selected node, also when a page is selected for the author.
    connect(PagesOutline, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { updatePageButtons(ClassifyNode(node)); });
    connect(PagesOutline, &NavigatorTree::cutPressed, this, [] { DoPAGEDELETE(); });
    connect(PagesOutline, &NavigatorTree::copyPressed, this, [] { DoPAGECOPY(); });
    return frame;
}

QWidget* UC_Navigator::buildSearchFrame() {
    QWidget* frame = makeFrame(tabs);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    HelpButtons[kFrameSearch] = new UC_HelpContextButton(frame, 1520);
    QHBoxLayout* top = withHelpButton(layout, HelpButtons[kFrameSearch]);
    LabelFindWord = new QLabel(frame);
    LabelFindWord->setObjectName(QStringLiteral("LabelFindWord"));
    top->insertWidget(0, LabelFindWord);
    fFindText = new QLineEdit(frame);
    fFindText->setObjectName(QStringLiteral("fFindText"));
    LabelFindWord->setBuddy(fFindText);
    layout->addWidget(fFindText);
    auto* buttons = new QHBoxLayout();
    fFindCmd = new QPushButton(frame);
    fFindCmd->setObjectName(QStringLiteral("fFindCmd"));
    cmdFindNext = new QPushButton(frame);
    cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
    buttons->addWidget(fFindCmd);
    buttons->addWidget(cmdFindNext);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    cbWholeWord = new QCheckBox(frame);
    cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
    layout->addWidget(cbWholeWord);
    fFindList = new QTreeWidget(frame);
    setupTree(fFindList, "fFindList");
    fFindList->setRootIsDecorated(false);
    layout->addWidget(fFindList, 1);
    // Enter uses the button's slot, so it too cancels a search that is running.
    connect(fFindText, &QLineEdit::returnPressed, this, &UC_Navigator::fFindCmd_Click);
    connect(fFindCmd, &QPushButton::clicked, this, &UC_Navigator::fFindCmd_Click);
    connect(cmdFindNext, &QPushButton::clicked, this, &UC_Navigator::cmdFindNext_Click);
    connect(fFindList, &QTreeWidget::itemClicked, this, &UC_Navigator::fFindList_NodeClick);
    connect(fFindList, &QTreeWidget::itemActivated, this, &UC_Navigator::fFindList_NodeClick);
    return frame;
}

QWidget* UC_Navigator::buildLinkCheckerFrame() {
    QWidget* frame = makeFrame(tabs);
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    HelpButtons[kFrameReview] = new UC_HelpContextButton(frame, 1530);
    QHBoxLayout* top = withHelpButton(layout, HelpButtons[kFrameReview]);
    LabelLinkChecker = new QLabel(frame);
    LabelLinkChecker->setObjectName(QStringLiteral("LabelLinkChecker"));
    LabelLinkChecker->setWordWrap(true);
    top->insertWidget(0, LabelLinkChecker, 1);
    cmdLinkCheck = new QPushButton(frame);
    cmdLinkCheck->setObjectName(QStringLiteral("cmdLinkCheck"));
    auto* row = new QHBoxLayout();
    row->addWidget(cmdLinkCheck);
    row->addStretch(1);
    layout->addLayout(row);
    fReviewTree = new QTreeWidget(frame);
    setupTree(fReviewTree, "fReviewTree");
    layout->addWidget(fReviewTree, 1);
    connect(cmdLinkCheck, &QPushButton::clicked, this, &UC_Navigator::UpdateReviewTree);
    connect(fReviewTree, &QTreeWidget::itemClicked, this, &UC_Navigator::fReviewTree_NodeClick);
    connect(fReviewTree, &QTreeWidget::itemActivated, this, &UC_Navigator::fReviewTree_NodeClick);
    return frame;
}

// The lesson map is made by its own module; until it exists the map's frame stays empty.
void UC_Navigator::hostMapper() {
    // Called while building, at each show and when the map tab is opened, until a map turns up.
    // After that m_mapper makes every further call return here.
    if (m_mapper || !ShellHooks::GetMapper) return;
    QWidget* map = ShellHooks::GetMapper();
    if (!map || map == this) return;
    m_mapper = map;
    map->setParent(Frames[kFrameMapper]);
    // The last item is still the stretch added in buildUi, since this point is passed only once.
    // It is taken out before the map is added, as otherwise the two would share the height.
    auto* mapLayout = static_cast<QVBoxLayout*>(Frames[kFrameMapper]->layout());
    // The stretch that held the place goes; the map takes it.
    if (QLayoutItem* spacer = mapLayout->takeAt(mapLayout->count() - 1)) delete spacer;
    mapLayout->addWidget(map, 1);
    // Giving a widget a new parent hides it, so it has to be shown again.
    map->show();
}

QWidget* UC_Navigator::GetMapper() const {
    return m_mapper;
}

void UC_Navigator::showEvent(QShowEvent* event) {
    hostMapper();
    QWidget::showEvent(event);
}

void UC_Navigator::TranslateSelf() {
    tabs->setTabText(0, text(TextKey::TabPages));
    tabs->setTabText(1, text(TextKey::TabMapper));
    tabs->setTabText(2, text(TextKey::TabSearch));
    tabs->setTabText(3, text(TextKey::TabLinkChecker));
    // The language can change while a check is running; the button must then go on offering
    // Cancel.
    cmdLinkCheck->setText(m_linkCheckRunning ? text(TextKey::ButtonCancel)
                                             : text(TextKey::ButtonLinkCheck));
    cmdLinkCheck->setToolTip(text(TextKey::LinkCheckTip));
    // A label without a buddy shows "&&" as it stands.
    LabelLinkChecker->setText(
        text(TextKey::CaptionLabelLinkChecker).replace(QLatin1String("&&"), QLatin1String("&")));
    // General wording, which holds until a node is selected and updatePageButtons names the kind
    // of page to add.
    NewButton->setText(text(TextKey::ButtonAddPage));
    DeleteButton->setText(text(TextKey::ButtonDeletePage));
    const TextKey captions[] = {TextKey::ButtonPageList0, TextKey::ButtonPageList1,
                                TextKey::ButtonPageList2};
    const TextKey tips[] = {TextKey::PageList0Tip, TextKey::PageList1Tip, TextKey::PageList2Tip};
    for (int i = 0; i < 3; ++i) {
        PageList[i]->setText(text(captions[i]));
        PageList[i]->setToolTip(text(tips[i]));
    }
    PagesOutline->setToolTip(text(TextKey::PagesOutlineTip));
    cmdFindNext->setText(text(TextKey::ButtonFindNext));
    cbWholeWord->setText(text(TextKey::ButtoncbWholeWord));
    setSearchCaption();
    LabelFindWord->setText(text(TextKey::CaptionLabelFindWord));
}

void UC_Navigator::setSearchCaption() {
    fFindCmd->setText(m_searchRunning ? text(TextKey::ButtonCancel)
                                      : text(TextKey::ButtonfFindCmd));
}

int UC_Navigator::GetHelpID() const {
    const int index = tabs->currentIndex();
    // With no current tab the index is -1, which gives 0.
    return index >= 0 && index < 4 ? kTabs[index].helpId : 0;
}

void UC_Navigator::tabs_Click(int index) {
    const int frame = index + 1;
    if (frame == kFrameSearch) {
        fFindText->setFocus();
    } else if (frame == kFrameMapper) {
        hostMapper();
    } else if (frame == kFrameReview && fReviewTree->topLevelItemCount() == 0 &&
               !m_linkCheckRunning && gBook.Loaded) {
        // Opening the tab with an empty tree starts the check unasked. The test for a running
        // check matters, because a call made during one would cancel it.
        UpdateReviewTree();
    }
}

void UC_Navigator::ShowFind() {
    tabs->setCurrentIndex(kFrameSearch - 1);
    // Changing the index sets the focus through tabs_Click, but when the search tab is already
    // current no signal comes, so it is set here as well.
    fFindText->setFocus();
}

void UC_Navigator::EnableFind(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(fFindCmd), static_cast<QWidget*>(fFindText),
                             static_cast<QWidget*>(cmdFindNext), static_cast<QWidget*>(fFindList)})
        control->setEnabled(enabled);
}

// ------------------------------------------------------------------------ nodes

UC_Navigator::NodeKind UC_Navigator::ClassifyNode(const QTreeWidgetItem* node, int* row) {
    // The row stays 0 for the book, the headers and unknown nodes, so a caller can take row > 0 to
    // mean that the node stands for a page.
    if (row) *row = 0;
    if (!node) return KindNone;
    const int tag = TreeNodeUtils::NodeTag(node);
    const QTreeWidget* tree = node->treeWidget();
    const QTreeWidgetItem* parent = node->parent();
    auto withRow = [row, tag](NodeKind kind) {
        if (row) *row = tag;
        return kind;
    };
    // The book and the two headers are recognised by their place or identity, before the tag is
    // judged.
    if (tree && tree->topLevelItem(0) == node) return KindBook;
    if (node == gNavPopupsNode) return KindPopupsHeader;
    if (node == gNavAllPagesNode) return KindAlphaHeader;
    if (tag <= 0) return KindNone;
    if (!parent) return withRow(KindTopLevelPage);
    // A child with its parent's tag is an entry of that same page: tag 7 under tag 7 is a topic
    // entry, whatever the type of page 7, while tag 7 under tag 3 goes on to the type test. The
    // order of the tests therefore matters.
    if (TreeNodeUtils::NodeTag(parent) == tag) return withRow(KindTopicEntry);
    // The tree can hold a row that the book no longer has; such a node falls through to KindPage
    // without the book being read.
    if (gBook.HasPage(tag)) {
        const QString& type = gBook.Page(tag).Type;
        if (type.compare(PageTypes::PopupPage, Qt::CaseInsensitive) == 0) return withRow(KindPopup);
        if (type.compare(PageTypes::Topics, Qt::CaseInsensitive) == 0)
            return withRow(KindTopicsPage);
    }
    return withRow(KindPage);
}

void UC_Navigator::updatePageButtons(NodeKind kind) {
    switch (kind) {
    case KindPopup:
    case KindPopupsHeader:
        NewButton->setText(text(TextKey::PageAddPopup));
        break;
    case KindPage:
    case KindAlphaHeader:
        NewButton->setText(text(TextKey::PageAddPage));
        break;
    case KindTopicEntry:
    case KindTopLevelPage:
    case KindTopicsPage:
        NewButton->setText(text(TextKey::PageAddTopic));
        break;
    default:
        // KindBook and KindNone end here and keep the last wording, as the button is disabled for
        // both just below.
        break;
    }
    NewButton->setEnabled(kind != KindNone && kind != KindBook);
    // Topic entries and top-level pages cannot be deleted with this button, although a topic can
    // be added at either.
    DeleteButton->setEnabled(kind == KindPopup || kind == KindPage || kind == KindTopicsPage);
}

void UC_Navigator::PagesOutline_NodeClick(QTreeWidgetItem* node) {
    if (!node) return;
    int row = 0;
    const NodeKind kind = ClassifyNode(node, &row);
    if (kind == KindTopLevelPage) node->setExpanded(true);
    updatePageButtons(kind);
    if (kind == KindBook) {
        // The book's information is the author's to change.
        if (gBook.Loaded && gBook.EditAllowed) BookInfoForm::ShowModal(window());
    } else if (row > 0) {
        // The pane may be destroyed while the page is being opened; only a surviving pane takes
        // the focus back into its tree.
        QPointer<UC_Navigator> self(this);
        A_Utils::GotoPage(gBook.HasPage(row) ? gBook.Page(row).Name : QString(), false);
        if (self) PagesOutline->setFocus();
    }
    HTMLEditModule::NoEditorFocused();
}

void UC_Navigator::PageList_Click(int index) {
    // The lists come last into the tree of a large book: the author asked for them now.
    TreeNodeUtils::FinishFill();
    QTreeWidgetItem* node = nullptr;
    // Top-level item 0 is the book, so 1 is the node that follows it. The other two lists have
    // nodes of their own, and any of the three can be null.
    if (index == 0)
        node = PagesOutline->topLevelItem(1);
    else if (index == 1)
        node = gNavAllPagesNode;
    else
        node = gNavPopupsNode;
    if (!node) return;
    node->setExpanded(true);
    PagesOutline->scrollToItem(node, QAbstractItemView::PositionAtTop);
    PagesOutline->viewport()->update();
    // This selects the node without opening a page. If the node was already current no change
    // signal comes, which is why the buttons are updated once more below.
    PagesOutline->setCurrentItem(node);
    updatePageButtons(ClassifyNode(node));
}

void UC_Navigator::RenamePage(const QString& oldName, const QString& newName) {
    // The page is looked up by its new name, so the book must already carry that name when this is
    // called. 0 means not found.
    const int row = BookManager::FindPage(gBook, newName);
    if (row == 0) return;
    // Nodes not yet added would otherwise miss the new name.
    TreeNodeUtils::FinishFill();
    for (QTreeWidgetItemIterator it(PagesOutline); *it; ++it) {
        int nodeRow = 0;
        const NodeKind kind = ClassifyNode(*it, &nodeRow);
        // A page can have several nodes, so the walk covers the whole tree. A topic entry has the
        // same row but keeps its own label.
        if (nodeRow == row && (kind == KindPopup || kind == KindPage || kind == KindTopicsPage ||
                               kind == KindTopLevelPage))
            (*it)->setText(0, newName);
    }
}

bool UC_Navigator::PageTreeFocused() {
    UC_Navigator* navigator = Loaded();
    return navigator && navigator->PagesOutline->hasFocus();
}

// ------------------------------------------------------------------------ search

bool UC_Navigator::TextHasWord(const QString& paddedText, const QString& word, bool wholeWord) {
    // An empty word counts as not found.
    if (word.isEmpty()) return false;
    return Strings::FindText(paddedText, word, 0, wholeWord) >= 0;
}

void UC_Navigator::fFindCmd_Click() {
    if (m_searchRunning) {
        // This click arrives through the events that runSearch lets in. Its loop reads the flag
        // before it takes the next page.
        m_searchCancel = true;
        return;
    }
    if (m_linkCheckRunning) return;
    gFindWholeWord = cbWholeWord->isChecked();
    // The text and the whole-word choice are kept in globals, where Find Next picks them up later.
    gFindText = fFindText->text();
    if (gFindText.isEmpty()) {
        WinAPI::InfoBox(text(TextKey::SearchTerm));
        return;
    }
    runSearch();
}

void UC_Navigator::runSearch() {
    QPointer<UC_Navigator> self(this);
    bool found = false;
    {
        FlagGuard running(m_searchRunning);
        m_searchCancel = false;
        fFindList->clear();
        cmdLinkCheck->setEnabled(false);
        // Reads m_searchRunning, which the guard has already set, and so shows Cancel.
        setSearchCaption();
        A_Utils::BeginBusy(text(TextKey::Searching));
        // Copied, so that code run by the events below can change the globals without the search
        // switching words halfway.
        const QString word = gFindText;
        const bool wholeWord = gFindWholeWord;
        for (int j = 1; j <= gBook.PageCount(); ++j) {
            A_Utils::SetStatusText(
                Strings::PrintF(text(TextKey::SearchingXofYPages), j, gBook.PageCount()));
            QCoreApplication::processEvents();
            if (!self) return;
            // A page may have gone while events ran; the count is read again.
            if (m_searchCancel || j > gBook.PageCount()) break;
            // Taken after the events have run and given up before the next turn; a reference held
            // across processEvents could outlast its page.
            const PageEntry& page = gBook.Page(j);
            // The blank at each end gives the first and last words a boundary on both sides: "cat
            // sat" is searched as " cat sat ".
            const QString padded =
                QLatin1Char(' ') + Strings::HTMLToText(page.Text, true) + QLatin1Char(' ');
            if (!TextHasWord(padded, word, wholeWord)) continue;
            auto* node = new QTreeWidgetItem(QStringList(page.Name));
            // The name is kept rather than the row, because rows shift when pages are added or
            // deleted while the list stays.
            node->setData(0, TreeNodeUtils::TagRole, page.Name);
            node->setIcon(0, HiddenHelperImageBank::Load()->PageIcon(
                                 TreeNodeUtils::PageIcon(page.Type, page.Style)));
            fFindList->addTopLevelItem(node);
            found = true;
        }
        A_Utils::EndBusy(QString());
    }
    // Stands outside the block on purpose: the guard has cleared the flag by now, so the button
    // gets its find caption back.
    setSearchCaption();
    cmdLinkCheck->setEnabled(true);
    // Cancelling takes precedence over the result; pages found up to then stay in the list.
    if (m_searchCancel)
        A_Utils::SetStatusText(text(TextKey::SearchCanceled));
    else if (!found)
        A_Utils::SetStatusText(text(TextKey::SearchNoneFound));
    else
        A_Utils::SetStatusText(QString());
}

void UC_Navigator::fFindList_NodeClick(QTreeWidgetItem* node) {
    if (!node || m_searchRunning) return;
    const QString page = node->data(0, TreeNodeUtils::TagRole).toString();
    // The list is not updated with the book, so the page may have been deleted or renamed since.
    // The click then does nothing.
    if (BookManager::FindPage(gBook, page) == 0) return;
    // Read from the controls again, so a text changed since the search is the one looked for. It
    // has to be set before FindFirst, and the page opened before that.
    gFindText = fFindText->text();
    gFindWholeWord = cbWholeWord->isChecked();
    A_Utils::GotoPage(page, false);
    SearchAndSpellModule::FindFirst();
}

void UC_Navigator::cmdFindNext_Click() {
    if (m_searchRunning || gCurrentPageIndex == 0) return;
    // The last text searched for wins; the field is used only when there is none.
    if (gFindText.isEmpty()) gFindText = fFindText->text();
    if (gFindText.isEmpty()) return;
    SearchAndSpellModule::FindNext();
}

// ------------------------------------------------------------------------ link check

QString UC_Navigator::ProgressText(const QString& message, double value, double maximum) {
    // Without a maximum there is nothing to divide by, and the message goes out alone.
    if (maximum <= 0) return message;
    // Rounded to the nearest whole number: 2 of 3 gives 66.67 and shows as 67%.
    const long percent = std::lrint(100.0 * value / maximum);
    return message + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%');
}

bool UC_Navigator::ProgressDue(double value, qint64 msSinceShown, bool anyShown) {
    // The first report and the values 0 and 1 are shown at once. Beyond that, value 5 after 40 ms
    // is held back and after 120 ms is shown.
    if (value == 0.0 || value == 1.0 || !anyShown) return true;
    return msSinceShown >= kStatusIntervalMs;
}

void UC_Navigator::LinkChecker_Status(const QString& message, double value, double maximum) {
    // The clock has not been started before the first report, so it is read only once
    // m_statusShown is set. A report held back is dropped, not kept for later.
    if (!ProgressDue(value, m_statusShown ? m_lastStatus.elapsed() : 0, m_statusShown)) return;
    A_Utils::SetStatusText(ProgressText(message, value, maximum));
    m_lastStatus.start();
    m_statusShown = true;
}

void UC_Navigator::UpdateReviewTree() {
    if (m_linkCheckRunning) {
        // The button shows Cancel during a check and still calls this method. The request is only
        // a flag, and the running scan has to notice it.
        if (m_linkChecker) m_linkChecker->CancelRequested = true;
        return;
    }
    if (m_searchRunning) return;
    runLinkCheck();
}

void UC_Navigator::runLinkCheck() {
    QPointer<UC_Navigator> self(this);
    // The page being edited goes into the book first: a picture set a moment ago is in use.
    if (ShellHooks::CommitCurrentPage) ShellHooks::CommitCurrentPage();
    // Lets pending events run before the check starts. They may include another press of the
    // button or the end of the pane, hence the test that follows.
    QCoreApplication::processEvents();
    if (!self || m_linkCheckRunning) return;
    // Shared, because ClearReviewTree can drop m_linkChecker while the scan is still on the call
    // stack; this reference keeps the checker alive until the method returns.
    auto checker = std::make_shared<LinkCheckerClass>();
    m_linkChecker = checker;
    bool finished = false;
    {
        FlagGuard running(m_linkCheckRunning);
        fFindCmd->setEnabled(false);
        cmdLinkCheck->setText(text(TextKey::ButtonCancel));
        // The first report of this check is shown at once, whatever time has passed since the last
        // one.
        m_statusShown = false;
        // Called from within the scan. It looks for the pane before using it and again after
        // letting events run, since those can destroy it; once the pane is gone it asks the scan
        // to stop.
        checker->Status = [self, checker](const QString& message, double value, double maximum) {
            if (!self) {
                checker->CancelRequested = true;
                return;
            }
            self->LinkChecker_Status(message, value, maximum);
            QCoreApplication::processEvents();
            if (!self) checker->CancelRequested = true;
        };
        A_Utils::BeginBusy(QString());
        try {
            // If the scan throws, finished stays false and the closing status is the one for a
            // cancelled check.
            finished = checker->ScanForLinks();
        } catch (...) {
            // What was found before the fault is shown.
        }
        // The callback holds a reference to the checker that owns it. Without this the two would
        // keep each other alive for good.
        checker->Status = nullptr;
        A_Utils::EndBusy(QString());
        if (!self) return;
        // A check replaced or cleared while it ran shows nothing of itself.
        if (m_linkChecker == checker) checker->FillTree(fReviewTree);
    }
    fFindCmd->setEnabled(true);
    cmdLinkCheck->setText(text(TextKey::ButtonLinkCheck));
    if (!finished) A_Utils::SetStatusText(text(TextKey::LinkCheckCanceled));
}

void UC_Navigator::ClearReviewTree() {
    // The request comes before the reference is dropped. A running check then finds that
    // m_linkChecker is no longer its own and leaves the tree empty.
    if (m_linkChecker) m_linkChecker->CancelRequested = true;
    m_linkChecker.reset();
    fReviewTree->clear();
}

void UC_Navigator::fReviewTree_NodeClick(QTreeWidgetItem* node) {
    if (!node || m_linkCheckRunning) return;
    const QString tag = node->data(0, LinkCheckerClass::TagRole).toString();
    QString url, protocol, address, tabSheet, subTab;
    // Only tags that begin with PACK carry a link to decode; other nodes go straight to the status
    // text.
    if (m_linkChecker && tag.startsWith(QLatin1String("PACK"))) {
        LinkCheckerClass::TagDecode(tag, url, protocol, address, tabSheet, subTab);
        const QString kind = protocol.toLower();
        if (kind == QLatin1String("jump") || kind == QLatin1String("popup")) {
            // The address only decides whether there is somewhere to go; the page is opened by the
            // name in url.
            if (!address.isEmpty()) A_Utils::GotoPage(url, true);
        } else if (kind == QLatin1String("http") || kind == QLatin1String("https")) {
            WinAPI::ShellOpen(url);
            // Bounded by the count and by the list's size, whichever is smaller. The first link
            // with this target leads back to the page that holds it, and the search ends there.
            for (int i = 0; i < gBook.LinkCount && i < gBook.Links.size(); ++i) {
                const LinkRecord& link = gBook.Links[i];
                if (link.Target.compare(address, Qt::CaseInsensitive) != 0) continue;
                // Copied, because opening the page could change the list that link refers to.
                const QString source = link.SourcePage;
                A_Utils::GotoPage(source, true);
                gFindText = url;
                gFindWholeWord = false;
                // Set for this one search only. Catching everything makes sure that the reset
                // below is reached, so later searches are not affected.
                gFindHref = true;
                try {
                    SearchAndSpellModule::FindFirst();
                } catch (...) {
                }
                gFindHref = false;
                break;
            }
        } else {
            A_Utils::SetStatusText(Strings::PrintF(text(TextKey::PageLinkTo), url));
        }
        // Text that is empty or not a number converts to 0 and no tab is brought forward. This
        // follows the page change, so the tab belongs to the page just opened.
        if (tabSheet.toInt() > 0) PropertyManager::FocusProperty(tabSheet.toInt(), subTab);
    }
    QString status = node->data(0, LinkCheckerClass::StatusRole).toString();
    // A node with neither a status nor a tag of its own shows the status of its parent.
    if (status.isEmpty() && tag.isEmpty() && node->parent())
        status = node->parent()->data(0, LinkCheckerClass::StatusRole).toString();
    if (!status.isEmpty()) A_Utils::SetStatusText(status);
}
