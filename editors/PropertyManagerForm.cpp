// The property-tab strip. Its format toolbar shows the main window's own text commands,
// so that their enabled and ticked states are the menus' states.
#include "editors/PropertyManagerForm.h"

#include "editors/PropertyManager.h"
#include "editors/PropertyTabForm.h"
#include "foundation/WinAPI.h"
#include "richtext/HTMLEditModule.h"
#include "shell/A_UtilsMain.h"
#include "shell/MainModule.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QHash>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

namespace {

// The strip's sizes are kept in twips and turned into pixels only by px. The tool bar's 360 come
// out of the strip's 795, which leaves 435 for the tab row beneath it.
constexpr int kStripTwips = 795;
constexpr int kToolBarTwips = 360;
constexpr int kTabStripExtraTwips = 30;
constexpr int kHelpId = 1100;
const QLatin1String kWhatsThisKey("HelpWhat'sThisButton");

// The QPointer clears itself when the strip is destroyed along with its parent widget, so Loaded
// then gives null and Instance makes a new strip instead of handing out a dangling pointer.
QPointer<PropertyManagerForm>& instance() {
    static QPointer<PropertyManagerForm> form;
    return form;
}

// One toolbar button. The key names both the QToolButton and the action that holds it in the tool
// bar, so ToolbarButton and IsButtonShown can each find it. Without a tip, TranslateSelf leaves
// the command's tooltip as it is, except for the bullet button.
struct ButtonDef {
    const char* key;
    const char* command; // the main window's action
    const char* icon;
    std::optional<TextKey> tip;
};

// The order here is the order on the tool bar, because buildToolBar and TranslateSelf simply walk
// this table.
const ButtonDef kButtons[] = {
    {"CutButton", "mnuEditCut", "cut", TextKey::CutButtonTip},
    {"CopyButton", "mnuEditCopy", "copy", TextKey::CopyButtonTip},
    {"PasteButton", "mnuEditPaste", "paste", TextKey::PasteButtonTip},
    {"UndoButton", "mnuEditUndo", "undo", TextKey::UndoButtonTip},
    {"BoldButton", "mnuStyleBold", "bold", TextKey::BoldButtonTip},
    {"ItalicButton", "mnuStyleItalic", "italic", TextKey::ItalicButtonTip},
    {"UnderlineButton", "mnuStyleUnderline", "underline", TextKey::UnderlineButtonTip},
    {"justleftButton", "mnuParagraphAlignLeft", "justleft", TextKey::justleftButtonTip},
    {"justcenterButton", "mnuParagraphAlignCenter", "justcenter", TextKey::justcenterButtonTip},
    {"indentButton", "mnuParagraphIndent", "indent", TextKey::indentButtonTip},
    {"outdentButton", "mnuParagraphOutdent", "outdent", TextKey::outdentButtonTip},
    {"bulletButton", "mnuParagraphBulletList", "bullet", std::nullopt},
    {"LinkButton", "mnuInsertLink", "link", TextKey::LinkButtonTip},
    {"ImageButton", "mnuInsertPicture", "image", TextKey::ImageButtonTip},
    {"TableButton", "mnuTableCreate", "table", TextKey::TableButtonTip},
    {"SpellCheckButton", "mnuEditSpellCheck", "spellcheck", TextKey::SpellCheckButtonTip},
    {"SectionButton", "mnuInsertSectionSymbol", "section", TextKey::SectionButtonTip},
    {"EuroButton", "mnuInsertEuroSymbol", "euro", std::nullopt},
};

// The tab captions in strip order; the scripts tab keeps its English caption.
const std::optional<TextKey> kTabCaptions[] = {
    TextKey::TabStudent,  TextKey::TabReport,  TextKey::TabInfo,
    TextKey::TabQuestion, TextKey::TabChoices, TextKey::TabResponse,
    TextKey::TabHint,     TextKey::TabReview,  std::nullopt,
};

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

bool dutch() {
    return LanguageName.compare(QLatin1String("Nederlands"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The new strip is stored only after its constructor has returned, so anything the constructor
// calls still gets null from Loaded. Without a main window the strip has no parent.
PropertyManagerForm* PropertyManagerForm::Instance() {
    QPointer<PropertyManagerForm>& form = instance();
    if (!form) {
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        form = new PropertyManagerForm(main ? main->EditArea() : nullptr);
    }
    return form;
}

PropertyManagerForm* PropertyManagerForm::Loaded() {
    return instance().data();
}

// The order matters: the tool bar, the tabs and the help button must exist before TranslateForm
// and AdjustAuthoring, since TranslateSelf and layoutControls use them unchecked. The strip stays
// hidden after construction because m_bookOpen starts as false.
PropertyManagerForm::PropertyManagerForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PropertyManagerForm"));
    // A window's own face, not the darker editing area it stands in.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    buildToolBar();
    PropertyTabs = new QTabBar(this);
    PropertyTabs->setObjectName(QStringLiteral("PropertyTabs"));
    PropertyTabs->setExpanding(false);
    PropertyTabs->setDrawBase(false);
    // The tabs are added before the signals are connected: Qt makes the first tab added the
    // current one and emits currentChanged for it, which would otherwise reach
    // PropertyTabs_Change. The count must match kTabCaptions, which TranslateSelf indexes by tab
    // position.
    for (int tab = 0; tab < 9; ++tab)
        PropertyTabs->addTab(QString());
    connect(PropertyTabs, &QTabBar::currentChanged, this,
            &PropertyManagerForm::PropertyTabs_Change);
    connect(PropertyTabs, &QTabBar::tabBarClicked, this, &PropertyManagerForm::PropertyTabs_Click);
    helpbtn = new UC_HelpContextButton(this, kHelpId, QStringLiteral("text formatting"));
    helpbtn->setObjectName(QStringLiteral("helpbtn"));
    hide();
    LanguageModule::TranslateForm(this);
    AdjustAuthoring();
}

void PropertyManagerForm::buildToolBar() {
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(16, 16));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ButtonDef& def : kButtons) {
        // The button takes over the main window's own QAction, so its enabled and ticked states
        // need no copying and a click triggers the same command as the menu.
        QAction* command = HTMLEditModule::CommandAction(QLatin1String(def.command));
        if (!command) {
            // Without a main window the button shows, disabled, what it would do.
            command = new QAction(this);
            command->setObjectName(QLatin1String(def.command));
            command->setIcon(
                QIcon(QStringLiteral(":/icons/format/%1.png").arg(QLatin1String(def.icon))));
            command->setEnabled(false);
        }
        auto* button = new QToolButton(tbToolBar);
        button->setObjectName(QLatin1String(def.key));
        button->setAutoRaise(true);
        button->setDefaultAction(command);
        // A button that took the focus would draw it away from the text field the command is meant
        // to work on.
        button->setFocusPolicy(Qt::NoFocus);
        // addWidget returns the action that holds the button in the tool bar. Qt shows or hides a
        // tool bar widget through that action, so it gets the key as its name too, for
        // TranslateSelf and IsButtonShown.
        tbToolBar->addWidget(button)->setObjectName(QLatin1String(def.key));
    }
    tbToolBar->addSeparator();
    m_whatsThis =
        new QAction(QIcon(QStringLiteral(":/icons/format/whatsthis.png")), QString(), this);
    m_whatsThis->setObjectName(kWhatsThisKey);
    connect(m_whatsThis, &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
    auto* whatsThis = new QToolButton(tbToolBar);
    whatsThis->setObjectName(kWhatsThisKey);
    whatsThis->setAutoRaise(true);
    whatsThis->setDefaultAction(m_whatsThis);
    whatsThis->setFocusPolicy(Qt::NoFocus);
    tbToolBar->addWidget(whatsThis)->setObjectName(kWhatsThisKey);
}

QToolButton* PropertyManagerForm::ToolbarButton(const QString& key) const {
    return tbToolBar->findChild<QToolButton*>(key, Qt::FindDirectChildrenOnly);
}

// Asks the holding action and not the button: the action's flag says whether the button is offered
// even while the whole strip is hidden.
bool PropertyManagerForm::IsButtonShown(const QString& key) const {
    for (QAction* holder : tbToolBar->actions())
        if (holder->objectName() == key) return holder->isVisible();
    return false;
}

int PropertyManagerForm::VHEIGHT() const {
    return StudentMode ? 0 : kStripTwips;
}

// Runs again safely after a change of language, since it sets every tab caption and both
// language-dependent buttons afresh. The tooltips are set on the default actions, so the main
// window's commands carry the same texts as the buttons that share them.
void PropertyManagerForm::TranslateSelf() {
    for (int tab = 0; tab < PropertyTabs->count(); ++tab)
        PropertyTabs->setTabText(tab, kTabCaptions[tab] ? LanguageOA::Text(*kTabCaptions[tab])
                                                        : QStringLiteral("Scripts"));
    for (const ButtonDef& def : kButtons) {
        QToolButton* button = ToolbarButton(QLatin1String(def.key));
        QAction* command = button ? button->defaultAction() : nullptr;
        if (!command) continue;
        if (def.tip)
            command->setToolTip(LanguageOA::Text(*def.tip));
        else if (QLatin1String(def.key) == QLatin1String("bulletButton"))
            command->setToolTip(QStringLiteral("Bullet list"));
    }
    m_whatsThis->setToolTip(LanguageOA::Text(TextKey::HelpWhatsThisButtonTip));
    // The section sign is offered unless the language is Dutch, the euro sign only then.
    for (QAction* holder : tbToolBar->actions()) {
        if (holder->objectName() == QLatin1String("SectionButton")) holder->setVisible(!dutch());
        if (holder->objectName() == QLatin1String("EuroButton")) holder->setVisible(dutch());
    }
}

// The strip is laid out and placed before its visibility is settled, so that it does not appear
// with its old geometry.
void PropertyManagerForm::AdjustAuthoring() {
    layoutControls();
    A_Utils::LayoutChildForm(this);
    updateVisibility();
}

void PropertyManagerForm::AdjustToolBar() {
    // gCurrentTab counts from 1 and the tab bar from 0, so tab 4 is index 3. A gCurrentTab of 0
    // has no place on the strip and leaves the selection alone.
    if (gCurrentTab == 0 || PropertyTabs->currentIndex() + 1 == gCurrentTab) return;
    // setCurrentIndex emits currentChanged before it returns. The flag marks that change as the
    // strip's own, so that PropertyTabs_Change does not take it for the user's choice.
    m_adjusting = true;
    PropertyTabs->setCurrentIndex(gCurrentTab - 1);
    m_adjusting = false;
}

// Disabling the current tab makes Qt select another one. The flag keeps that from changing the
// property shown, and the closing AdjustToolBar puts the selection back on gCurrentTab.
void PropertyManagerForm::AdjustTabs() {
    m_adjusting = true;
    for (int tab = 1; tab <= PropertyTabs->count(); ++tab)
        PropertyTabs->setTabEnabled(tab - 1, true);
    for (int tab :
         {PropertyTab::Question, PropertyTab::Choices, PropertyTab::Response, PropertyTab::Hint})
        PropertyTabs->setTabEnabled(tab - 1, PropertyManager::RegisteredEditorName(tab) !=
                                                 QLatin1String("w_NotApplicable"));
    m_adjusting = false;
    AdjustToolBar();
}

void PropertyManagerForm::ShowWithBook(bool bookOpen) {
    m_bookOpen = bookOpen;
    updateVisibility();
}

// The strip is adjusted before the other forms are laid out, because its height switches between 0
// and 795 twips with the view.
void PropertyManagerForm::ShowStrip(bool authoring) {
    Q_UNUSED(authoring) // the strip's height follows StudentMode
    AdjustAuthoring();
    AdjustToolBar();
    A_Utils::LayoutAllForms();
}

// The single place that decides visibility: a book must be open and the strip must have a height.
// It is raised so that sibling forms in the editing area do not cover it.
void PropertyManagerForm::updateVisibility() {
    const bool shown = m_bookOpen && VHEIGHT() > 0;
    setVisible(shown);
    if (shown) raise();
}

void PropertyManagerForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

// The tab strip is a little wider than the window, the help button stands at its right
// edge above it.
void PropertyManagerForm::layoutControls() {
    const int toolHeight = px(kToolBarTwips);
    const int helpWidth = helpbtn->sizeHint().width();
    helpbtn->setGeometry(std::max(0, width() - helpWidth), 0, helpWidth, toolHeight);
    tbToolBar->setGeometry(0, 0, std::max(0, width() - helpWidth), toolHeight);
    // The tab row gets what the tool bar leaves, but never less than the tabs ask for, so a large
    // font is not cut off. At 15 twips to the pixel this is 53 - 24 = 29 pixels or more.
    const int stripHeight =
        std::max(px(kStripTwips) - toolHeight, PropertyTabs->sizeHint().height());
    PropertyTabs->setGeometry(0, toolHeight, width() + px(kTabStripExtraTwips), stripHeight);
}

// Handles a tab chosen by the user. Index -1 means that no tab is current, and a tab equal to
// gCurrentTab is already shown.
void PropertyManagerForm::PropertyTabs_Change(int index) {
    if (m_adjusting || index < 0 || index + 1 == gCurrentTab) return;
    PropertyManager::FocusProperty(index + 1, QString());
    // If FocusProperty did not move gCurrentTab, the strip goes back to the tab still shown. With
    // gCurrentTab left at 3 after a click on index 4, index 2 is selected again.
    AdjustToolBar();
}

// Qt emits tabBarClicked before it changes the current tab, so the comparison still sees the old
// tab when another one is clicked. A click beside the tabs arrives as -1.
void PropertyManagerForm::PropertyTabs_Click(int index) {
    // A click on another tab arrives as a change; this is a click on the tab shown.
    if (m_adjusting || index < 0 || index != PropertyTabs->currentIndex()) return;
    PropertyManager::FocusProperty(index + 1, QString());
}
