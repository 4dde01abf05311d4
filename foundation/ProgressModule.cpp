// The splash progress display: the start-up window shows it through a hook, and a
// multi-book run silences it.
#include "foundation/ProgressModule.h"

#include "foundation/Strings.h"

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

double now() {
    if (gClock) return gClock();
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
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
