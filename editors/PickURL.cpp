// The link picker.
#include "editors/PickURL.h"

#include "book/BookManager.h"
#include "book/BookManagerLinks.h"
#include "book/BookManagerOutline.h"
#include "book/CPageLookup.h"
#include "book/LessonInfoModule.h"
#include "book/TreeNodeUtils.h"
#include "editors/PageTypePicker.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Picture numbers of the page-icon list.
enum Picture {
    // pageIcon hands these numbers to the image bank unchanged. Nodes made for the book's own
    // pages take their picture from TreeNodeUtils::PageIcon instead.
    PictureNewPopup = 1,
    PictureWeb = 3,
    PictureNewPage = 4,
    PictureCategory = 5,
    PictureBook = 28,
    PictureLesson = 30,
    PictureBookLesson = 31,
};

// Width of the preview panel. setPreviewShown adds it to the window's width and takes it off
// again, so the panel must keep this fixed width.
constexpr int kPreviewWidth = 240;

// A QPointer turns null when Qt destroys the dialog, for example together with its owner. Loaded
// then gives null, and the next Instance call makes a new window instead of using a dead one.
QPointer<PickURL>& instance() {
    static QPointer<PickURL> form;
    return form;
}

// Kinds, page types and tool names are all compared without regard to letter case.
bool sameText(const QString& a, QLatin1String b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QIcon pageIcon(int picture) {
    HiddenHelperImageBank* bank = HiddenHelperImageBank::Load();
    return bank ? bank->PageIcon(picture) : QIcon();
}

// The address a text stands for: a bare page name of a pop-up page gives a popup address.
QString addressOf(const QString& text) {
    TypeDefsModule::LinkTarget link = TypeDefsModule::ParseLinkTarget(text);
    if (link.Target.isEmpty()) return QString();
    if (sameText(link.Kind, QLatin1String("jump"))) {
        // Rows of the book count from 1, so a result above 0 means the page was found. An unknown
        // name keeps the kind "jump", and an address that already has another kind is not looked
        // up.
        const int row = BookManager::FindPage(gBook, link.Target);
        if (row > 0) link.Kind = TypeDefsModule::LinkKindOfPageType(gBook.Page(row).Type);
    }
    return TypeDefsModule::MakeLinkTarget(link.Kind, link.Target);
}

} // namespace

PickURL* PickURL::Instance() {
    // The author's main form becomes the owner at creation and stays so for every later use of the
    // window.
    if (!instance()) instance() = new PickURL(ORVAAuthorForm::Loaded());
    return instance();
}

PickURL* PickURL::Loaded() {
    return instance();
}

