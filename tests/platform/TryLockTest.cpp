/*
 * Checks that a try on a held lock fails at once and that the scope's end frees it, first with one
 * holder, then with two threads competing.
 */
#include "platform/TryLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using korvane::platform::TryLock;
using korvane::platform::TryLockScope;

TEST(TryLock, ABusyLockIsRefusedAtOnceAndFreedWhenTheScopeEnds) {
    TryLock lock;
    {
        TryLockScope holder(lock);
        ASSERT_TRUE(holder.owns());
        // Another thread is refused without waiting; the holder keeps the lock.
        bool otherOwned = true;
        // The temporary scope lives until the whole assignment is done, and join comes before the
        // result is read.
        std::thread([&] { otherOwned = TryLockScope(lock).owns(); }).join();
        EXPECT_FALSE(otherOwned);
    }
    TryLockScope after(lock);
    EXPECT_TRUE(after.owns());
}

TEST(TryLock, ContendedTriesNeverLoseAnUpdate) {
    TryLock lock;
    int guarded = 0;
    std::atomic<int> taken{0};
    auto hammer = [&] {
        for (int i = 0; i < 2000; ++i) {
            TryLockScope scope(lock);
            if (!scope.owns())
                continue;
            ++guarded;
            ++taken;
        }
    };
    std::thread a(hammer), b(hammer);
    a.join();
    b.join();
    // A plain int guarded by the lock matches the atomic count only if owners exclude each other.
    EXPECT_EQ(guarded, taken.load());
    EXPECT_GT(taken.load(), 0);
}

} // namespace
