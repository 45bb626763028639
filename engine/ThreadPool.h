#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// A fixed set of worker threads that run queued tasks in arrival order. Each task's
// result, or what it threw, comes back through its future.
class ThreadPool {
public:
    explicit ThreadPool(size_t count);
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;
    // Runs every task still queued, then joins the workers.
    ~ThreadPool();

    template <typename Function, typename... Arguments>
    auto enqueue(Function&& function, Arguments&&... arguments)
        -> std::future<std::invoke_result_t<std::decay_t<Function>, std::decay_t<Arguments>...>> {
        using Result = std::invoke_result_t<std::decay_t<Function>, std::decay_t<Arguments>...>;
        auto task = std::make_shared<std::packaged_task<Result()>>(
            std::bind(std::forward<Function>(function), std::forward<Arguments>(arguments)...));
        std::future<Result> result = task->get_future();
        {
            const std::lock_guard lock(queueMutex_);
            tasks_.emplace_back([task] { (*task)(); });
        }
        condition_.notify_one();
        return result;
    }

private:
    void workerLoop();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> tasks_;
    std::mutex queueMutex_;
    std::condition_variable condition_;
    bool stop_ = false;
};