PickURL::PickURL(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("PickURL"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
}

void PickURL::buildUi() {
    URLTab = new QTabWidget(this);
    URLTab->setObjectName(QStringLiteral("URLTab"));
    // The order in which the tabs are added ties everything together: tab index and m_trees index
    // are both the Tree number less one. A tree added out of order would break URLTree,
    // markSelected and nodeClicked.
    for (int i = Pages; i <= Lessons; ++i) {
        auto* tree = new QTreeWidget(URLTab);
        tree->setObjectName(QStringLiteral("URLTree%1").arg(i));
        tree->setHeaderHidden(true);
        // The lesson tree alone has child nodes, under its categories, so it alone needs the
        // expand marks.
        tree->setRootIsDecorated(i == Lessons);
        // The dialog watches the tree's keys so that Enter and Space act on the current node as a
        // click does. Without the filter, Enter would go on to the default button.
        tree->installEventFilter(this);
        connect(tree, &QTreeWidget::itemClicked, this,
                [this](QTreeWidgetItem* node) { nodeClicked(node); });
        URLTab->addTab(tree, QString());
        m_trees.append(tree);
    }
    LabelLink = new QLabel(this);
    LabelLink->setObjectName(QStringLiteral("LabelLink"));
    txtURL = new QLineEdit(this);
    txtURL->setObjectName(QStringLiteral("txtURL"));
    txtURL->installEventFilter(this);
    LabelLink->setBuddy(txtURL);

    auto button = [this](const char* name, void (PickURL::*slot)()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
        // would then answer Enter. Turning this off leaves cmdOK as the default button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cmdOK = button("cmdOK", &PickURL::cmdOK_Click);
    cmdOK->setDefault(true);
    cmdCancel = button("cmdCancel", &PickURL::cmdCancel_Click);
    cmdRemove = button("cmdRemove", &PickURL::cmdRemove_Click);
    cmdNewPage = button("cmdNewPage", &PickURL::cmdNewPage_Click);
    cmdNewPopup = button("cmdNewPopup", &PickURL::cmdNewPopup_Click);
    cmdPreviewShow = button("cmdPreviewShow", &PickURL::cmdPreviewShow_Click);
    cmdPreviewHide = button("cmdPreviewHide", &PickURL::cmdPreviewHide_Click);

    framePreview = new QWidget(this);
    framePreview->setObjectName(QStringLiteral("framePreview"));
    framePreview->setFixedWidth(kPreviewWidth);
    LabelPreview = new QLabel(framePreview);
    LabelPreview->setObjectName(QStringLiteral("LabelPreview"));
    fPreview = new QLabel(framePreview);
    fPreview->setObjectName(QStringLiteral("fPreview"));
    // Page text is shown as it stands. With automatic detection, a page containing something like
    // markup would be rendered as rich text.
    fPreview->setTextFormat(Qt::PlainText);
    fPreview->setWordWrap(true);
    fPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fPreview->setFrameShape(QFrame::StyledPanel);
    fPreview->setBackgroundRole(QPalette::Base);
    fPreview->setAutoFillBackground(true);
    auto* previewLayout = new QVBoxLayout(framePreview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(LabelPreview);
    previewLayout->addWidget(fPreview, 1);

    auto* left = new QVBoxLayout();
    left->addWidget(URLTab, 1);
    left->addWidget(LabelLink);
    left->addWidget(txtURL);
    auto* buttons = new QVBoxLayout();
    for (QPushButton* b : {cmdOK, cmdCancel, cmdRemove})
        buttons->addWidget(b);
    buttons->addSpacing(12);
    buttons->addWidget(cmdNewPage);
    buttons->addWidget(cmdNewPopup);
    buttons->addSpacing(12);
    buttons->addWidget(cmdPreviewShow);
    buttons->addWidget(cmdPreviewHide);
    buttons->addStretch(1);
    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(buttons);
    root->addWidget(framePreview);

    LookupTimer = new QTimer(this);
    LookupTimer->setObjectName(QStringLiteral("LookupTimer"));
    // One shot for each start: calling start again while the timer runs begins the wait anew, so a
    // quick typist causes one lookup after the last key and not one for each letter.
    LookupTimer->setSingleShot(true);
    LookupTimer->setInterval(LookupMilliseconds);
    connect(LookupTimer, &QTimer::timeout, this, &PickURL::LookupTimer_Timer);

    setTabOrder(URLTab, txtURL);
    setTabOrder(txtURL, cmdOK);
    framePreview->hide();
    cmdPreviewHide->hide();
    resize(480, 380);
}

void PickURL::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::CaptionPickURL));
    // The captions follow the order of the Tree numbers, one for each tab, because they are picked
    // by tab index.
    static const TextKey tabs[] = {TextKey::TabPickPages, TextKey::TabPickPopups,
                                   TextKey::TabPickWeb, TextKey::TabPickBooks,
                                   TextKey::TabPickORVA};
    for (int i = 0; i < URLTab->count(); ++i)
        URLTab->setTabText(i, LanguageOA::Text(tabs[i]));
    LanguageModule::SetCaption(LabelLink, LanguageOA::Text(TextKey::CaptionLabelLink));
    LanguageModule::SetCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK));
    LanguageModule::SetCaption(cmdCancel, LanguageOA::Text(TextKey::ButtonCancel));
    LanguageModule::SetCaption(cmdRemove, LanguageOA::Text(TextKey::ButtonRemove));
    LanguageModule::SetCaption(cmdPreviewShow, LanguageOA::Text(TextKey::ButtonPreviewShow));
    LanguageModule::SetCaption(cmdPreviewHide, LanguageOA::Text(TextKey::ButtonPreviewHide));
    LanguageModule::SetCaption(cmdNewPopup, LanguageOA::Text(TextKey::ButtonNewPopup));
    LanguageModule::SetCaption(cmdNewPage, LanguageOA::Text(TextKey::ButtonNewPageOther));
    LanguageModule::SetCaption(LabelPreview, LanguageOA::Text(TextKey::CaptionfPreviewLabel));
    // One width for the column of buttons, so that showing the preview moves nothing else.
    int buttonWidth = 0;
    // The limits left by an earlier setFixedWidth are lifted first. The widest caption in the
    // present language then decides the width for all the buttons, including whichever preview
    // button is hidden.
    for (QPushButton* b :
         {cmdOK, cmdCancel, cmdRemove, cmdPreviewShow, cmdPreviewHide, cmdNewPopup, cmdNewPage}) {
        b->setMinimumWidth(0);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    }
    for (QPushButton* b :
         {cmdOK, cmdCancel, cmdRemove, cmdPreviewShow, cmdPreviewHide, cmdNewPopup, cmdNewPage})
        b->setFixedWidth(buttonWidth);
    static const TextKey actions[] = {TextKey::PageNewPage, TextKey::PageNewPopup,
                                      TextKey::PageNewWeb, TextKey::PageBookLink};
    // Action nodes exist only once BuildLinkTrees has run, so a translation before the first
    // opening finds null here and skips them. The lesson tree has no action node, hence the end at
    // Books.
    for (int tree = Pages; tree <= Books; ++tree)
        if (QTreeWidgetItem* node = ActionNode(tree))
            node->setText(0, LanguageOA::Text(actions[tree - 1]));
}

