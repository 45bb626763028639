/*
 * Runs the focus strategies against a hand-moved clock and checks which request they give at which
 * moment. A test makes a strategy through the fixture and plays a list of steps; each step moves
 * the clock, may tap, and then takes one request. In the steps, action 0 goes with no request, 1
 * with focusing on an area and 2 with continuous focus. The requests' area arithmetic and the
 * dummy camera are tested without a clock.
 */
#include "base/KbContinuousDelayedFocusStrategy.h"
#include "base/KbCreateFocusStrategy.h"
#include "base/KbDummyCamera.h"
#include "base/KbNoFocusStrategy.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>

namespace {

constexpr int32_t kNear = KbFocusRequest::Near;
constexpr int32_t kFar = KbFocusRequest::Far;
constexpr int32_t kUnrestricted = KbFocusRequest::Unrestricted;

// One step of a timeline: move the clock, maybe tap, then expect the next request.
struct Step {
    double at;  // seconds since the strategy was made
    int32_t action;
    // Not compared when no action is expected: play then demands the unrestricted range.
    int32_t range = kNear;
    KbRectangle<float> area = {};
    std::optional<KbVector2<float>> tapBefore = std::nullopt;
};

// A quarter of the frame each way, given by its corner: 0.375 + 0.25 / 2 = 0.5 puts its middle in
// the frame's middle.
constexpr KbRectangle<float> kCentre{0.375f, 0.375f, 0.25f, 0.25f};

class FocusTimeline : public ::testing::Test {
protected:
    // The strategy works from the fixture's clock, so time stands still for it until play moves
    // that clock.
    std::shared_ptr<KbIFocusStrategy> make(int32_t modeBits, bool startWithCentreFocus, float refocusInterval = 1.5f) {
        KbFocusSettings settings;
        settings.focusModeBits = modeBits;
        settings.startWithCentreFocus = startWithCentreFocus;
        return kbCreateFocusStrategy(settings, kNear, kFar, refocusInterval, clock_);
    }

    void play(KbIFocusStrategy& strategy, std::initializer_list<Step> steps) {
        // Time counts from 0 again in each call, so a second play adds its first step's time to
        // wherever the clock already stands: after a play ending at 3, a first step at 3 moves the
        // clock on to 6. Steps must be in rising order of time.
        double now = 0.0;
        for (const Step& step : steps) {
            clock_.advanceSeconds(step.at - now);
            now = step.at;
            // The tap comes after the clock has moved and before the request, so it carries the
            // time of its own step.
            if (step.tapBefore)
                strategy.focusAt(step.tapBefore->x, step.tapBefore->y);
            const KbFocusRequest request = strategy.nextRequest();
            EXPECT_EQ(request.kind, 16) << "at " << step.at;
            EXPECT_EQ(request.action, step.action) << "at " << step.at;
            EXPECT_EQ(request.focusRange, step.action == KbFocusRequest::None ? kUnrestricted : step.range)
                << "at " << step.at;
            EXPECT_EQ(request.area, step.area) << "at " << step.at;
        }
    }

    KbManualClock clock_;
};

}  // namespace

// The area's corner is the point less 0.125, clamped to 0 to 1, while the size stays 0.25. Thus
// (0.95, 0.1) gives 0.825 and 0, and (0, 1) gives a top of 0.875, whose area reaches past the
// frame to 1.125.
TEST(FocusRequest, PointAreasKeepTheirCornerInsideTheFrame) {
    struct Case { KbVector2<float> point; KbRectangle<float> area; };
    for (const Case& c : {Case{{0.5f, 0.5f}, kCentre},
                          {{0.95f, 0.1f}, {0.95f - 0.125f, 0.0f, 0.25f, 0.25f}},
                          {{1.5f, -3.0f}, {1.0f, 0.0f, 0.25f, 0.25f}},
                          {{0.0f, 1.0f}, {0.0f, 0.875f, 0.25f, 0.25f}}}) {
        const KbFocusRequest request = KbFocusRequest::focusAtPoint(kFar, c.point);
        EXPECT_EQ(request.action, KbFocusRequest::FocusOnArea);
        EXPECT_EQ(request.focusRange, kFar);
        EXPECT_EQ(request.area, c.area) << c.point.x << ", " << c.point.y;
    }
    // An area given outright is kept as it is, even outside the frame.
    EXPECT_EQ(KbFocusRequest::focusOnArea(kNear, {2, 3, 4, 5}).area, (KbRectangle<float>{2, 3, 4, 5}));
    const KbFocusRequest none = KbFocusRequest::none();
    EXPECT_EQ(none.action, KbFocusRequest::None);
    EXPECT_EQ(none.focusRange, kUnrestricted);
    EXPECT_EQ(KbFocusRequest::continuous(kFar).focusRange, kFar);
}

// Neither the centre focus asked for, nor a tap, nor a reset brings out a request. The interval is
// 0 although make passes 1.5.
TEST_F(FocusTimeline, ACameraThatCannotFocusIsNeverAsked) {
    const auto strategy = make(0, true);
    EXPECT_NE(dynamic_cast<KbNoFocusStrategy*>(strategy.get()), nullptr);
    EXPECT_EQ(strategy->refocusInterval(), 0.0f);
    play(*strategy, {{0, 0}, {0, 0, kNear, {}, KbVector2<float>{0.5f, 0.5f}}, {10, 0}});
    strategy->reset();
    play(*strategy, {{11, 0}});
}

// The continuous request is given once; afterwards the camera is left alone, even a minute later.
TEST_F(FocusTimeline, ContinuousCameraSwitchesToContinuousAtOnce) {
    const auto strategy = make(0x6, false);
    EXPECT_NE(dynamic_cast<KbContinuousDelayedFocusStrategy*>(strategy.get()), nullptr);
    play(*strategy, {{0, 2}, {0, 0}, {1, 0}, {60, 0}});
}

