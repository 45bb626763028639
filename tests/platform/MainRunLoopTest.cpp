/*
 * Checks the process-wide services of the platform layer: timers and animations on the main run
 * loop, the main thread test, and the notifications sent on application state changes. Run loop
 * tests advance a manual clock and call runUntilIdle to run what has come due. Since the state is
 * shared, tests that change it put it back when they end.
 */
#include "platform/Application.h"
#include "platform/MainQueue.h"
#include "platform/MainRunLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/View.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace korvane::platform;

class MainRunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { MainRunLoop::resetForTests(clock); }
    // Puts the steady clock back while the fixture's clock still exists, so the run loop is not
    // left with a clock that is about to be destroyed.
    void TearDown() override { MainRunLoop::resetForTests(kbSteadyClock()); }
    KbManualClock clock;
};

TEST_F(MainRunLoopTest, TimersAndAnimationsRunOnTheMainQueueInVirtualTime) {
    std::vector<std::string> fired;
    const auto repeating = MainTimer::scheduled(0.5, true, [&] { fired.push_back("tick"); });
    // The returned timer is not kept, and it must fire all the same.
    MainTimer::scheduled(0.75, false, [&] { fired.push_back("once"); });
    const auto view = View::create();
    animateViews(0.3, [&] { view->setAlpha(0); }, [&](bool finished) { fired.push_back(finished ? "faded" : "cut"); });
    EXPECT_EQ(view->alpha(), 0) << "the final value is set at once";

    // At 0.5 the fade (0.3) and the first tick are due, at 1.0 the single timer (0.75) and the
    // second tick, at 1.5 the third tick. Within a step the earlier deadline runs first.
    for (int step = 0; step < 3; ++step) {
        clock.advanceSeconds(0.5);
        MainRunLoop::runUntilIdle();
    }
    repeating->invalidate();
    EXPECT_FALSE(repeating->isValid());
    // Ten more ticks would fall in these 5 seconds if the timer were still live.
    clock.advanceSeconds(5);
    MainRunLoop::runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"faded", "tick", "once", "tick", "tick"}));
}

TEST(MainQueue, TheMainThreadIsTheProcesssFirst) {
    EXPECT_TRUE(isMainThread());
    // Starts as true so that the false checked below can only come from the other thread.
    bool elsewhere = true;
    std::thread([&] { elsewhere = isMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST(Application, StateChangesPostWhatThePlatformPosts) {
    NotificationCenter::resetDefaultForTests();
    Application::resetForTests();
    std::vector<std::string> posted;
    for (const char* name : {applicationDidBecomeActiveNotification, applicationWillResignActiveNotification,
                             applicationDidEnterBackgroundNotification, applicationWillEnterForegroundNotification,
                             applicationWillTerminateNotification, deviceOrientationDidChangeNotification})
        NotificationCenter::defaultCenter().addObserver(
            name, [&](const Notification& n) { posted.push_back(n.name); }, Application::applicationSender());
    Application::setStateForTests(ApplicationState::background);
    Application::setStateForTests(ApplicationState::active);
    // Setting the state it already has posts nothing.
    Application::setStateForTests(ApplicationState::active);
    Application::terminateForTests();
    Application::setDeviceOrientationForTests(DeviceOrientation::landscapeLeft);
    EXPECT_EQ(posted, (std::vector<std::string>{applicationWillResignActiveNotification,
                                                applicationDidEnterBackgroundNotification,
                                                applicationWillEnterForegroundNotification,
                                                applicationDidBecomeActiveNotification,
                                                applicationWillTerminateNotification,
                                                deviceOrientationDidChangeNotification}));
    // The interface turns against the device, so landscapeLeft of one is landscapeRight of the
    // other.
    EXPECT_EQ(Application::statusBarOrientation(), InterfaceOrientation::landscapeRight);
    Application::setDeviceForTests({1024, 768}, 2, std::nullopt);
    EXPECT_FALSE(Application::userInterfaceIdiom());
    Application::resetForTests();
    EXPECT_EQ(Application::userInterfaceIdiom(), UserInterfaceIdiom::phone);
    // The observers hold a reference to posted, so they must be gone before it goes out of scope.
    NotificationCenter::resetDefaultForTests();
}

} // namespace
