/*
 * Drives the focus state machine through its exported functions and compares each answer with a
 * timetable. Most tests use a fixture whose manual clock moves only when expect() advances it, so
 * waits of several seconds take no real time. make() creates the machine, expect() polls it at
 * given times, and taps, range changes and resets are placed between the expect() calls. The last
 * test creates its machine through the exported constructor instead and follows the reference
 * count.
 */
#include "korvane/kv_focus_state_machine.h"

#include "base/KbContinuousDelayedFocusStrategy.h"
#include "base/KbNoFocusStrategy.h"
#include "capi/KvFocusStateMachineImpl.h"
#include "capi/KvHandles.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

KvCameraCapabilities capabilities(int32_t focusModes, bool initialFocus = false, int32_t automaticRange = 1,
                                  int32_t tapRange = 2) {
    // The values after the modes are the range for automatic focus, the range for taps and the
    // refocus interval in seconds.
    return {1, initialFocus ? 1 : 0, focusModes, automaticRange, tapRange, 1.5f};
}

// One expected update after the clock reached `at` seconds.
struct Update {
    // Seconds since the start of the test, not since the previous update; they must not decrease,
    // even from one expect() call to the next.
    double at;
    int32_t action;
    int32_t range = KV_FOCUS_RANGE_UNRESTRICTED;
    KvRectangleF area = {0, 0, 0, 0};
};

// A quarter-size square around the middle: 0.5 - 0.25 / 2 = 0.375. These fractions are exact in
// binary, so areas can be compared with EXPECT_EQ.
constexpr KvRectangleF kCentre{0.375f, 0.375f, 0.25f, 0.25f};

// A machine on a clock the test moves, driven through the exported functions.
class FocusStateMachine : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so clock_ still exists when the machine goes. In a
    // test without make() the handle is null, which the release accepts.
    void TearDown() override { kv_focus_state_machine_release(machine_); }

    void make(const KvCameraCapabilities& caps) {
        impl_ = new KvFocusStateMachineImpl(caps, clock_);
        // Takes the reference that the release in TearDown() gives back; impl_ is only a second
        // view of the same object.
        impl_->retain();
        machine_ = kvHandle<KvOpaqueFocusStateMachine>(impl_);
    }

    void expect(std::initializer_list<Update> updates) {
        for (const Update& u : updates) {
            // Only the difference is added: going from 1 to 1.5 advances the clock by 0.5.
            clock_.advanceSeconds(u.at - now_);
            now_ = u.at;
            const KvFocusRequest request = kv_focus_state_machine_update(machine_);
            EXPECT_EQ(request.action, u.action) << "at " << u.at;
            EXPECT_EQ(request.range, u.range) << "at " << u.at;
            EXPECT_EQ(request.area.x, u.area.x) << "at " << u.at;
            EXPECT_EQ(request.area.y, u.area.y) << "at " << u.at;
            EXPECT_EQ(request.area.width, u.area.width) << "at " << u.at;
            EXPECT_EQ(request.area.height, u.area.height) << "at " << u.at;
        }
    }

    KbManualClock clock_;
    double now_ = 0;
    KvFocusStateMachineImpl* impl_ = nullptr;
    KvOpaqueFocusStateMachine* machine_ = nullptr;
};

}  // namespace

TEST_F(FocusStateMachine, CapabilitiesBecomeTheStrategysSettings) {
    struct Case { int32_t focusModes; int32_t bits; };
    // The mode bits map separately, 0x2 to 6 and 0x4 to 8, so 0x6 gives 14; the unknown bit 0x8
    // adds nothing.
    for (const Case c : {Case{0, 0}, {0x2, 6}, {0x4, 8}, {0x6, 14}, {0x8, 0}}) {
        const KvFocusStateMachineImpl machine(capabilities(c.focusModes, true), clock_);
        EXPECT_EQ(machine.strategy().settings().focusModeBits, c.bits) << c.focusModes;
        EXPECT_TRUE(machine.strategy().settings().pointOfInterestSupported);
        EXPECT_TRUE(machine.strategy().settings().startWithCentreFocus);
        const bool timed = dynamic_cast<KbContinuousDelayedFocusStrategy*>(&machine.strategy()) != nullptr;
        EXPECT_EQ(timed, c.bits != 0) << c.focusModes;
    }
}

