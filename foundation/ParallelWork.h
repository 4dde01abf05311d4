// Work on every core for a pass whose items need nothing from one another: each worker
// takes the next item until none is left, so that a slow item holds up no other.
#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace ParallelWork {

// The threads that help every pass: kept between passes, since a pass may be short and an
// export runs one for every few hundred pages.
inline QThreadPool& Helpers() {
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

// Calls work(i) once for every i below count, on the calling thread and on as many more
// as the machine has cores; returns when every call has returned. work must touch nothing
// that another item touches.
template <typename Work> void ForEachIndex(std::size_t count, const Work& work) {
    if (count == 0) return;
    // A helper that starts after the caller has taken the last item (the pool may be busy
    // with another pass) does nothing and touches nothing of the caller's.
    struct Pass {
        std::atomic<std::size_t> next{0};
        std::mutex lock;
        std::condition_variable idle;
        int working = 0;
        bool closed = false;
    };
    const auto pass = std::make_shared<Pass>();
    const auto take = [&work, count](Pass& p) {
        for (std::size_t i = p.next++; i < count; i = p.next++)
            work(i);
    };
    const int helpers =
        std::min(QThread::idealThreadCount(), int(std::min<std::size_t>(count, 1024))) - 1;
    for (int h = 0; h < helpers; ++h)
        Helpers().start([pass, take] {
            {
                const std::lock_guard<std::mutex> locked(pass->lock);
                if (pass->closed) return;
                ++pass->working;
            }
            take(*pass);
            {
                const std::lock_guard<std::mutex> locked(pass->lock);
                --pass->working;
            }
            pass->idle.notify_all();
        });
    take(*pass);
    std::unique_lock<std::mutex> locked(pass->lock);
    pass->closed = true;
    pass->idle.wait(locked, [&] { return pass->working == 0; });
}

} // namespace ParallelWork
