// Registration of the drag, match, slider, text-entry and game editors.
#include "editors/ChoicesTabEditors.h"

#include "editors/PropertyManager.h"
#include "editors/w_FlashCard.h"
#include "editors/w_HangMan.h"
#include "editors/w_Matches.h"
#include "editors/w_PrioritizeCategory.h"
#include "editors/w_Sliders.h"
#include "editors/w_TextEntryEssay.h"
#include "editors/w_TextEntryMatches.h"
#include "editors/w_TextEntrySelect.h"

namespace ChoicesTabEditors {

namespace {
template <typename Editor> void registerEditor(const char* name) {
    PropertyManager::RegisterEditor(QLatin1String(name),
                                    [](QWidget* parent) { return new Editor(parent); });
}
} // namespace

void RegisterEditors() {
    registerEditor<w_PrioritizeCategory>("w_PrioritizeCategory");
    registerEditor<w_Matches>("w_Matches");
    registerEditor<w_Sliders>("w_Sliders");
    registerEditor<w_TextEntryMatches>("w_TextEntryMatches");
    registerEditor<w_TextEntrySelect>("w_TextEntrySelect");
    registerEditor<w_TextEntryEssay>("w_TextEntryEssay");
    registerEditor<w_HangMan>("w_HangMan");
    registerEditor<w_FlashCard>("w_FlashCard");
}

} // namespace ChoicesTabEditors
