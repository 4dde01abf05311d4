// The command module: the services of the shell that every part of the program calls,
// one header per area.
#pragma once

#include "shell/A_UtilsBook.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/A_UtilsLinks.h"
#include "shell/A_UtilsFields.h"
#include "shell/A_UtilsMain.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "shell/MainMenus.h"
