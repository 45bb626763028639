/*
 * Covers two small helpers: a set that refers to shared objects without keeping them alive, and
 * log captures that stack, the innermost one taking the lines of all threads.
 */
#include "platform/PlatformLog.h"
#include "platform/WeakSet.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using korvane::platform::LogCapture;
using korvane::platform::platformLog;
using korvane::platform::WeakSet;

TEST(WeakSet, HoldsNoOwnershipAndKeepsEachLiveObjectOnce) {
    WeakSet<int> set;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    EXPECT_TRUE(set.add(first));
    EXPECT_FALSE(set.add(first));
    EXPECT_TRUE(set.add(second));
    EXPECT_FALSE(set.add(nullptr));
    // The test's own pointer is still the only owner after the add.
    EXPECT_EQ(first.use_count(), 1);

    first.reset();
    // The freed object is left out without any call to remove.
    auto members = set.members();
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(*members[0], 2);

    EXPECT_TRUE(set.remove(second.get()));
    EXPECT_FALSE(set.remove(second.get()));
    EXPECT_TRUE(set.members().empty());
}

TEST(PlatformLog, CapturesNestAndTakeLinesFromEveryThread) {
    LogCapture outer;
    platformLog("before");
    {
        LogCapture inner;
        std::thread other([] { platformLog("from a worker"); });
        other.join();
        platformLog("inner");
        // Lines caught by the inner capture never reach the outer one, which takes over again once
        // the inner scope ends.
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"from a worker", "inner"}));
    }
    platformLog("after");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"before", "after"}));
}

} // namespace
