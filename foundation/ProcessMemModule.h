// Memory figures of the system and of this process, the memory panel text, and the
// idle timer's decision to give unused memory back when physical memory runs low.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

struct PrefsRecord;

namespace ProcessMemModule {

// The system's memory figures in bytes, in the rows the memory window shows.
struct MemoryStatus {
    int MemoryLoad = 0; // percent of physical memory in use
    qint64 TotalPhys = 0;
    qint64 AvailPhys = 0;
    qint64 TotalPageFile = 0; // the commit limit: what may be committed in all
    qint64 AvailPageFile = 0; // commit limit less what is committed, never below 0
    qint64 TotalVirtual = 0;  // this process's user address space
    qint64 AvailVirtual = 0;  // that space less what the process has mapped
};

// The figures from the texts of /proc/meminfo and /proc/self/status.
MemoryStatus MemoryStatusFromProc(const QByteArray& meminfo, const QByteArray& selfStatus);

// The figures as the installed source reports them (by default read from /proc).
MemoryStatus ReadMemoryStatus();
// Tests install a fake source; an empty function restores /proc. Returns the one before.
using MemorySource = std::function<MemoryStatus()>;
MemorySource SetMemorySource(MemorySource source);

// The unit in which memory is handed out: the system's page size.
qint64 AllocationGranularity();

// "O/U=" and the graphics and window object counts of the process; this platform cannot
// tell them, so both stand as "n/a".
QString GuiObjectCounts();

// The memory panel of the status bar: the memory in use, "(", its growth since start-up,
// ")*" and the object counts.
QString MemoryPanelText(qint64 inUse, qint64 startMemory);

// Hands the memory the program has freed but still holds back to the system. Returns
// true when some was returned. Tests install a recorder; an empty function restores the
// real release. Returns the one installed before.
bool ReleaseFreeMemory();
using ReleaseAction = std::function<bool()>;
ReleaseAction SetReleaseAction(ReleaseAction action);

// Decides, for each quiet idle tick, whether memory is to be released now. A release
// that does not lift available memory above the threshold would otherwise run again on
// every tick and starve the map countdowns and the save reminder; so after an attempt
// the watch waits RetryWaitMs before trying again, and the ticks in between go on with
// their other work.
class MemoryWatch {
public:
    static constexpr qint64 RetryWaitMs = 30000;
    using FreeBytesSource = std::function<qint64()>;
    using Clock = std::function<qint64()>; // milliseconds, never going back

    // By default the available physical memory of the system and a monotonic clock.
    explicit MemoryWatch(FreeBytesSource freeBytes = {}, Clock clock = {});

    // True when the helper is on and available physical memory in MiB is below the
    // threshold, and no attempt was made within the last RetryWaitMs. Answering true
    // counts as an attempt.
    bool ReleaseDue(const PrefsRecord& prefs);

private:
    FreeBytesSource m_freeBytes;
    Clock m_clock;
    bool m_attempted = false;
    qint64 m_lastAttemptMs = 0;
};

// The program's one watch, used by the main window's idle tick.
MemoryWatch& IdleMemoryWatch();

} // namespace ProcessMemModule
