// Memory figures from /proc, the memory panel text and the idle release decision.
#include "foundation/ProcessMemModule.h"

#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

namespace ProcessMemModule {

namespace {

QByteArray readProcFile(const char* path) {
    QFile file(QString::fromLatin1(path));
    // /proc files report no size, so they are read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The user part of the address space: the process's limit when one is set, else what
// the kernel gives a process on this architecture.
qint64 userAddressSpace() {
    const qint64 architecture =
        sizeof(void*) == 8 ? Q_INT64_C(0x7FFFFFFFF000) : Q_INT64_C(0xC0000000);
    rlimit limit{};
    // An unlimited RLIMIT_AS must be skipped before the cast: RLIM_INFINITY is the largest
    // unsigned value and would become -1 as a qint64, which min would then pick.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::min<qint64>(architecture, static_cast<qint64>(limit.rlim_cur));
    return architecture;
}

MemoryStatus procMemoryStatus() {
    return MemoryStatusFromProc(readProcFile("/proc/meminfo"), readProcFile("/proc/self/status"));
}

// An empty function in this slot means the figures come from /proc.
MemorySource& sourceSlot() {
    static MemorySource source;
    return source;
}

// True only when glibc gave some memory back to the system; with another C library nothing is
// attempted.
bool trimHeap() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

ReleaseAction& releaseSlot() {
    static ReleaseAction action;
    return action;
}

// Milliseconds since the first call, which itself returns about 0, so only differences between two
// readings mean anything.
qint64 monotonicMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

} // namespace

MemoryStatus MemoryStatusFromProc(const QByteArray& meminfo, const QByteArray& selfStatus) {
    MemoryStatus status;
    status.TotalPhys = WinAPI::MemInfoBytes(meminfo, "MemTotal");
    status.AvailPhys = WinAPI::MemInfoBytes(meminfo, "MemAvailable");
    // Without a total the load keeps its initial value, which avoids a division by zero. The
    // percentage is cut, not rounded: 3000 total with 1000 available gives 66.
    if (status.TotalPhys > 0) {
        const double used = static_cast<double>(status.TotalPhys - status.AvailPhys);
        status.MemoryLoad = static_cast<int>(used * 100.0 / static_cast<double>(status.TotalPhys));
    }
    status.TotalPageFile = WinAPI::MemInfoBytes(meminfo, "CommitLimit");
    const qint64 committed = WinAPI::MemInfoBytes(meminfo, "Committed_AS");
    // Linux can commit more than CommitLimit when overcommit is allowed, so the difference is held
    // at 0 or above.
    status.AvailPageFile = std::max<qint64>(0, status.TotalPageFile - committed);
    status.TotalVirtual = userAddressSpace();
    const qint64 mapped = WinAPI::MemInfoBytes(selfStatus, "VmSize");
    status.AvailVirtual = std::max<qint64>(0, status.TotalVirtual - mapped);
    return status;
}

MemoryStatus ReadMemoryStatus() {
    const MemorySource& source = sourceSlot();
    return source ? source() : procMemoryStatus();
}

MemorySource SetMemorySource(MemorySource source) {
    // The old source goes back to the caller, who can reinstall it later; passing an empty one
    // returns to /proc.
    MemorySource previous = std::move(sourceSlot());
    sourceSlot() = std::move(source);
    return previous;
}

qint64 AllocationGranularity() {
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, hence the fallback.
    return size > 0 ? size : 4096;
}

QString GuiObjectCounts() {
    return QStringLiteral("O/U=n/a n/a");
}

// The figure in brackets is the change since startMemory, negative when use has dropped below it.
QString MemoryPanelText(qint64 inUse, qint64 startMemory) {
    return Strings::FormatByteSize(static_cast<double>(inUse)) + QLatin1Char('(') +
           Strings::FormatByteSize(static_cast<double>(inUse - startMemory)) +
           QStringLiteral(")*") + GuiObjectCounts();
}

bool ReleaseFreeMemory() {
    const ReleaseAction& action = releaseSlot();
    return action ? action() : trimHeap();
}

ReleaseAction SetReleaseAction(ReleaseAction action) {
    ReleaseAction previous = std::move(releaseSlot());
    releaseSlot() = std::move(action);
    return previous;
}

// An empty argument selects the real free-memory reading or the monotonic clock, so either can be
// replaced alone.
MemoryWatch::MemoryWatch(FreeBytesSource freeBytes, Clock clock)
    : m_freeBytes(freeBytes ? std::move(freeBytes) : FreeBytesSource(WinAPI::FreePhysicalMemory)),
      m_clock(clock ? std::move(clock) : Clock(monotonicMs)) {}

bool MemoryWatch::ReleaseDue(const PrefsRecord& prefs) {
    if (!prefs.MemHelperActive) return false;
    const double freeMiB = static_cast<double>(m_freeBytes()) / 1024.0 / 1024.0;
    // The comparison is strict: with a minimum of 5, exactly 5 MiB free is not due, 4.9 is.
    if (!(prefs.MemHelperMinMB > freeMiB)) return false;
    const qint64 now = m_clock();
    // The flag lets the first attempt through even when the clock still reads near 0.
    if (m_attempted && now - m_lastAttemptMs < RetryWaitMs) return false;
    // The wait starts at the decision, whatever the release then achieves, so lasting low memory
    // causes one attempt per RetryWaitMs. Calls refused above leave the time unchanged.
    m_attempted = true;
    m_lastAttemptMs = now;
    return true;
}

// One shared instance, so the retry wait holds across all its callers.
MemoryWatch& IdleMemoryWatch() {
    static MemoryWatch watch;
    return watch;
}

} // namespace ProcessMemModule
