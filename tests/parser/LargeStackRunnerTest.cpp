/*
 * Tests that runWithLargeStack carries out work on one separate thread with a large stack and
 * returns when it is done. Thread ids, stack size and exceptions are checked from a single caller
 * first; then eight callers compete, and their work must not overlap.
 */
#include "parser/LargeStackRunner.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using korvane::runWithLargeStack;

namespace {

// Stays 0 if the attributes cannot be read, so the size check then fails.
size_t stackSizeOfThisThread() {
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

}  // namespace

// Work runs on one thread with a large stack, the same for every call, and its
// exceptions reach the caller.
TEST(LargeStackRunner, RunsOnOneLargeStackThreadAndRethrows) {
    std::thread::id first, second;
    size_t stack = 0;
    runWithLargeStack([&] {
        first = std::this_thread::get_id();
        stack = stackSizeOfThisThread();
    });
    runWithLargeStack([&] { second = std::this_thread::get_id(); });
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_EQ(first, second);
    // 64 << 20 is 67108864 bytes, or 64 MiB.
    EXPECT_GE(stack, size_t{64} << 20);
    EXPECT_THROW(runWithLargeStack([] { throw std::runtime_error("inside"); }), std::runtime_error);

    // Work given from inside the thread runs there instead of waiting for itself.
    bool nestedRan = false;
    runWithLargeStack([&] { runWithLargeStack([&] { nestedRan = true; }); });
    EXPECT_TRUE(nestedRan);
}

TEST(LargeStackRunner, CallersOnManyThreadsEachGetTheirWorkDone) {
    std::atomic<int> running{0}, overlaps{0}, done{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([&] {
            for (int j = 0; j < 50; ++j)
                runWithLargeStack([&] {
                    // fetch_add returns the count before it, so anything but 0 means another
                    // caller's work is still running.
                    if (running.fetch_add(1) != 0)
                        ++overlaps;
                    ++done;
                    running.fetch_sub(1);
                });
        });
    for (std::thread& caller : callers)
        caller.join();
    // 8 callers times 50 pieces of work.
    EXPECT_EQ(done.load(), 400);
    EXPECT_EQ(overlaps.load(), 0);
}
