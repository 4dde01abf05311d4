// Work on every core for a pass whose items need nothing from one another: each worker
// takes the next item until none is left, so that a slow item holds up no other.
#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstddef>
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

} // namespace ParallelWork
