/*
 * Checks that timers hand their blocks to a dispatch queue in deadline order and at the right
 * moment. With the manual clock nothing moves by itself: a test advances the clock, calls fireDue
 * to pass the due blocks to the main queue, then drains that queue to run them. The last test uses
 * the steady clock and lets the scheduler's own thread do the firing.
 */
#include "platform/DispatchTimers.h"
#include "platform/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using korvane::platform::DispatchQueue;
using korvane::platform::DispatchTimers;

class DispatchTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvane::platform::resetMainQueueForTests();
        main = korvane::platform::mainQueue();
    }
    void TearDown() override { korvane::platform::resetMainQueueForTests(); }

    KbManualClock clock;
    DispatchTimers timers{clock};
    std::shared_ptr<DispatchQueue> main;
};

TEST_F(DispatchTimersTest, FireInVirtualTimeOrderOnlyOnceDue) {
    std::vector<int> fired;
    // Set out of order; two share a deadline and keep the order they were set in.
    timers.after(0.3, main, [&] { fired.push_back(3); });
    timers.after(0.1, main, [&] { fired.push_back(1); });
    timers.after(0.2, main, [&] { fired.push_back(21); });
    timers.after(0.2, main, [&] { fired.push_back(22); });
    // at takes an absolute time in nanoseconds. The clock still stands at 0, so this is the same
    // deadline as after(0.2), and 23 must follow 21 and 22.
    timers.at(200000000, main, [&] { fired.push_back(23); });
    // A negative delay is due at once, so the first fireDue returns 1 before the clock has moved.
    timers.after(-5, main, [&] { fired.push_back(0); });

    EXPECT_EQ(timers.fireDue(), 1u);
    main->drain();
    EXPECT_EQ(fired, (std::vector<int>{0}));

    clock.advanceSeconds(0.15);
    timers.fireDue();
    main->drain();
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));

    clock.advanceSeconds(1);
    EXPECT_EQ(timers.fireDue(), 4u);
    main->drain();
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 21, 22, 23, 3}));
    EXPECT_EQ(timers.waitingCount(), 0u);
}

TEST_F(DispatchTimersTest, CancelledTimersAndReleasedQueuesDropTheBlock) {
    int fired = 0;
    const auto id = timers.after(1, main, [&] { ++fired; });
    auto gone = DispatchQueue::createDrainedByHost("gone");
    timers.after(1, gone, [&] { ++fired; });
    // The timer does not keep its queue alive, so its block is dropped when it comes due.
    gone.reset();
    EXPECT_TRUE(timers.cancel(id));
    EXPECT_FALSE(timers.cancel(id));
    EXPECT_EQ(timers.after(1, main, nullptr), 0u);
    clock.advanceSeconds(2);
    timers.fireDue();
    main->drain();
    EXPECT_EQ(fired, 0);
}

TEST_F(DispatchTimersTest, ABlockCanSetTheNextTimerFromTheTimeItRan) {
    std::vector<long long> firedAt;
    std::function<void()> tick = [&] {
        firedAt.push_back(clock.nanoseconds());
        if (firedAt.size() < 3)
            timers.after(0.5, main, tick);
    };
    timers.after(0.5, main, tick);
    // Three ticks need three steps; the fourth shows that no further timer was set.
    for (int step = 0; step < 4; ++step) {
        clock.advanceSeconds(0.5);
        timers.fireDue();
        main->drain();
    }
    EXPECT_EQ(firedAt, (std::vector<long long>{500000000, 1000000000, 1500000000}));
}

TEST(DispatchTimersRealTime, OwnThreadFiresOnTheSteadyClock) {
    const auto queue = DispatchQueue::createSerial("timers");
    std::atomic<int> fired{0};
    {
        DispatchTimers timers(kbSteadyClock(), DispatchTimers::Firing::byOwnThread);
        timers.after(0.001, queue, [&] { ++fired; });
        timers.after(0, queue, [&] { ++fired; });
        // A count of 0 says the blocks have left the scheduler, not that they have run, so fired
        // is read only after shutdown.
        while (timers.waitingCount() > 0)
            std::this_thread::yield();
        // Not yet due when the scheduler goes: never fires.
        timers.after(60, queue, [&] { ++fired; });
    }
    queue->shutdown();
    EXPECT_EQ(fired.load(), 2);
}

} // namespace