QTreeWidget* PickURL::URLTree(int tree) const {
    return tree >= Pages && tree <= Lessons ? m_trees.at(tree - 1) : nullptr;
}

QTreeWidgetItem* PickURL::ActionNode(int tree) const {
    return tree >= Pages && tree <= Books ? m_actionNodes[tree - 1] : nullptr;
}

// ----------------------------------------------------------------------- opening

bool PickURL::GetURL(QString& url, int allowedURLs, bool canRemoveLink) {
    // exec runs its own event loop, in which the dialog can be destroyed. The guarded pointer
    // shows this afterwards, and the call then answers false with url untouched.
    QPointer<PickURL> form = Instance();
    const QString given = url;
    form->open(url, allowedURLs, canRemoveLink);
    const int answer = form->exec();
    if (!form || answer != QDialog::Accepted) return false;
    const QString result = form->ResultURL();
    // The given address as the picker would give it back: pressing OK on a bare page name
    // changes nothing. Otherwise compared exactly, so that letter case counts.
    if (result == given || result == addressOf(given)) return false;
    url = result;
    return true;
}

void PickURL::ClearLinkCache() {
    PickURL* form = Loaded();
    if (!form) return;
    // Clearing the tree deletes its nodes. Both pointers into it must be dropped first, or
    // markSelected would later take the bold font off a deleted node.
    if (form->m_selectedNode && form->m_selectedNode->treeWidget() == form->URLTree(Pages))
        form->m_selectedNode = nullptr;
    form->m_actionNodes[Pages - 1] = nullptr;
    // An empty pages tree is the signal that open tests for. A built tree holds at least its
    // action node, so a book without pages is not mistaken for a cleared cache.
    form->URLTree(Pages)->clear();
}

