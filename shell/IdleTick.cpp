// One tick of the idle timer.
#include "shell/IdleTick.h"

#include "book/TypeDefsModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/ProcessMemModule.h"
#include "foundation/WinAPI.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsMain.h"
#include "shell/MainModule.h"
#include "shell/MemStatForm.h"
#include "shell/ShellHooks.h"

#include <QApplication>
#include <QWidget>
#include <exception>

namespace {

// The idle timer ignores every failure of its steps and keeps running.
template <typename F> void ignoringErrors(F&& step) {
    // A step that throws is abandoned at that point, and a result variable it was to assign keeps
    // its earlier value. Callers choose that starting value to decide what a failure means.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// Empty members are filled here, so the tick can call each function without testing it first.
IdleTick::IdleTick(Environment environment) : m_env(std::move(environment)) {
    if (!m_env.windows) m_env.windows = [] { return QApplication::topLevelWidgets(); };
    if (!m_env.mainWindow) m_env.mainWindow = []() -> QWidget* { return nullptr; };
    if (!m_env.now) m_env.now = [] { return QDateTime::currentDateTime(); };
    if (!m_env.showMemory) m_env.showMemory = [](const QString&) {};
    if (!m_env.releaseMemory) m_env.releaseMemory = [] { return MemStatForm::IdleRelease(); };
    if (!m_env.working) m_env.working = [] { return A_Utils::IsBusy(); };
}

bool IdleTick::IsBusy(const QList<QWidget*>& windows, const QWidget* mainWindow) {
    for (const QWidget* w : windows) {
        if (!w || !w->isWindow() || !w->isVisible()) continue;
        const Qt::WindowType type = w->windowType();
        // Menus, combo box lists and tool tips are top-level widgets too, but must not hold up the
        // countdowns.
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
        // The frame's child windows live inside it and are never windows of their own.
        if (w == mainWindow) continue;
        if (w->inherits("MemStatForm")) continue;
        return true;
    }
    return false;
}

qint64 IdleTick::WholeMinutesBetween(const QDateTime& from, const QDateTime& to) {
    auto minuteOf = [](const QDateTime& t) {
        const qint64 s = t.toSecsSinceEpoch();
        // Integer division rounds toward zero, so times before the epoch are shifted to round
        // down: -1 gives -60 / 60 = -1, and -61 gives -120 / 60 = -2.
        return s >= 0 ? s / 60 : (s - 59) / 60;
    };
    // Counts minute boundaries, not elapsed time: from 10:00:59 to 10:01:00 is 1, although one
    // second has passed.
    return minuteOf(to) - minuteOf(from);
}

void IdleTick::Run() {
    if (gPrefs.DebugMenu)
        ignoringErrors([&] {
            m_env.showMemory(
                ProcessMemModule::MemoryPanelText(WinAPI::MemoryInUse(), gStartMemory));
        });
    // Following the link or committing the page now would start a second task inside the
    // one that let this tick run.
    bool working = true;
    // The flag starts as true, so a failing test ends the tick here.
    ignoringErrors([&] { working = m_env.working(); });
    if (working) return;
    bool busy = true;
    ignoringErrors([&] { busy = IsBusy(m_env.windows(), m_env.mainWindow()); });
    // A queued link is followed even while another window is open; only the steps after it wait.
    // The busy answer was taken beforehand, so a window the link opens doesn't change it for this
    // tick.
    followQueuedLink();
    if (busy) return;
    bool released = false;
    // Here a failure counts as nothing released, and the tick goes on.
    ignoringErrors([&] { released = m_env.releaseMemory(); });
    if (released) return;
    countDown();
    remindToSave();
}

void IdleTick::followQueuedLink() {
    if (m_queuedLink.isEmpty()) return;
    // Cleared first: following the link may queue the next one.
    const QString link = m_queuedLink;
    m_queuedLink.clear();
    ignoringErrors([&] { ShellHooks::FollowLink(link); });
}

void IdleTick::countDown() {
    if (gTimerUpdateMapper > 0) {
        // Each tick that gets this far takes off 200 ms, so the delay stretches while the program
        // is busy. A value of 500 goes to 300, 100 and -100, and fires on the third tick. Zero
        // means no countdown is running.
        gTimerUpdateMapper -= IntervalMs;
        if (gTimerUpdateMapper <= 0) {
            // Zeroed before the work, so a failure is not retried on every tick and the work
            // itself may start a new countdown.
            gTimerUpdateMapper = 0;
            ignoringErrors([] {
                // The page is committed before the map is updated; if the commit throws, the
                // update is skipped.
                ShellHooks::CommitCurrentPage();
                ShellHooks::UpdateMapperPage();
            });
        }
    }
    if (gTimerBuildMapper > 0) {
        gTimerBuildMapper -= IntervalMs;
        if (gTimerBuildMapper <= 0) {
            gTimerBuildMapper = 0;
            ignoringErrors([] {
                // The map may have been built while the countdown ran, so this is checked only
                // when it expires.
                if (!ShellHooks::MapperBuilt()) ShellHooks::BuildChart();
            });
        }
    }
}

void IdleTick::remindToSave() {
    ignoringErrors([&] {
        if (!gBook.Loaded || !gBook.Dirty || !gPrefs.SaveReminder) return;
        if (ShellHooks::SpellCheckRunning()) return;
        // The reminder is due once the minute difference reaches the preference: with 10, a save
        // at 9:00:50 is due from 9:10:00.
        if (WholeMinutesBetween(gBook.SaveTime, m_env.now()) < gPrefs.SaveReminderTime) return;
        ShellHooks::ShowSaveReminder();
    });
}
