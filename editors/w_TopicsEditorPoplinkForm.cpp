// The Question tab of "Topics" pages.
#include "editors/w_TopicsEditorPoplinkForm.h"

#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Shows a heading and a button, and passes the tab's requests on to the table-of-contents editor.
// The link is one set of hooks shared by all instances of the form; each routine checks that its
// hook is set before calling it.
constexpr int kMargin = 10;

OutlineEditorHooks& hooks() {
    // A static inside the function is built on first use, so hooks can be installed even during
    // static initialization.
    static OutlineEditorHooks h;
    return h;
}

// The editor's failures do not reach the tab.
template <typename Call> void quietly(Call call) {
    try {
        call();
    } catch (...) {
    }
}
} // namespace

w_TopicsEditorPoplinkForm::w_TopicsEditorPoplinkForm(QWidget* parent)
    : PropertyTabForm(QStringLiteral("w_TopicsEditorPoplinkForm"), parent) {
    LabelHeading = new QLabel(this);
    LabelHeading->setObjectName(QStringLiteral("LabelHeading"));
    LabelHeading->setWordWrap(true);
    cmdEditOutline = new QPushButton(this);
    cmdEditOutline->setObjectName(QStringLiteral("cmdEditOutline"));
    connect(cmdEditOutline, &QPushButton::clicked, this,
            &w_TopicsEditorPoplinkForm::cmdEditOutline_Click);
    LanguageModule::TranslateForm(this);
}

void w_TopicsEditorPoplinkForm::TranslateSelf() {
    LanguageModule::SetCaption(LabelHeading, LanguageOA::Text(TextKey::TOCLabelHeading));
    LanguageModule::SetCaption(cmdEditOutline, LanguageOA::Text(TextKey::ButtonEditOutline));
}

void w_TopicsEditorPoplinkForm::SetOutlineEditorHooks(OutlineEditorHooks h) {
    // The whole set is replaced: a hook left empty in the new set is no longer called.
    hooks() = std::move(h);
}

const OutlineEditorHooks& w_TopicsEditorPoplinkForm::Hooks() {
    return hooks();
}

void w_TopicsEditorPoplinkForm::cmdEditOutline_Click() {
    // quietly takes its argument by value, so a copy of the hook runs, which stays valid even if
    // the hooks are replaced meanwhile.
    if (hooks().ShowOutlineEditor) quietly(hooks().ShowOutlineEditor);
}

void w_TopicsEditorPoplinkForm::cmdUpdateTOC() {
    if (hooks().UpdateOutline) quietly(hooks().UpdateOutline);
}

void w_TopicsEditorPoplinkForm::GetSearchControls() {
    // Called without quietly, so an exception from the search hooks reaches the caller.
    if (hooks().GetSearchControls) hooks().GetSearchControls();
}

QWidget* w_TopicsEditorPoplinkForm::GetSearchControl(int controlId, int index) {
    return hooks().GetSearchControl ? hooks().GetSearchControl(controlId, index) : nullptr;
}

void w_TopicsEditorPoplinkForm::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    const int inner = qMax(200, width() - 2 * kMargin);
    LabelHeading->setGeometry(kMargin, 6, inner, 40);
    // The button grows with a long translated caption and is at least 160 wide.
    cmdEditOutline->setGeometry(kMargin, 52, qMax(160, cmdEditOutline->sizeHint().width()), 26);
}