void PickURL::open(const QString& url, int allowedURLs, bool canRemoveLink) {
    m_filter = allowedURLs;
    // The window is reused, so a key or a pending lookup left from the last use must not complete
    // the new address.
    m_typed = false;
    LookupTimer->stop();
    if (URLTree(Pages)->topLevelItemCount() == 0) BuildLinkTrees();
    cmdRemove->setVisible(canRemoveLink);
    // OK starts disabled and ShowTarget, further down, enables it when there is an address. An
    // empty link therefore cannot be confirmed before the author picks or types something.
    cmdOK->setEnabled(false);
    // With filter 1 the pages tree alone is enabled, with 2 the pop-up tree and the new pop-up
    // button join it, and with 3 the web, book and lesson trees do as well.
    const bool popups = m_filter == 2 || m_filter == 3;
    URLTree(Pages)->setEnabled(true);
    URLTree(Popups)->setEnabled(popups);
    cmdNewPopup->setEnabled(popups);
    for (int tree : {Web, Books, Lessons})
        URLTree(tree)->setEnabled(m_filter == 3);
    // ShowTarget leaves the preview alone when the address has no target, so the text of the
    // previous use has to be cleared here.
    m_previewText.clear();
    fPreview->clear();
    // The test matters because setPreviewShown also changes the window's width: hiding a panel
    // that is already hidden would shrink the window at each opening.
    if (m_previewShown) setPreviewShown(false);
    if (!url.isEmpty())
        SelectURL(url);
    else if (popups)
        URLTab->setCurrentIndex(Popups - 1);
    ShowTarget(url);
    txtURL->setFocus();
    WinAPI::CenterForm(this, ORVAAuthorForm::Loaded());
}

void PickURL::reject() {
    // Cancel, Escape and the close box all end here: the link stays as it was.
    LookupTimer->stop();
    QDialog::reject();
}

// ----------------------------------------------------------------------- trees

QTreeWidgetItem* PickURL::addNode(int tree, const QString& key, const QString& caption, int picture,
                                  QTreeWidgetItem* parent) {
    auto* node = new QTreeWidgetItem();
    node->setText(0, caption);
    // The key is the whole link address, while the caption is only what the author reads. Category
    // nodes get an empty key, which findNode skips and nodeClicked ignores.
    node->setData(0, KeyRole, key);
    node->setIcon(0, pageIcon(picture));
    if (parent)
        parent->addChild(node);
    else
        URLTree(tree)->addTopLevelItem(node);
    return node;
}

QTreeWidgetItem* PickURL::addActionNode(int tree, TextKey caption, int picture) {
    auto* node = new QTreeWidgetItem();
    node->setText(0, LanguageOA::Text(caption));
    node->setIcon(0, pageIcon(picture));
    node->setForeground(0, QBrush(Qt::blue));
    // Inserting at the top keeps the action node first even in the web and book trees, which still
    // hold their older entries when it is remade. It gets no key, so no address search can find
    // it.
    URLTree(tree)->insertTopLevelItem(0, node);
    m_actionNodes[tree - 1] = node;
    return node;
}

QTreeWidgetItem* PickURL::findNode(int tree, const QString& key, Qt::CaseSensitivity cs) const {
    // The iterator visits child nodes too, which is how lessons under their categories are found.
    // Callers choose the case rule: page names and installed lessons ignore case, while web and
    // book addresses must match exactly.
    for (QTreeWidgetItemIterator it(URLTree(tree)); *it; ++it)
        if ((*it)->data(0, KeyRole).toString().compare(key, cs) == 0 &&
            !(*it)->data(0, KeyRole).toString().isEmpty())
            return *it;
    return nullptr;
}

void PickURL::forgetActionNodes() {
    // The web and book trees are not cleared on a rebuild, so their old action nodes are deleted
    // one by one here, or each rebuild would add another. Those of the first two trees go when
    // BuildLinkTrees clears the trees.
    for (int tree = Web; tree <= Books; ++tree) {
        QTreeWidgetItem* node = m_actionNodes[tree - 1];
        if (node && node == m_selectedNode) m_selectedNode = nullptr;
        delete node;
    }
    // All slots become null, also those of nodes still waiting to be cleared, so that nothing
    // reaches a dead node before addActionNode fills the slots again.
    for (QTreeWidgetItem*& node : m_actionNodes)
        node = nullptr;
}

