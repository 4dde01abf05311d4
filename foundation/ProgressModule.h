// The progress of opening and saving a book and of converting media, shown on the
// splash window: a status text and a bar.
#pragma once

#include <QString>
#include <functional>

// True while a multi-book run (the batch exporter, the cross-book search, the
// page-type index) is going on: progress display, page navigation and the like stand
// still. Set it through a scope guard so that an exception cannot leave it on.
extern bool gBatchRunning;
// Sets gBatchRunning for its lifetime and puts back what it was.
class BatchRunningScope {
public:
    BatchRunningScope() : m_previous(gBatchRunning) { gBatchRunning = true; }
    ~BatchRunningScope() { gBatchRunning = m_previous; }
    BatchRunningScope(const BatchRunningScope&) = delete;
    BatchRunningScope& operator=(const BatchRunningScope&) = delete;

private:
    bool m_previous;
};
// True between ProgressStart and ProgressEnd.
extern bool gProgressActive;

namespace ProgressModule {

// How the progress reaches the splash window, which start-up installs. Until then (and
// for any member left empty) nothing is shown.
struct SplashHook {
    // Load and show the splash, make it topmost, stop its closing timer, show the status
    // text (its ampersands already doubled) and the bar at 0.
    std::function<void(const QString& status)> start;
    // Show the bar at percent of 100 and repaint it.
    std::function<void(int percent)> setBar;
    // Restart the splash's closing timer and, unless keepSplash, close it.
    std::function<void(bool keepSplash)> end;
};
void SetSplashHook(SplashHook hook);

void ProgressStart(const QString& text);
// Fraction current / maximum (0 when maximum is 0); the bar moves at the start, at the
// end, and whenever the time lies more than a quarter second off the whole second of
// the last move.
void ProgressUpdate(double current, double maximum);
void ProgressEnd(bool keepSplash = false);

// The clock of the bar's throttle, in seconds since midnight; tests replace it. An
// empty function restores the real clock.
void SetClock(std::function<double()> secondsSinceMidnight);

} // namespace ProgressModule
