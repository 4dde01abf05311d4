// Registration of the drag, match, slider, text-entry and game editors.
#include "editors/ChoicesTabEditors.h"

#include "editors/EditorRegistration.h"
#include "editors/w_FlashCard.h"
#include "editors/w_HangMan.h"
#include "editors/w_Matches.h"
#include "editors/w_PrioritizeCategory.h"
#include "editors/w_Sliders.h"
#include "editors/w_TextEntryEssay.h"
#include "editors/w_TextEntryMatches.h"
#include "editors/w_TextEntrySelect.h"

namespace ChoicesTabEditors {

// Fills the shared editor registry with the editors for drag, match, slider, text-entry and game
// pages. Each call stores a factory under a text name, and no editor is built until that factory
// is called with a parent widget. An editor is found by exactly this text, so a renamed class must
// keep its registered name or have its users changed too.
void RegisterEditors() {
    PropertyManager::RegisterEditorClass<w_PrioritizeCategory>("w_PrioritizeCategory");
    PropertyManager::RegisterEditorClass<w_Matches>("w_Matches");
    PropertyManager::RegisterEditorClass<w_Sliders>("w_Sliders");
    PropertyManager::RegisterEditorClass<w_TextEntryMatches>("w_TextEntryMatches");
    PropertyManager::RegisterEditorClass<w_TextEntrySelect>("w_TextEntrySelect");
    PropertyManager::RegisterEditorClass<w_TextEntryEssay>("w_TextEntryEssay");
    PropertyManager::RegisterEditorClass<w_HangMan>("w_HangMan");
    PropertyManager::RegisterEditorClass<w_FlashCard>("w_FlashCard");
}

} // namespace ChoicesTabEditors
