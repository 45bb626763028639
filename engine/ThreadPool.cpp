/*
 * Workers share one deque, guarded with the stop flag by a single mutex, and sleep on the
 * condition variable until either changes.
 */
#include "engine/ThreadPool.h"

#include <utility>

ThreadPool::ThreadPool(size_t count) {
    workers_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        workers_.emplace_back(&ThreadPool::workerLoop, this);
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(queueMutex_);
        // Set under the lock, so no worker can miss the wake-up between testing the condition and
        // sleeping.
        stop_ = true;
    }
    condition_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

void ThreadPool::workerLoop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(queueMutex_);
            condition_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (stop_ && tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs unlocked, so other workers can dequeue meanwhile.
        task();
    }
}
