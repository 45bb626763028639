/*
 * Checks the two ways of passing on changes: a property that calls its observers with each value
 * set, and a notification centre that matches posts by name and sender. Observers run at once on
 * the thread that sets or posts, unless a notification observer names a queue, which must then be
 * drained. Observers may change the list they are on while being called, so several tests do just
 * that, and the last one resets the default centre under another thread.
 */
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/ObservableProperty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using korvane::platform::DispatchQueue;
using korvane::platform::Notification;
using korvane::platform::NotificationCenter;
using korvane::platform::ObservableProperty;

TEST(ObservableProperty, ObserversGetTheInitialValueThenEachNewOneOnTheSettingThread) {
    ObservableProperty<std::string> focus("idle");
    std::vector<std::string> seen;
    std::vector<std::thread::id> threads;
    const auto id = focus.observe([&](const std::string& value) {
        seen.push_back(value);
        threads.push_back(std::this_thread::get_id());
    });
    std::vector<std::string> laterOnly;
    // The false leaves out the call with the initial value, so this observer never hears "idle".
    focus.observe([&](const std::string& value) { laterOnly.push_back(value); }, false);

    std::thread setter([&] { focus.set("focusing"); });
    // The id has to be read before join, after which the thread object no longer has it.
    const auto setterId = setter.get_id();
    setter.join();
    // Setting an equal value still calls the observers, which is why "focusing" is expected twice.
    focus.set("focusing");
    EXPECT_TRUE(focus.stopObserving(id));
    EXPECT_FALSE(focus.stopObserving(id));
    focus.set("locked");

    EXPECT_EQ(seen, (std::vector<std::string>{"idle", "focusing", "focusing"}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{std::this_thread::get_id(), setterId, std::this_thread::get_id()}));
    EXPECT_EQ(laterOnly, (std::vector<std::string>{"focusing", "focusing", "locked"}));
    EXPECT_EQ(focus.get(), "locked");
    EXPECT_EQ(focus.observe(nullptr), 0u);
}

TEST(ObservableProperty, AnObserverMaySetAndStopObservingFromItsCall) {
    ObservableProperty<int> zoom(1);
    std::vector<int> seen;
    // Declared before observe so that the observer can capture it. It is filled in only when
    // observe returns, which is soon enough because no initial call is made.
    ObservableProperty<int>::ObservationId id = 0;
    id = zoom.observe(
        [&](const int& value) {
            seen.push_back(value);
            if (value > 4) {
                zoom.stopObserving(id);
                return;
            }
            zoom.set(value * 2);
        },
        false);
    // Each call sets the next value from inside the last: 2 sets 4, 4 sets 8, and 8 is above 4, so
    // the observer stops itself. The 9 is then stored but not heard.
    zoom.set(2);
    zoom.set(9);
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 8}));
    EXPECT_EQ(zoom.get(), 9);
}

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { korvane::platform::resetMainQueueForTests(); }
    void TearDown() override { korvane::platform::resetMainQueueForTests(); }

    NotificationCenter center;
};

TEST_F(NotificationCenterTest, DeliversByNameAndSender) {
    // Both hold the same value on purpose: senders are told apart by address, not by content.
    const int session = 0;
    const int otherSession = 0;
    std::vector<std::string> heard;
    center.addObserver("started", [&](const Notification& n) { heard.push_back("any:" + n.userInfo["preset"].asString()); });
    // Hears only posts from session, while the observer above, which names no sender, hears both.
    center.addObserver("started", [&](const Notification&) { heard.push_back("session"); }, &session);
    const auto stopped = center.addObserver("stopped", [&](const Notification&) { heard.push_back("stopped"); });

    Json::Value info;
    info["preset"] = "hd";
    center.post({"started", &session, info});
    center.post({"started", &otherSession, info});
    EXPECT_TRUE(center.removeObserver(stopped));
    center.post({"stopped", &session, {}});
    center.post({"unheard", nullptr, {}});

    EXPECT_EQ(heard, (std::vector<std::string>{"any:hd", "session", "any:hd"}));
    EXPECT_EQ(center.addObserver("", [](const Notification&) {}), 0u);
    // An id of 0 stands for no observer, so a null handler is turned down here and not when a post
    // arrives.
    EXPECT_EQ(center.addObserver("x", nullptr), 0u);
}

TEST_F(NotificationCenterTest, QueuedObserversHearOnTheirQueueAndNotAtAllOnceItIsGone) {
    const auto main = korvane::platform::mainQueue();
    auto gone = DispatchQueue::createDrainedByHost("gone");
    std::vector<std::string> heard;
    center.addObserver("tick", [&](const Notification&) {
        EXPECT_TRUE(main->isCurrent());
        heard.push_back("main");
    }, nullptr, main);
    center.addObserver("tick", [&](const Notification&) { heard.push_back("gone"); }, nullptr, gone);
    // The centre must not keep the queue alive; with its last owner gone the observer is passed
    // over.
    gone.reset();

    center.post({"tick", nullptr, {}});
    // The post has only queued the call; it runs in the drain below.
    EXPECT_TRUE(heard.empty());
    main->drain();
    EXPECT_EQ(heard, (std::vector<std::string>{"main"}));
}

TEST_F(NotificationCenterTest, AnObserverMayPostAndRemoveItselfWhileBeingCalled) {
    std::vector<std::string> heard;
    NotificationCenter::ObserverId first = 0;
    first = center.addObserver("a", [&](const Notification&) {
        heard.push_back("a");
        center.removeObserver(first);
        center.post({"b", nullptr, {}});
    });
    center.addObserver("b", [&](const Notification&) { heard.push_back("b"); });
    // The handler for a removes itself and posts b, which is delivered before this call returns.
    // The second post of a then finds no observer.
    center.post({"a", nullptr, {}});
    center.post({"a", nullptr, {}});
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
}

TEST(NotificationCenterDefault, ResetForgetsEveryObserver) {
    int heard = 0;
    NotificationCenter::defaultCenter().addObserver("x", [&](const Notification&) { ++heard; });
    NotificationCenter::resetDefaultForTests();
    NotificationCenter::defaultCenter().post({"x", nullptr, {}});
    EXPECT_EQ(heard, 0);
}

// An earlier test's picker may still be removing its observers on one of its queues
// while the next test resets the centre; and a handler may hold what removes observers.
TEST(NotificationCenterDefault, ResetLeavesTheCentreUsableByOtherThreadsAndByWhatHandlersHold) {
    // Calls back into the default centre as it is destroyed. When a reset releases the handler
    // that holds it, a centre still holding a plain lock at that point would deadlock.
    struct RemovesOnRelease {
        NotificationCenter::ObserverId id = 0;
        ~RemovesOnRelease() { NotificationCenter::defaultCenter().removeObserver(id); }
    };
    std::atomic<bool> done{false};
    std::thread user([&] {
        while (!done) {
            // The reference may be taken just before a reset on the main thread and used after it,
            // so the centre behind it must stay alive and usable.
            NotificationCenter& center = NotificationCenter::defaultCenter();
            center.removeObserver(center.addObserver("x", [](const Notification&) {}));
        }
    });
    for (int i = 0; i < 200; ++i) {
        auto held = std::make_shared<RemovesOnRelease>();
        held->id = NotificationCenter::defaultCenter().addObserver("y", [held](const Notification&) {});
        // Leaves the handler's copy as the last owner, so the destructor runs when the centre lets
        // go of the handler.
        held.reset();
        NotificationCenter::resetDefaultForTests();
    }
    // Must come before join, as the thread loops until it sees the flag.
    done = true;
    user.join();
}

} // namespace