void PickURL::BuildLinkTrees() {
    forgetActionNodes();
    BookManager::BuildLinkTable(gBook, false);
    // The lessons must be in place before the book's links are read below: a lesson link is added
    // to the book tree only when no installed lesson has the same address.
    FillLessonTree();
    // The selected node is about to be deleted if it lies in one of the two page trees. A
    // selection in the web or book tree survives the rebuild, since those nodes stay.
    if (m_selectedNode && (m_selectedNode->treeWidget() == URLTree(Pages) ||
                           m_selectedNode->treeWidget() == URLTree(Popups)))
        m_selectedNode = nullptr;
    URLTree(Popups)->clear();
    URLTree(Pages)->clear();
    addActionNode(Popups, TextKey::PageNewPopup, PictureNewPopup);
    addActionNode(Pages, TextKey::PageNewPage, PictureNewPage);
    addActionNode(Web, TextKey::PageNewWeb, PictureWeb);
    addActionNode(Books, TextKey::PageBookLink, PictureBookLesson);

    for (int row : BookManager::PagesSortedByName(gBook)) {
        // Each page lands in exactly one of the two trees, and its key carries the matching kind.
        // SelectURL relies on this when it searches only the tree that the kind names.
        const PageEntry& page = gBook.Page(row);
        const bool popup = sameText(page.Type, PageTypes::PopupPage);
        addNode(popup ? Popups : Pages,
                TypeDefsModule::MakeLinkTarget(
                    popup ? QStringLiteral("popup") : QStringLiteral("jump"), page.Name),
                page.Name, TreeNodeUtils::PageIcon(page.Type, page.Style));
    }

    // The smaller of the two numbers is taken, so a count larger than the stored table cannot lead
    // past its end.
    const int links = std::min(gBook.LinkCount, int(gBook.Links.size()));
    for (int i = 0; i < links; ++i) {
        const LinkRecord& link = gBook.Links.at(i);
        // Links to pages are passed over because the pages themselves already gave the nodes
        // above.
        if (sameText(link.TargetScheme, QLatin1String("jump")) ||
            sameText(link.TargetScheme, QLatin1String("popup")))
            continue;
        const QString key = TypeDefsModule::MakeLinkTarget(link.TargetScheme, link.Target);
        if (sameText(link.TargetScheme, QLatin1String("lesson"))) {
            // The searches keep the list free of doubles, both when several links share a target
            // and when the node was kept from an earlier build.
            if (!findNode(Lessons, key, Qt::CaseInsensitive) &&
                !findNode(Books, key, Qt::CaseSensitive))
                addNode(Books, key, link.Target, PictureBook);
        } else if (!findNode(Web, key, Qt::CaseSensitive)) {
            addNode(Web, key, link.Target, PictureWeb);
        }
    }
}

void PickURL::FillLessonTree() {
    QTreeWidget* tree = URLTree(Lessons);
    int nodes = 0;
    // Counting stops at three nodes, which is enough to know that the tree is filled. With two or
    // fewer, such as one category with one lesson, the list is simply loaded again.
    for (QTreeWidgetItemIterator it(tree); *it && nodes <= 2; ++it)
        ++nodes;
    if (nodes > 2) return;
    if (m_selectedNode && m_selectedNode->treeWidget() == tree) m_selectedNode = nullptr;
    tree->clear();
    if (!A_Utils::LoadLessonInfo()) {
        // A list that cannot be read is told once; a missing one is an empty tree.
        if (!m_lessonListTold) WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrMissingLessonInfo));
        m_lessonListTold = true;
        return;
    }
    QTreeWidgetItem* category = nullptr;
    for (const LessonInfoRecord& lesson : gLessons) {
        // A new category starts whenever the value differs from that of the lesson before. Lessons
        // of one category must therefore stand together: the order A, A, B, A gives three category
        // nodes, two of them named A.
        if (!category || lesson.Column5 != category->text(0))
            category = addNode(Lessons, QString(), lesson.Column5, PictureCategory);
        const bool book = sameText(lesson.AuthoringTool, QLatin1String("ORVA Author"));
        addNode(Lessons, QStringLiteral("lesson://") + lesson.Code, lesson.Title,
                book ? PictureBookLesson : PictureLesson, category);
    }
}

