// The modules above the shell handing it their routines.
#include "shell/UpperModules.h"

#include "checks/SearchAndSpellModule.h"
#include "editors/ChoicesEditor.h"
#include "editors/ChoicesTabEditors.h"
#include "editors/PageEditors.h"
#include "editors/PageFrameEditors.h"
#include "editors/PropertyManager.h"
#include "editors/w_FeedbackChoice.h"
#include "map/UC_Mapper.h"

namespace UpperModules {

// Calls the installer of each module named here, one after another with no result checked, so an
// exception from one leaves those after it uninstalled; a further upper module is hooked in by
// adding its call.
void InstallHooks() {
    PropertyManager::InstallHooks();
    SearchAndSpellModule::InstallHooks();
    ChoicesEditors::RegisterEditors();
    PageFrameEditors::RegisterEditors();
    ChoicesTabEditors::RegisterEditors();
    FeedbackEditors::RegisterEditors();
    PageEditors::InstallHooks();
    Mapper::InstallHooks();
}

} // namespace UpperModules