TEST_F(FocusTimeline, CentreFocusFirstThenContinuousTwoSecondsLater) {
    const auto strategy = make(0x6, true);
    play(*strategy, {{0, 1, kNear, kCentre}, {0.5, 0}, {1.99, 0}, {2.01, 2}, {2.5, 0}, {30, 0}});
}

// The tap at 1 holds until 6, so 5.9 is still silent and 6.1 returns to continuous. It is answered
// once: a second request at the same moment gives nothing.
TEST_F(FocusTimeline, ATapOwnsTheFocusForFiveSecondsThenContinuousReturns) {
    const auto strategy = make(0x6, false);
    const KbRectangle<float> tapArea{0.95f - 0.125f, 0.0f, 0.25f, 0.25f};
    play(*strategy, {{0, 2},
                     {1, 1, kFar, tapArea, KbVector2<float>{0.95f, 0.1f}},
                     {1, 0},
                     {5.9, 0},
                     {6.1, 2},
                     {7, 0}});
}

// The first tap's window would end at 6, but the tap at 4 moves the end to 9, between the steps at
// 8.9 and 9.1.
TEST_F(FocusTimeline, ALaterTapRestartsTheWindow) {
    const auto strategy = make(0x6, false);
    play(*strategy, {{0, 2},
                     {1, 1, kFar, kCentre, KbVector2<float>{0.5f, 0.5f}},
                     {4, 1, kFar, kCentre, KbVector2<float>{0.5f, 0.5f}},
                     {8.9, 0},
                     {9.1, 2}});
}

// The tap is kept, not lost: the next request delivers it without a new tap.
TEST_F(FocusTimeline, ATapBeforeTheFirstRequestWaitsForTheCentreFocus) {
    const auto strategy = make(0x8, false);
    play(*strategy, {{0, 1, kNear, kCentre, KbVector2<float>{0.2f, 0.2f}},
                     {0.1, 1, kFar, {0.2f - 0.125f, 0.2f - 0.125f, 0.25f, 0.25f}}});
}

// The first refocus waits two seconds, not the interval; after that 1.5 seconds count from the
// latest request. From 2.01 the next is due at 3.51, and from 3.6 at 5.1.
TEST_F(FocusTimeline, SingleFocusCameraRefocusesAtTheCentreAfterTheInterval) {
    const auto strategy = make(0x8, false, 1.5f);
    play(*strategy, {{0, 1, kNear, kCentre},
                     {1.99, 0},
                     {2.01, 1, kNear, kCentre},
                     {3.5, 0},
                     {3.6, 1, kNear, kCentre},
                     {4.0, 0},
                     {5.2, 1, kNear, kCentre}});
}

// The tap at 2.5 holds until 7.5 and silences the refocusing that the interval would otherwise
// bring from 4 on.
TEST_F(FocusTimeline, SingleFocusTapsTakePrecedenceForFiveSeconds) {
    const auto strategy = make(0x8, false, 1.5f);
    const KbRectangle<float> tapArea{0.3f - 0.125f, 0.8f - 0.125f, 0.25f, 0.25f};
    play(*strategy, {{0, 1, kNear, kCentre},
                     {2.01, 1, kNear, kCentre},
                     {2.5, 1, kFar, tapArea, KbVector2<float>{0.3f, 0.8f}},
                     {7.4, 0},
                     {7.6, 1, kNear, kCentre}});
}

TEST_F(FocusTimeline, ResetReturnsToTheConstructedState) {
    const auto strategy = make(0x6, true);
    play(*strategy, {{0, 1, kNear, kCentre}, {3, 2}});
    // This tap is still waiting when reset comes and must be dropped with the rest: the next
    // request is the centre focus, followed by continuous two seconds later.
    strategy->focusAt(0.9f, 0.9f);
    strategy->reset();
    play(*strategy, {{3, 1, kNear, kCentre}, {4, 0}, {5, 2}});
}

TEST(DummyCamera, RefusesEverything) {
    // The elements of a braced list are const, so the loop takes a copy of each camera, one per
    // constructor.
    for (KbDummyCamera camera : {KbDummyCamera(4), KbDummyCamera("/dev/video0", 8)}) {
        EXPECT_FALSE(camera.initialize());
        EXPECT_EQ(camera.resolution().width, 0);
        EXPECT_EQ(camera.resolution().height, 0);
        EXPECT_EQ(camera.imageLayout(), KbImageType::None);
        EXPECT_EQ(camera.firstIntegerQuery(), 1);
        EXPECT_EQ(camera.secondIntegerQuery(), 1);
        EXPECT_TRUE(camera.supportedResolutions().empty());
        EXPECT_FALSE(camera.stepwiseResolutions());
        EXPECT_TRUE(camera.supportedFramerates({640, 480}).empty());
        EXPECT_FALSE(camera.stepwiseFramerates({640, 480}));
        EXPECT_FALSE(camera.requestResolution({640, 480}));
        EXPECT_FALSE(camera.setFocusMode(KbICamera::kFocusModeAuto));
        EXPECT_FALSE(camera.setManualAutoFocusDistance(0.5f));
        EXPECT_EQ(camera.getFrame(), nullptr);
        EXPECT_FALSE(camera.startStream());
        EXPECT_FALSE(camera.stopStream());
        EXPECT_FALSE(camera.argumentlessOperation());
        // The camera's own address serves merely as a pointer that is not null.
        EXPECT_FALSE(camera.enqueueFrameData(&camera));
    }
}
