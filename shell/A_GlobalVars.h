// The one way to the main window's shared controls (the navigator, the lesson map, the
// status panels, the Note button) and the two countdowns of the idle timer.
#pragma once

class QAction;
class QLabel;
class QWidget;

// Countdowns in milliseconds (0 = idle) that the idle timer decreases by its interval
// on every quiet tick: a partial map update, and a full map build.
extern int gTimerUpdateMapper;
extern int gTimerBuildMapper;

namespace A_GlobalVars {

// Each answers null while the main window is not loaded.
QWidget* Navigator();
QWidget* Mapper();
QLabel* StatusPanel();
QLabel* ScorePanel();
QAction* NoteButton();

} // namespace A_GlobalVars