TEST_F(FocusStateMachine, WithoutFocusModesNothingIsEverAsked) {
    make(capabilities(0, true));
    kv_focus_state_machine_manual_focus_at_point(machine_, {0.5f, 0.5f});
    expect({{0, 0}, {3, 0}});
    kv_focus_state_machine_reset(machine_);
    expect({{10, 0}});
}

TEST_F(FocusStateMachine, ContinuousCameraAsksOnceThenATapWinsForFiveSeconds) {
    make(capabilities(0x2));
    expect({{0, 2, 1}, {1, 0}});
    kv_focus_state_machine_manual_focus_at_point(machine_, {0.5f, 0.5f});
    // The tap came at 1 s, so its five seconds end at 6 s. Counted from its delivery at 1.5 s they
    // would end at 6.5 s, and the update at 6.1 s would still be idle.
    expect({{1.5, 1, 2, kCentre}, {5.9, 0}, {6.1, 2, 1}, {7, 0}});
}

TEST_F(FocusStateMachine, InitialFocusWaitsTwoSecondsBeforeContinuousFocus) {
    make(capabilities(0x6, true, 2, 1));
    // The initial focus takes the automatic range, 2, and not the tap range, 1.
    expect({{0, 1, 2, kCentre}, {1.9, 0}, {2.1, 2, 2}, {2.2, 0}});
}

TEST_F(FocusStateMachine, SingleFocusCameraRefocusesAfterTheInterval) {
    make(capabilities(0x4));
    // The first repeat comes after two seconds, the next one after the 1.5 s interval: 2.1 + 1.5 =
    // 3.6, between the updates at 3.5 and 3.7.
    expect({{0, 1, 1, kCentre}, {1.9, 0}, {2.1, 1, 1, kCentre}, {3.5, 0}, {3.7, 1, 1, kCentre}});
}

TEST_F(FocusStateMachine, RangesThreeAndUnknownCountAsUnrestricted) {
    for (const int32_t range : {3, 4, 7, 0}) {
        make(capabilities(0x2, false, range, range));
        const KvFocusRequest request = kv_focus_state_machine_update(machine_);
        EXPECT_EQ(request.action, 2);
        EXPECT_EQ(request.range, KV_FOCUS_RANGE_UNRESTRICTED) << range;
        kv_focus_state_machine_release(machine_);
        // Cleared so that TearDown() does not release the last machine a second time.
        machine_ = nullptr;
    }
}

TEST_F(FocusStateMachine, ChangingARangeStartsTheSequenceAgainKeepingItDoesNot) {
    make(capabilities(0x2));
    expect({{0, 2, 1}, {0.1, 0}});
    KbIFocusStrategy* const before = &impl_->strategy();
    // These are the ranges the machine already has, so the strategy object stays and nothing is
    // asked again at 0.2 s.
    kv_focus_state_machine_set_focus_range(machine_, 1, 2);
    EXPECT_EQ(&impl_->strategy(), before);
    expect({{0.2, 0}});
    kv_focus_state_machine_set_focus_range(machine_, 2, 2);
    EXPECT_NE(&impl_->strategy(), before);
    EXPECT_EQ(impl_->capabilities().automatic_focus_range, 2);
    expect({{0.3, 2, 2}, {0.4, 0}});
    kv_focus_state_machine_set_focus_range(nullptr, 1, 1);
}

TEST_F(FocusStateMachine, ResetForgetsAPendingTap) {
    make(capabilities(0x2));
    expect({{0, 2, 1}});
    kv_focus_state_machine_manual_focus_at_point(machine_, {0.9f, 0.9f});
    kv_focus_state_machine_reset(machine_);
    // A surviving tap would show here as action 1 with range 2.
    expect({{0.1, 2, 1}, {0.2, 0}});
}

TEST(FocusStateMachineInterface, CountsReferences) {
    KvOpaqueFocusStateMachine* machine = kv_focus_state_machine_new(capabilities(0x2));
    ASSERT_NE(machine, nullptr);
    const KvFocusStateMachineImpl* impl = kvObject(machine);
    EXPECT_EQ(impl->referenceCount(), 1);
    kv_focus_state_machine_retain(machine);
    EXPECT_EQ(impl->referenceCount(), 2);
    EXPECT_EQ(kv_focus_state_machine_update(machine).action, KV_FOCUS_ACTION_CONTINUOUS);
    kv_focus_state_machine_release(machine);
    kv_focus_state_machine_release(machine);
    kv_focus_state_machine_release(nullptr);
}
