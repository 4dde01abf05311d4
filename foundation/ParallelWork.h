// Work on every core for a pass whose items need nothing from one another: each worker
// takes the next item until none is left, so that a slow item holds up no other.
#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ParallelWork {

// Calls work(i) once for every i below count, on the calling thread and on as many more
// as the machine has cores; returns when every call has returned. work must touch nothing
// that another item touches.
template <typename Work> void ForEachIndex(std::size_t count, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    const int threads =
        std::max(1, std::min(QThread::idealThreadCount(), int(std::min<std::size_t>(count, 1024))));
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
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
