// The modules above the shell (editors, map, checks) handing it their routines: done once
// before the program starts, by the program and by whatever runs it whole.
#pragma once

namespace UpperModules {

void InstallHooks();

} // namespace UpperModules
