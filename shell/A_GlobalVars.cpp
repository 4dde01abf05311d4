// The accessors of the main window's shared controls.
#include "shell/A_GlobalVars.h"

#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"

#include <QToolBar>

// The accessors look their control up afresh at each call and keep no pointer: four ask the loaded
// main window, and the one for the lesson map asks a hook.
int gTimerUpdateMapper = 0;
int gTimerBuildMapper = 0;

namespace A_GlobalVars {

QWidget* Navigator() {
    ORVAAuthorForm* form = ORVAAuthorForm::Loaded();
    return form ? form->Navigator : nullptr;
}

QWidget* Mapper() {
    // An unset hook counts as having no map, so callers may ask before one is assigned.
    return ShellHooks::GetMapper ? ShellHooks::GetMapper() : nullptr;
}

QLabel* StatusPanel() {
    ORVAAuthorForm* form = ORVAAuthorForm::Loaded();
    return form ? form->Panel(QStringLiteral("STATUSPanel")) : nullptr;
}

QLabel* ScorePanel() {
    ORVAAuthorForm* form = ORVAAuthorForm::Loaded();
    return form ? form->Panel(QStringLiteral("SCOREPanel")) : nullptr;
}

QAction* NoteButton() {
    ORVAAuthorForm* form = ORVAAuthorForm::Loaded();
    return form ? form->ToolbarButton(QStringLiteral("NoteButton")) : nullptr;
}

} // namespace A_GlobalVars
