// The Question tab of pop-up pages.
#include "editors/w_QuestionTabPopup.h"

#include "book/TreeNodeUtils.h"
#include "editors/GradePicker.h"
#include "editors/PropertyManager.h"
#include "shell/A_UtilsBook.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>

namespace {
// Adds a prompt and a grade picker above the text and picture tabs it inherits. The grade is
// loaded from and saved to the page's Style, and a changed grade also stores the page and
// refreshes the tree icons.
constexpr int kMargin = 10;
constexpr int kTop = 64;
} // namespace

w_QuestionTabPopup::w_QuestionTabPopup(QWidget* parent)
    : w_QuestionTabQuestion(QStringLiteral("w_QuestionTabPopup"), parent) {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelStyle = new QLabel(this);
    LabelStyle->setObjectName(QStringLiteral("LabelStyle"));
    fGrade = new GradePicker(this);
    fGrade->setObjectName(QStringLiteral("fGrade"));
    fGrade->SetEnabled(true);
    LabelStyle->setBuddy(fGrade);
    // The picker stands above the tabs, so it comes before them in the tab order too.
    setTabOrder(fGrade, fMediaTabs);
    // Moves the media tabs down to make room for the prompt at 4 and the grade row at 32.
    SetTop(kTop);
    LanguageModule::TranslateForm(this);
}

void w_QuestionTabPopup::TranslateSelf() {
    w_QuestionTabQuestion::TranslateSelf();
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::PopupLabelPrompt));
    LanguageModule::SetCaption(LabelStyle, LanguageOA::Text(TextKey::PopupLabelStyle));
}

void w_QuestionTabPopup::Handle(bool load) {
    // Runs first, so the inherited part is handled before StoreCurrentPage below.
    w_QuestionTabQuestion::Handle(load);
    if (load) {
        fGrade->SetGrade(gCurrentPage.Style);
        return;
    }
    // An unchanged grade ends here and spares the store and the icon refresh.
    if (gCurrentPage.Style == fGrade->Grade()) return;
    // The navigator shows the grade: the page is stored at once.
    PropertyManager::SetProperty(gCurrentPage.Style, fGrade->Grade());
    A_Utils::StoreCurrentPage();
    TreeNodeUtils::SetIcons();
}

void w_QuestionTabPopup::resizeEvent(QResizeEvent* event) {
    w_QuestionTabQuestion::resizeEvent(event);
    LabelPrompt->setGeometry(kMargin, 4, qMax(0, width() - 2 * kMargin), 22);
    // Measured anew on each resize, as the caption's width varies with the language. A label 70
    // wide puts the picker at 10 + 70 + 6 = 86.
    const int labelWidth = LabelStyle->sizeHint().width();
    LabelStyle->setGeometry(kMargin, 32, labelWidth, GradePicker::Side);
    fGrade->move(kMargin + labelWidth + 6, 32);
}
