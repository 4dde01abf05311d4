// Work on every core for a pass whose items need nothing from one another: each worker
// takes the next item until none is left, so that a slow item holds up no other.
#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// Work done a stretch ahead of a thread that takes its results in order: worker threads call
// work(i) for each i below count in turn, never more than `ahead` past the last index waited
// for, and WaitFor(i) returns once work(i) has returned. The destructor lets the workers
// finish the items they hold and start no more, so a task stopped halfway waits for little.
// work must touch nothing that another item, or the waiting thread meanwhile, touches.
class InOrder {
public:
    InOrder(std::size_t count, int threads, std::size_t ahead,
            std::function<void(std::size_t)> work)
        : m_work(std::move(work)), m_count(count), m_ahead(std::max<std::size_t>(ahead, 1)),
          m_finished(count, false) {
        for (int t = 0; t < threads; ++t)
            m_threads.emplace_back([this] { run(); });
    }
    ~InOrder() {
        {
            const std::lock_guard<std::mutex> locked(m_lock);
            m_stopped = true;
        }
        m_room.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;

    void WaitFor(std::size_t index) {
        std::unique_lock<std::mutex> locked(m_lock);
        m_waitedFor = std::max(m_waitedFor, index);
        m_room.notify_all();
        m_done.wait(locked, [&] { return bool(m_finished[index]); });
    }

private:
    void run() {
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock<std::mutex> locked(m_lock);
                m_room.wait(locked, [&] {
                    return m_stopped || m_next >= m_count || m_next < m_waitedFor + m_ahead;
                });
                if (m_stopped || m_next >= m_count) return;
                index = m_next++;
            }
            m_work(index);
            {
                const std::lock_guard<std::mutex> locked(m_lock);
                m_finished[index] = true;
            }
            m_done.notify_all();
        }
    }

    std::function<void(std::size_t)> m_work;
    std::size_t m_count;
    std::size_t m_ahead;
    std::mutex m_lock;
    std::condition_variable m_done;
    std::condition_variable m_room;
    std::vector<bool> m_finished;
    std::size_t m_next = 0;
    std::size_t m_waitedFor = 0;
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
};

} // namespace ParallelWork
