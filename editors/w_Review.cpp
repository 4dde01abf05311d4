// The Review tab.
#include "editors/w_Review.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>

namespace {
// Shows the reviewer's notes in a rich text box and writes them back to gCurrentPage. Handle
// carries the HTML in both directions, and the search routines offer the same box under SearchId.
constexpr int kMargin = 10;
} // namespace

w_Review::w_Review(QWidget* parent) : PropertyTabForm(QStringLiteral("w_Review"), parent) {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    fReviewNotes = new PrettyText(this);
    fReviewNotes->setObjectName(QStringLiteral("fReviewNotes"));
    fReviewNotes->SetReadOnly(false);
    LabelPrompt->setBuddy(fReviewNotes);
    LanguageModule::TranslateForm(this);
}

void w_Review::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::ReviewTabPrompt));
}

void w_Review::Handle(bool load) {
    if (load)
        fReviewNotes->SetHTML(gCurrentPage.ReviewerNotes);
    else
        PropertyManager::SetProperty(gCurrentPage.ReviewerNotes, fReviewNotes->HTML());
}

void w_Review::GetSearchControls() {
    SearchAndSpellModule::AddSearchControl(SearchId, 0);
}

// The index is ignored, as GetSearchControls registers index 0 alone; an id other than SearchId
// gets null.
QWidget* w_Review::GetSearchControl(int controlId, int) {
    return controlId == SearchId ? fReviewNotes : nullptr;
}

void w_Review::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    // qMax keeps the label's width from going negative: a tab 300 wide gives 280, one 10 wide
    // gives 0 rather than -10.
    LabelPrompt->setGeometry(kMargin, 4, qMax(0, width() - 2 * kMargin), 36);
    fReviewNotes->setGeometry(kMargin, 44, qMax(40, width() - 2 * kMargin),
                              qMax(40, height() - 44 - kMargin));
}
