// The "PDrag" and "POrder" choices editor.
#include "editors/w_PrioritizeCategory.h"

#include "editors/UC_Drag.h"
#include "uitext/LanguageModule.h"

// Puts a UC_Drag board into the frame through Hold, and has the board delete its empty items when
// editing finishes.
w_PrioritizeCategory::w_PrioritizeCategory(QWidget* parent)
    : ChoicesFrame(QStringLiteral("w_PrioritizeCategory"), parent) {
    fDrag = Hold(new UC_Drag(this));
    LanguageModule::TranslateForm(this);
}

void w_PrioritizeCategory::FinishEditing() {
    fDrag->DeleteEmptyItems();
}
