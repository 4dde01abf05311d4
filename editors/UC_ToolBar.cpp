// The page's toolbar buttons.
#include "editors/UC_ToolBar.h"

#include "editors/NextPagePicker.h"
#include "editors/PropertyManager.h"
#include "shell/A_UtilsNav.h"
#include "shell/HiddenHelperImageBank.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
// Edits the toolbar buttons of gCurrentPage through a list and a frame that shows the details of
// one button. Handle(true) turns each stored button into a list item of three strings, and
// Handle(false) reads the items back, stores them and reloads the custom buttons. In between, the
// host methods translate between an item and the fields of the frame. The target box is rebuilt
// whenever a button is loaded or its link changes, because the link decides whether a target is
// shown.
constexpr int kMargin = 10;
constexpr int kRow = 22;
constexpr int kRowIcon = 33;
const QLatin1String kClear("CLEAR");

// Pads the item to three strings so that callers can index 0 to 2 without a check. A null item
// gives an empty list and so three empty strings.
QStringList partsOf(const QVariant& item) {
    QStringList parts = item.toStringList();
    while (parts.size() < 3)
        parts.append(QString());
    return parts;
}

// Links inside the book open where the book is; others may name a window.
bool opensInTheBook(const QString& link) {
    const QString kind = TypeDefsModule::ParseLinkTarget(link).Kind;
    return PropertyManager::SameName(kind, QLatin1String("jump")) ||
           PropertyManager::SameName(kind, QLatin1String("popup"));
}
} // namespace

UC_ToolBar::UC_ToolBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_ToolBar"));
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    fClear = new QCheckBox(this);
    fClear->setObjectName(QStringLiteral("fClear"));
    fLister = new PropertyListerUC(this);
    fLister->setObjectName(QStringLiteral("fLister"));
    fLister->SetHost(this);

    fButtonFrame = new QGroupBox(this);
    fButtonFrame->setObjectName(QStringLiteral("fButtonFrame"));
    LabelCaption = new QLabel(fButtonFrame);
    LabelCaption->setObjectName(QStringLiteral("LabelCaption"));
    fCaption = new QLineEdit(fButtonFrame);
    fCaption->setObjectName(QStringLiteral("fCaption"));
    LabelCaption->setBuddy(fCaption);
    // editingFinished comes on Enter or when the box loses the focus, so the row is not updated on
    // each keystroke.
    connect(fCaption, &QLineEdit::editingFinished, fLister, &PropertyListerUC::UpdateListRow);
    LabelLink = new QLabel(fButtonFrame);
    LabelLink->setObjectName(QStringLiteral("LabelLink"));
    fURL = new NextPagePicker(fButtonFrame);
    fURL->setObjectName(QStringLiteral("fURL"));
    fURL->URLFilter = 3;
    LabelLink->setBuddy(fURL);
    // A new link can change whether a target applies, so the box is rebuilt first, with its
    // present text handed back to keep the choice.
    connect(fURL, &NextPagePicker::PageChanged, this, [this] {
        showTarget(fURL->URLFull(), fTarget->currentText());
        fLister->UpdateListRow();
    });
    LabelTarget = new QLabel(fButtonFrame);
    LabelTarget->setObjectName(QStringLiteral("LabelTarget"));
    fTarget = new QComboBox(fButtonFrame);
    fTarget->setObjectName(QStringLiteral("fTarget"));
    LabelTarget->setBuddy(fTarget);
    // activated is sent only for a choice by the user, so the clearing and refilling in showTarget
    // does not touch the list row.
    connect(fTarget, &QComboBox::activated, fLister, &PropertyListerUC::UpdateListRow);
    fButtonFrame->hide();

    LabelNote = new QLabel(this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);
    setTabOrder(fClear, fLister);
    setTabOrder(fLister, fCaption);
    setTabOrder(fCaption, fURL);
    setTabOrder(fURL, fTarget);
    // Comes last: it sets the captions of all the controls above and then lays them out by the
    // width of those captions.
    TranslateSelf();
}

void UC_ToolBar::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::ToolBarLabelPrompt));
    LanguageModule::SetCaption(fClear, LanguageOA::Text(TextKey::ButtonfClear));
    LanguageModule::SetCaption(fButtonFrame, LanguageOA::Text(TextKey::CaptionFrameToolBar));
    LanguageModule::SetCaption(LabelCaption, LanguageOA::Text(TextKey::ToolBarButtonCaption));
    LanguageModule::SetCaption(LabelLink, LanguageOA::Text(TextKey::ToolBarButtonLink));
    LanguageModule::SetCaption(LabelTarget, LanguageOA::Text(TextKey::ToolBarButtonTarget));
    LanguageModule::SetToolTipText(fTarget, LanguageOA::Text(TextKey::fTargetTip));
    LanguageModule::SetCaption(LabelNote, LanguageOA::Text(TextKey::CaptionLabelToolbarNote));
    LanguageModule::TranslateObject(fLister);
    // The label widths depend on the language, so the layout is done again after the captions are
    // set.
    layoutControls();
}

QVariant UC_ToolBar::MakeItem(const QString& caption, const QString& link, const QString& target) {
    // The order caption, link, target is the one that the users of partsOf rely on.
    return QStringList({caption, link, target});
}

