// The editor of a tab that does not apply: it shows its prompt and edits nothing.
#include "editors/w_NotApplicable.h"

#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QVBoxLayout>

w_NotApplicable::w_NotApplicable(QWidget* parent)
    : PropertyTabForm(QStringLiteral("w_NotApplicable"), parent) {
    LabelPrompt = new QLabel(QStringLiteral("Not available for this page type."), this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelPrompt);
    layout->addStretch();
    LanguageModule::TranslateForm(this);
}

void w_NotApplicable::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::TabNotApplicablePrompt));
}
