// The splash progress display: the start-up window shows it through a hook, and a
// multi-book run silences it.
#include "foundation/ProgressModule.h"

#include "foundation/Strings.h"

#include <QElapsedTimer>
#include <QTime>
#include <algorithm>
#include <cmath>

bool gBatchRunning = false;
bool gProgressActive = false;

namespace {

ProgressModule::SplashHook gHook;
std::function<double()> gClock;
// The time of the last bar update in whole seconds since midnight, as the throttle keeps it.
double gLastUpdateSecond = 0;

// The wall clock is read once: each reading looks the time zone up again, and a book's
// load asks a hundred times. From then on a steady timer counts on from it.
double now() {
    if (gClock) return gClock();
    static const double startOfRun = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    static const QElapsedTimer sinceStart = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return std::fmod(startOfRun + sinceStart.elapsed() / 1000.0, 86400.0);
}

// A splash that cannot be shown must not stop a book from opening or saving.
template <typename F> void quietly(F&& step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

namespace ProgressModule {

void SetSplashHook(SplashHook hook) {
    gHook = std::move(hook);
}

void SetClock(std::function<double()> secondsSinceMidnight) {
    gClock = std::move(secondsSinceMidnight);
}

void ProgressStart(const QString& text) {
    if (gBatchRunning) return;
    gProgressActive = true;
    if (gHook.start) quietly([&] { gHook.start(Strings::EscapeAmpersands(text)); });
}

void ProgressUpdate(double current, double maximum) {
    if (gBatchRunning) return;
    const double fraction = maximum == 0 ? 0.0 : current / maximum;
    const double t = now();
    if (!(fraction == 0 || fraction > 0.99 || std::fabs(t - gLastUpdateSecond) > 0.25)) return;
    const int percent = static_cast<int>(std::lrint(std::clamp(100.0 * fraction, 0.0, 100.0)));
    if (gHook.setBar) quietly([&] { gHook.setBar(percent); });
    gLastUpdateSecond = std::nearbyint(t);
}

void ProgressEnd(bool keepSplash) {
    if (gBatchRunning) return;
    gProgressActive = false;
    ProgressUpdate(1, 1);
    if (gHook.end) quietly([&] { gHook.end(keepSplash); });
}

} // namespace ProgressModule
