// ORVA Author: program entry.
#include "foundation/ExceptionHandlerModule.h"
#include "shell/MainModule.h"
#include "shell/UpperModules.h"
#include "shell/WebSchemes.h"

// Sets the program up, then runs the event loop unless MainModule::Main returns false.
int main(int argc, char* argv[]) {
    WebSchemes::RegisterWebSchemes();
    OrvaApplication app(argc, argv);
    UpperModules::InstallHooks();
    // mid(1) drops the program name, leaving only the arguments.
    if (!MainModule::Main(app.arguments().mid(1))) return 1;
    return app.exec();
}
