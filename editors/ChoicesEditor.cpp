// The shared frame of the Choices tab editors.
#include "editors/ChoicesEditor.h"

#include "editors/PropertyManager.h"
#include "editors/w_CheckBoxes.h"
#include "editors/w_CheckboxesSet.h"
#include "editors/w_MultipleChoice.h"
#include "editors/w_MultipleChoiceButtons.h"
#include "editors/w_MultipleChoiceSet.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTimer>

// Moves a page's values into the controls of a Choices editor and back, writing only when the
// user's values have changed. Handle(true) runs Fill, then records the loaded page and what Store
// makes of it; Handle(false) repeats that trial on the same page and calls Store on the live page
// if the result differs. The derived editors supply Fill, Store and LayoutRows, and ChoicesFrame
// passes the first two to its inner control. Store works on the global gCurrentPage, so trials
// must go through storedOnto, which puts it back.
ChoicesEditor::ChoicesEditor(const QString& name, QWidget* parent) : PropertyTabForm(name, parent) {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelPrompt->setGeometry(8, 4, 600, 34);
}

void ChoicesEditor::Handle(bool load) {
    if (load) {
        // While this is false StartCountChange does nothing, so a list changed by Fill does not
        // start a count change. It must be set again on failure too, or later changes by the user
        // would be ignored.
        m_ready = false;
        try {
            Fill();
        } catch (...) {
            m_ready = true;
            throw;
        }
        m_ready = true;
        LayoutRows();
        m_loaded = gCurrentPage;
        // The comparison value is Store's own result, not the loaded page, so a value that Store
        // merely writes in another form does not count as an edit.
        m_shown = storedOnto(m_loaded);
        return;
    }
    // A message shown while writing back lets events run: a second flush meanwhile
    // (another tab chosen) must not write back, or complain, again.
    if (m_storing) return;
    // The flag is reset on every way out, including an exception from Store.
    const QScopedValueRollback<bool> storing(m_storing, true);
    FinishEditing();
    // Whatever other tabs changed meanwhile, only this editor's own values decide.
    if (!HoldsRefusedInput() && storedOnto(m_loaded) == m_shown) return;
    Store();
    PropertyManager::ResetResponseTab();
}

PageRecord ChoicesEditor::storedOnto(const PageRecord& page) {
    struct Restore {
        bool& probing;
        PageRecord page = gCurrentPage;
        bool changed = gPageChanged;
        // This runs after the return value has been copied from the trial page, and also when
        // Store throws, so the real page and its changed flag come back either way.
        ~Restore() {
            gCurrentPage = std::move(page);
            gPageChanged = changed;
            probing = false;
        }
    } restore{m_probing};
    m_probing = true;
    gCurrentPage = page;
    Store();
    return gCurrentPage;
}

void ChoicesEditor::StartCountChange() {
    if (!m_ready) return;
    // The list's own event finishes first; a form released meanwhile does nothing.
    QPointer<ChoicesEditor> self(this);
    QTimer::singleShot(0, [self] {
        if (self) self->ChangeCount_Timer();
    });
}

void ChoicesEditor::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    LabelPrompt->setGeometry(8, 4, qMax(0, width() - 16), 34);
    LayoutRows();
}

QComboBox* ChoicesEditor::CountList(QWidget* parent, const QString& name, int first, int last) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (int n = first; n <= last; ++n)
        list->addItem(QString::number(n));
    return list;
}

void ChoicesEditor::SelectCount(QComboBox* list, int number) {
    // Signals are held back so that a selection made by code is not taken for the user's. A number
    // not in the list gives index -1, which clears the selection.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findText(QString::number(number)));
}

int ChoicesEditor::PlaceBeside(QLabel* label, QWidget* field, int x, int y, int fieldWidth) {
    const int labelWidth = label->sizeHint().width();
    label->setGeometry(x, y, labelWidth, 22);
    field->setGeometry(x + labelWidth + 4, y, fieldWidth, 22);
    // The right edge is returned so that the next pair can be placed from it: x 8, a label of 50
    // and a field of 40 give 8 + 50 + 4 + 40 = 102.
    return x + labelWidth + 4 + fieldWidth;
}

void ChoicesEditor::releaseRow(QWidget* row) {
    if (!row) return;
    // The row vanishes at once but is deleted only back in the event loop, as the call may come
    // from an event of the row itself.
    row->hide();
    row->deleteLater();
}

ChoicesFrame::ChoicesFrame(const QString& name, QWidget* parent) : ChoicesEditor(name, parent) {
    LabelPrompt->hide();
}

void ChoicesFrame::Fill() {
    // The inner control must be set before the first Handle, as it is used here without a test.
    m_control->Handle(true);
}

void ChoicesFrame::Store() {
    // Trials come through here as well, so the inner control is asked to store once during loading
    // and up to twice when writing back.
    m_control->Handle(false);
}

void ChoicesFrame::LayoutRows() {
    // A resize can come before the inner widget exists, hence the test.
    if (m_widget) m_widget->setGeometry(rect());
}

void ChoicesFrame::GetSearchControls() {
    m_control->GetSearchControls();
}

QWidget* ChoicesFrame::GetSearchControl(int controlId, int index) {
    return m_control->GetSearchControl(controlId, index);
}

namespace ChoicesEditors {

// Each name is tied to a function that builds the editor, so registering creates no widgets.
void RegisterEditors() {
    PropertyManager::RegisterEditor(QStringLiteral("w_MultipleChoice"),
                                    [](QWidget* parent) { return new w_MultipleChoice(parent); });
    PropertyManager::RegisterEditor(QStringLiteral("w_MultipleChoiceButtons"), [](QWidget* parent) {
        return new w_MultipleChoiceButtons(parent);
    });
    PropertyManager::RegisterEditor(QStringLiteral("w_MultipleChoiceSet"), [](QWidget* parent) {
        return new w_MultipleChoiceSet(parent);
    });
    PropertyManager::RegisterEditor(QStringLiteral("w_CheckBoxes"),
                                    [](QWidget* parent) { return new w_CheckBoxes(parent); });
    PropertyManager::RegisterEditor(QStringLiteral("w_CheckboxesSet"),
                                    [](QWidget* parent) { return new w_CheckboxesSet(parent); });
}

} // namespace ChoicesEditors
