// The page text field.
#include "richtext/UC_Text.h"

#include "book/TypeDefsModule.h"
#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/PrettyText.h"
#include "shell/UC_HelpContextButton.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {
// The alignment list in its order.
const TextKey kAlignments[] = {TextKey::AlignTextAutomatic, TextKey::AlignTextLeft,
                               TextKey::AlignTextRight, TextKey::AlignTextAbove,
                               TextKey::AlignTextBelow};
constexpr int kMargin = 10; // 150 twips
} // namespace

// Builds the controls at provisional places; TranslateSelf supplies the captions and list entries,
// and layoutControls the final geometry. The alignment label and list stay disabled until the
// first Handle(true) has a page's alignment to show.
UC_Text::UC_Text(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Text"));
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setGeometry(kMargin, 4, 400, 20);
    fQuestionTEXT = new PrettyText(this);
    fQuestionTEXT->setObjectName(QStringLiteral("fQuestionTEXT"));
    fQuestionTEXT->SetReadOnly(false);
    fQuestionTEXT->move(kMargin, 28);
    LabelAlignment = new QLabel(this);
    LabelAlignment->setObjectName(QStringLiteral("LabelAlignment"));
    cboAlign = new QComboBox(this);
    cboAlign->setObjectName(QStringLiteral("cboAlign"));
    LabelAlignment->setBuddy(cboAlign);
    LabelAlignment->setEnabled(false);
    cboAlign->setEnabled(false);
    cmdHelp =
        new UC_HelpContextButton(this, 2141, QStringLiteral("adding text and alignment options"));
    // Must come last: it ends in layoutControls, which reads the size or place of the controls
    // made above, cmdHelp included.
    TranslateSelf();
}

void UC_Text::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::TextLabelPrompt));
    QString alignment = LanguageOA::Text(TextKey::AlignTextLabelAlignment);
    // The colon is added only when the translation lacks one, so "Align:" does not become
    // "Align::".
    if (!alignment.endsWith(QLatin1Char(':'))) alignment += QLatin1Char(':');
    LanguageModule::SetCaption(LabelAlignment, alignment);
    // The choice is kept by position, because its text changes with the language: entry 2 is
    // AlignTextRight before and after. On the first call the list is empty, the position is -1,
    // and no entry is chosen afterwards.
    const int chosen = cboAlign->currentIndex();
    // Clearing and refilling move the current index; blocking the signals keeps those passing
    // values from anyone listening to the list.
    const QSignalBlocker quiet(cboAlign);
    cboAlign->clear();
    for (TextKey key : kAlignments)
        cboAlign->addItem(LanguageOA::Text(key));
    cboAlign->setCurrentIndex(chosen);
    layoutControls();
}

// Copies the page into the controls when load is true, and the controls back into gCurrentPage
// when it is false.
void UC_Text::Handle(bool load) {
    if (load) {
        fQuestionTEXT->SetHTML(gCurrentPage.Text);
        cboAlign->setCurrentIndex(
            cboAlign->findText(TypeDefsModule::AlignLabel(gCurrentPage.Align)));
        // Read back from the list, so it is -1 when no entry matched the page's label. Saving
        // compares against this position.
        m_alignShown = cboAlign->currentIndex();
        m_alignEnabled = true;
        LabelAlignment->setEnabled(true);
        cboAlign->setEnabled(true);
        return;
    }
    PropertyManager::SetProperty(gCurrentPage.Text, fQuestionTEXT->HTML());
    // The list shows an alignment the page may not name ("" shows as Automatic): it is
    // written only when the author chose one.
    if (m_alignEnabled && cboAlign->currentIndex() != m_alignShown)
        PropertyManager::SetProperty(gCurrentPage.Align,
                                     TypeDefsModule::AlignCode(cboAlign->currentText()));
}

void UC_Text::GetSearchControls() {
    SearchAndSpellModule::AddSearchControl(SearchId, 0);
}

// The index is ignored because there is a single searchable control; an id other than SearchId
// gives null.
QWidget* UC_Text::GetSearchControl(int controlId, int) {
    return controlId == SearchId ? fQuestionTEXT : nullptr;
}

void UC_Text::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

// Works from right to left, and the prompt gets what is left. At width 600 with a help button 24
// wide, a list of 140 and a label of 60, the button is at 576, the list at 430, the label at 366,
// and the prompt is 352 wide.
void UC_Text::layoutControls() {
    cmdHelp->move(width() - cmdHelp->width(), 2);
    const int listWidth = qMax(140, cboAlign->sizeHint().width());
    cboAlign->setGeometry(cmdHelp->x() - 6 - listWidth, 2, listWidth, 22);
    const int labelWidth = LabelAlignment->sizeHint().width();
    LabelAlignment->setGeometry(cboAlign->x() - 4 - labelWidth, 2, labelWidth, 22);
    LabelPrompt->setGeometry(kMargin, 4, qMax(0, LabelAlignment->x() - kMargin - 4), 20);
    // The top set in the constructor (28) is read back, not computed, so a height of 200 leaves
    // 200 - 28 - 10 = 162 for the text.
    const int top = fQuestionTEXT->y();
    fQuestionTEXT->setGeometry(kMargin, top, qMax(20, width() - 2 * kMargin),
                               qMax(20, height() - top - kMargin));
}