void PickURL::markSelected(int tree, QTreeWidgetItem* node) {
    // The last node loses its bold font before the new one gets it, so one node at most is bold.
    // This touches the old node, which is why every place that deletes nodes first clears
    // m_selectedNode if it points to one of them.
    if (m_selectedNode) {
        QFont font = m_selectedNode->font(0);
        font.setBold(false);
        m_selectedNode->setFont(0, font);
    }
    URLTab->setCurrentIndex(tree - 1);
    QTreeWidget* widget = URLTree(tree);
    widget->scrollToItem(node);
    widget->setCurrentItem(node);
    QFont font = node->font(0);
    font.setBold(true);
    node->setFont(0, font);
    m_selectedNode = node;
}

void PickURL::SelectURL(const QString& address) {
    const TypeDefsModule::LinkTarget link = TypeDefsModule::ParseLinkTarget(address);
    if (link.Target.isEmpty()) return;
    const QString key = TypeDefsModule::MakeLinkTarget(link.Kind, link.Target);
    int tree = Web;
    QTreeWidgetItem* node = nullptr;
    if (sameText(link.Kind, QLatin1String("jump")) || sameText(link.Kind, QLatin1String("popup"))) {
        tree = sameText(link.Kind, QLatin1String("jump")) ? Pages : Popups;
        node = findNode(tree, key, Qt::CaseInsensitive);
        // A page address without a node, such as that of a page no longer in the book, selects
        // nothing and adds nothing. Tab and bold node stay as they were, and ShowTarget still puts
        // the name in the box.
        if (!node) return;
    } else if (sameText(link.Kind, QLatin1String("lesson"))) {
        // An installed lesson wins over an entry in the book tree. With neither present, a node is
        // added to the book tree and remains there for later openings.
        tree = Lessons;
        node = findNode(Lessons, key, Qt::CaseInsensitive);
        if (!node) {
            tree = Books;
            node = findNode(Books, key, Qt::CaseSensitive);
            if (!node) node = addNode(Books, key, link.Target, PictureBook);
        }
    } else {
        node = findNode(Web, key, Qt::CaseSensitive);
        if (!node) node = addNode(Web, key, link.Target, PictureWeb);
    }
    markSelected(tree, node);
}

void PickURL::ShowTarget(const QString& address) {
    const TypeDefsModule::LinkTarget link = TypeDefsModule::ParseLinkTarget(address);
    const bool page =
        sameText(link.Kind, QLatin1String("jump")) || sameText(link.Kind, QLatin1String("popup"));
    if (!link.Target.isEmpty()) {
        if (page)
            m_previewText = A_Utils::PageAsText(gBook, link.Target);
        else if (sameText(link.Kind, QLatin1String("lesson")))
            m_previewText = Strings::PrintF(LanguageOA::Text(TextKey::PageLinkLesson), address);
        else if (sameText(link.Kind, QLatin1String("http")))
            m_previewText = Strings::PrintF(LanguageOA::Text(TextKey::PageLinkWeb), address);
        else
            m_previewText = address;
        fPreview->setText(m_previewText);
    }
    txtURL->setText(page ? link.Target : address);
    cmdOK->setEnabled(!address.isEmpty());
}

QString PickURL::ResultURL() const {
    return addressOf(txtURL->text());
}

// ----------------------------------------------------------------------- the author

void PickURL::nodeClicked(QTreeWidgetItem* node) {
    // The filter of the present use disables whole trees, and this test covers clicks and keys
    // alike. A null node comes from a key pressed in a tree without a current node.
    if (!node || !node->treeWidget() || !node->treeWidget()->isEnabled()) return;
    if (node == ActionNode(Pages)) {
        cmdNewPage_Click();
    } else if (node == ActionNode(Popups)) {
        cmdNewPopup_Click();
    } else if (node == ActionNode(Web)) {
        newWebAddress();
    } else if (node == ActionNode(Books)) {
        newBookLink();
    } else {
        const QString key = node->data(0, KeyRole).toString();
        if (key.isEmpty()) return;
        markSelected(URLTab->indexOf(node->treeWidget()) + 1, node);
        ShowTarget(key);
    }
}

void PickURL::showAddress(const QString& address) {
    // Selecting comes first because it adds a node for a web or book address that has none yet.
    // ShowTarget then fills the box and the preview from the same address.
    SelectURL(address);
    ShowTarget(address);
    cmdOK->setEnabled(true);
}

