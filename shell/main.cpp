// ORVA Author: program entry.
#include "checks/SearchAndSpellModule.h"
#include "editors/ChoicesEditor.h"
#include "editors/ChoicesTabEditors.h"
#include "editors/PageEditors.h"
#include "editors/PageFrameEditors.h"
#include "editors/PropertyManager.h"
#include "editors/w_FeedbackChoice.h"
#include "foundation/ExceptionHandlerModule.h"
#include "map/UC_Mapper.h"
#include "shell/MainModule.h"
#include "shell/WebSchemes.h"

int main(int argc, char* argv[]) {
    WebSchemes::RegisterWebSchemes();
    OrvaApplication app(argc, argv);
    // The modules above the shell hand it their routines before it starts.
    PropertyManager::InstallHooks();
    SearchAndSpellModule::InstallHooks();
    ChoicesEditors::RegisterEditors();
    PageFrameEditors::RegisterEditors();
    ChoicesTabEditors::RegisterEditors();
    FeedbackEditors::RegisterEditors();
    PageEditors::InstallHooks();
    Mapper::InstallHooks();
    if (!MainModule::Main(app.arguments().mid(1))) return 1;
    return app.exec();
}
