/*
 * Checks what the pool does with queued work: destruction drains the queue, a single worker keeps
 * the queue order, and results and exceptions travel through futures. No test uses more than one
 * worker, which keeps the outcomes predictable.
 */
#include "engine/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

TEST(ThreadPool, DestructionRunsTasksStillQueued) {
    std::atomic<int> ran{0};
    {
        // The inner scope makes the destructor finish before the count is read.
        ThreadPool pool(1);
        for (int i = 0; i < 3; ++i)
            pool.enqueue([&ran] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 3);
}

TEST(ThreadPool, OneWorkerRunsTasksInQueueOrderOneAtATime) {
    ThreadPool pool(1);
    // A plain vector suffices because one worker appends to it and this thread reads it only after
    // waiting on all the futures.
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::future<void>> done;
    for (int i = 0; i < 4; ++i)
        done.push_back(pool.enqueue([&, i] {
            // fetch_add returns the previous count, so anything but 0 means another task is still
            // inside.
            overlapped = overlapped || running.fetch_add(1) != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            order.push_back(i);
            running.fetch_sub(1);
        }));
    for (std::future<void>& task : done)
        task.get();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(overlapped);
}

TEST(ThreadPool, ResultsAndExceptionsComeBackThroughTheFuture) {
    ThreadPool pool(1);
    std::future<int> sum = pool.enqueue([](int a, int b) { return a + b; }, 2, 3);
    std::future<void> failing = pool.enqueue([] { throw std::runtime_error("task failed"); });
    // Queued behind the failing task to show that the exception does not end the worker.
    std::future<int> after = pool.enqueue([] { return 7; });
    EXPECT_EQ(sum.get(), 5);
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(after.get(), 7);
}

TEST(ThreadPool, WithoutWorkersNothingRuns) {
    std::atomic<bool> ran{false};
    {
        ThreadPool pool(0);
        pool.enqueue([&ran] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

}  // namespace