QString PickURL::CreateNewPage(const QString& prompt, const QString& pageType,
                               const QString& pageStyle, const QString& scoring,
                               const QString& name, bool askType) {
    // Every early return gives "", before anything is added to the book, and the callers then
    // leave box and selection as they are.
    if (!BookManager::CanAddPages(gBook, 1)) return QString();
    const bool popup = sameText(pageType, PageTypes::PopupPage);
    QString suggestion = name;
    if (suggestion.isEmpty())
        suggestion = LanguageOA::Text(popup ? TextKey::PagePopupUntitled : TextKey::PageUntitled);
    PageRecord page;
    TypeDefsModule::ClearPageRecord(page);
    page.Name =
        A_Utils::AskNewPageName(LanguageOA::Text(TextKey::PageNamePrompt), prompt, suggestion);
    if (page.Name.isEmpty()) return QString();
    page.Type = pageType;
    page.Style = pageStyle;
    page.Scoring = scoring;
    // Ordinary pages lead on to the contents page by default; a pop-up page gets no next page
    // here.
    if (!popup) page.NextPage = QStringLiteral("Contents");
    if (askType) {
        bool cancel = false;
        bool changed = false;
        PageTypePicker::GetPageType(page.Type, page.Style, cancel, changed);
        if (cancel) return QString();
    }
    // Defaults are filled in after the type is settled and before the page is turned into text, so
    // that the stored text includes them.
    A_Utils::FillNewPageDefaults(page, QString(), QString());
    const QString text = BookManager::PageToText(page);
    // The row after the last one puts the new page at the end of the book, since rows count from
    // 1: with 12 pages it becomes row 13.
    if (!BookManager::PageAddToBook(gBook, gBook.PageCount() + 1, page.Name, page.Type, page.Style,
                                    page.NextPage, page.NextPageDisabled, page.Scoring, text))
        return QString();
    BookManager::RebuildNavigatorTrees(true);
    BookManager::BuildLinkTable(gBook, true);
    // Must follow the adding of the page: the rebuilt trees contain its node, which showAddress
    // needs in order to select it.
    BuildLinkTrees();
    return page.Name;
}

void PickURL::cmdNewPage_Click() {
    // The current page is the model for type, style and scoring, and a name already typed in the
    // box becomes the suggestion. The type may still be changed in the type picker.
    const QString name = CreateNewPage(
        LanguageOA::Text(TextKey::PageNewPagePrompt), gCurrentPage.Type, gCurrentPage.Style,
        gCurrentPage.Scoring, TypeDefsModule::ParseLinkTarget(txtURL->text()).Target, true);
    if (name.isEmpty()) return;
    // The kind is taken from the page as stored and not from the current page's type, because the
    // author may have chosen another type on the way.
    showAddress(TypeDefsModule::MakeLinkTarget(
        TypeDefsModule::LinkKindOfPageType(gBook.Page(BookManager::FindPage(gBook, name)).Type),
        name));
}

void PickURL::cmdNewPopup_Click() {
    const QString name = CreateNewPage(
        LanguageOA::Text(TextKey::PageNewPopupPrompt), PageTypes::PopupPage, Grades::Info,
        QString(), TypeDefsModule::ParseLinkTarget(txtURL->text()).Target, false);
    if (!name.isEmpty()) showAddress(TypeDefsModule::MakeLinkTarget(QStringLiteral("popup"), name));
}

void PickURL::newWebAddress() {
    QString entry;
    if (!A_Utils::InputString(LanguageOA::Text(TextKey::PageNewWebPrompt),
                              LanguageOA::Text(TextKey::PageNewWebHeader),
                              QStringLiteral("http://"), entry, true))
        return;
    entry = entry.trimmed();
    const qsizetype separator = entry.indexOf(QLatin1String("://"));
    const QString scheme = separator > 0 ? entry.left(separator) : QStringLiteral("http");
    const QString target = separator >= 0 ? entry.mid(separator + 3) : entry;
    if (target.isEmpty()) return;
    showAddress(TypeDefsModule::MakeLinkTarget(scheme, target));
}