void UC_ToolBar::Handle(bool load) {
    if (load) {
        // Only the stored mode "CLEAR", in any letter case, ticks the box.
        fClear->setChecked(gCurrentPage.Toolbar.Mode.compare(kClear, Qt::CaseInsensitive) == 0);
        m_toolbar = gCurrentPage.Toolbar;
        fURL->URLFilter = 3;
        HiddenHelperImageBank* bank = HiddenHelperImageBank::Load();
        // The list is set up with its sample item, limit and icon before any button is added.
        // Without an image bank the icon is empty.
        fLister->Init(MakeItem(LanguageOA::Text(TextKey::ToolBarButtonSample), QString(), QString()),
                      MaxButtons, bank ? bank->PageIcon(kRowIcon) : QIcon());
        for (const ToolbarButtonRecord& button : m_toolbar.Buttons)
            fLister->Add(MakeItem(button.Name, button.Href, button.Target));
        return;
    }
    fLister->FINISH();
    // The mode is written as "CLEAR" or as an empty string, so any other stored text is replaced.
    PropertyManager::SetProperty(gCurrentPage.Toolbar.Mode,
                                 fClear->isChecked() ? QString(kClear) : QString());
    // A button whose caption was emptied goes; the others keep their order.
    QVector<ToolbarButtonRecord> buttons;
    // List items count from 1. With the captions "Home", "" and "Map", item 2 is skipped and the
    // page stores Home and Map.
    for (int i = 1; i <= fLister->Count(); ++i) {
        const QStringList parts = partsOf(fLister->GetItem(i));
        if (parts.at(0).isEmpty()) continue;
        buttons.append({parts.at(0), parts.at(1), parts.at(2)});
    }
    PropertyManager::SetProperty(gCurrentPage.Toolbar.Buttons, buttons);
    m_toolbar = gCurrentPage.Toolbar;
    // The old buttons are removed before the stored ones are loaded, so the toolbar follows the
    // page just saved.
    A_Utils::ClearCustomButtons();
    A_Utils::LoadCustomButtons();
}

// The row reads "Map (link)", or "Map ()" when the button has no link. The icon stays as the
// caller passed it.
void UC_ToolBar::MakeListRow(const QVariant& item, QIcon& icon, QString& text) {
    Q_UNUSED(icon);
    const QStringList parts = partsOf(item);
    text = parts.at(0) + QStringLiteral(" (") + parts.at(1) + QLatin1Char(')');
}

void UC_ToolBar::ItemLoad(const QVariant& item) {
    // A null item means that there is no button to edit: the frame is hidden and its fields keep
    // their old contents.
    if (item.isNull()) {
        fButtonFrame->hide();
        return;
    }
    const QStringList parts = partsOf(item);
    fButtonFrame->show();
    fCaption->setText(parts.at(0));
    fURL->SetURL(parts.at(1));
    showTarget(parts.at(1), parts.at(2));
}

void UC_ToolBar::ItemSave(QVariant& item) {
    // The whole item is replaced from the fields. The target is read even while its box is hidden.
    item = MakeItem(fCaption->text(), fURL->URLFull(), fTarget->currentText());
}

void UC_ToolBar::ItemFocus() {
    fCaption->setFocus();
    // With the caption selected, the first key typed replaces it.
    fCaption->selectAll();
}

// Rebuilds the choices as empty, "_blank" and, if it is neither, the given target. For "main" the
// list has three entries and index 2 is selected; for an empty target index 0 is. Custom targets
// of earlier buttons go with the clear().
void UC_ToolBar::showTarget(const QString& link, const QString& target) {
    fTarget->clear();
    fTarget->addItems({QString(), QStringLiteral("_blank")});
    if (fTarget->findText(target) < 0) fTarget->addItem(target);
    fTarget->setCurrentIndex(fTarget->findText(target));
    // Hidden, the box still keeps the target stored with a link inside the book.
    const bool shown = !opensInTheBook(link);
    LabelTarget->setVisible(shown);
    fTarget->setVisible(shown);
}

void UC_ToolBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void UC_ToolBar::layoutControls() {
    const int inner = qMax(200, width() - 2 * kMargin);
    LabelPrompt->setGeometry(kMargin, 4, inner, 36);
    fClear->setGeometry(kMargin, 42, inner, kRow);
    fLister->setGeometry(kMargin, 70, inner, 150);
    fButtonFrame->setGeometry(kMargin, 226, inner, 110);
    const int labelWidth =
        qMax(LabelCaption->sizeHint().width(),
             qMax(LabelLink->sizeHint().width(), LabelTarget->sizeHint().width()));
    // With inner 480 and labels 80 wide, the field is 370 wide and starts at 100, so it ends at
    // 470, one margin short of the frame's edge.
    const int field = qMax(60, inner - labelWidth - 3 * kMargin);
    const int fieldLeft = kMargin + labelWidth + kMargin;
    // From here to the target box, positions are relative to the frame, which is the parent of
    // these controls; the first row leaves room for its title.
    LabelCaption->setGeometry(kMargin, 22, labelWidth, kRow);
    fCaption->setGeometry(fieldLeft, 22, field, kRow);
    LabelLink->setGeometry(kMargin, 50, labelWidth, kRow);
    fURL->setGeometry(fieldLeft, 50, field, kRow);
    LabelTarget->setGeometry(kMargin, 78, labelWidth, kRow);
    fTarget->setGeometry(fieldLeft, 78, qMin(field, 160), kRow);
    LabelNote->setGeometry(kMargin, 342, inner, 40);
}