void PickURL::newBookLink() {
    const QString chosen = A_Utils::ShowOpenDialog(
        LanguageOA::Text(TextKey::PageBookLinkPrompt), Strings::FolderOf(gBook.Path),
        QStringLiteral("*.ovx"), QStringLiteral("*.ovx"));
    if (chosen.isEmpty()) return;
    // The chosen file path becomes the target as it is. SelectURL then files it in the book tree
    // unless an installed lesson has the same address.
    showAddress(QStringLiteral("lesson://") + chosen);
}

void PickURL::cmdOK_Click() {
    LookupTimer->stop();
    accept();
}

void PickURL::cmdCancel_Click() {
    reject();
}

void PickURL::cmdRemove_Click() {
    // A lookup still pending would fill the emptied box again, so it is stopped before the box is
    // cleared.
    LookupTimer->stop();
    txtURL->clear();
    accept();
}

void PickURL::setPreviewShown(bool shown) {
    // The window grows by the panel plus the one layout gap beside it, so the trees keep their
    // width. With a gap of 6 that is 246 pixels, and hiding takes off the same amount. Callers
    // must make sure that the state really changes.
    const int grow = kPreviewWidth + layout()->spacing();
    m_previewShown = shown;
    framePreview->setVisible(shown);
    cmdPreviewShow->setVisible(!shown);
    cmdPreviewHide->setVisible(shown);
    resize(width() + (shown ? grow : -grow), height());
}

void PickURL::cmdPreviewShow_Click() {
    if (!m_previewShown) setPreviewShown(true);
}

void PickURL::cmdPreviewHide_Click() {
    if (m_previewShown) setPreviewShown(false);
}

// ----------------------------------------------------------------------- typing

bool PickURL::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtURL && event->type() == QEvent::KeyPress) {
        // Only printable characters count as typing. Backspace (8), other control characters and
        // Delete (127) do not, or deleting the completed part would bring it straight back.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
            m_typed = true;
    } else if (watched == txtURL && event->type() == QEvent::KeyRelease) {
        // The work waits for the release because at the press the box does not hold the new
        // character yet.
        txtURL_KeyRelease();
    } else if (event->type() == QEvent::KeyPress) {
        auto* tree = qobject_cast<QTreeWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (tree && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            QTreeWidgetItem* node = tree->currentItem();
            nodeClicked(node);
            // Enter on an address takes it, as OK would; on an action node it only acts.
            if (key != Qt::Key_Space && node && !node->data(0, KeyRole).toString().isEmpty() &&
                node == m_selectedNode && cmdOK->isEnabled())
                cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickURL::txtURL_KeyRelease() {
    if (URLTab->currentIndex() == Lessons - 1) {
        // Lesson codes are not completed.
        m_typed = false;
        // With no lookup to wait for, any text is accepted on this tab.
        cmdOK->setEnabled(true);
        return;
    }
    if (!m_typed) return;
    m_typed = false;
    // OK stays disabled from here until a match is found, so Enter cannot take a half-typed name.
    // If the lookup finds nothing, it remains disabled until more is typed or a node is picked.
    LookupTimer->start();
    cmdOK->setEnabled(false);
}

void PickURL::LookupTimer_Timer() {
    LookupTimer->stop();
    const QString typed = txtURL->text();
    const QString target = TypeDefsModule::ParseLinkTarget(typed).Target;
    if (target.isEmpty() || !gBook.PageLookup) return;
    // The filter goes along with the lookup, so the kinds allowed in this use can limit what is
    // offered.
    const QString match = gBook.PageLookup->Lookup(target, m_filter);
    if (match.isEmpty()) return;
    SelectURL(match);
    ShowTarget(match);
    // The completed part is selected, so that the next key replaces it.
    const QString shown = txtURL->text();
    qsizetype from = shown.size();
    if (shown.startsWith(typed, Qt::CaseInsensitive))
        from = typed.size();
    else if (shown.startsWith(target, Qt::CaseInsensitive))
        from = target.size();
    txtURL->setSelection(int(from), int(shown.size() - from));
    cmdOK->setEnabled(true);
}
