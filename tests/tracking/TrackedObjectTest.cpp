/*
 * Follows a single tracked object outside the tracker, calling predict(), correct() and
 * predictAhead() by hand. The object holds two views of a code: a filter state for each corner,
 * and the integer corners it reports. The tests pin down how a measurement is blended into the
 * reported corners and that looking ahead leaves the filter alone. The last test covers the number
 * conversions at their limits.
 */
#include "FakeTrackable.h"
#include "tracking/KbTrackedObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const KbTrackingModel kModel;

// The default identifier makes the object Tracked from the start; an empty one makes it Pending.
KbTrackedObject objectAt(const KbQuadrilateral<int>& corners, std::string identifier = "E:1") {
    return KbTrackedObject(kModel, corners, {1.0f, 0.0f}, 1, std::move(identifier));
}

} // namespace

TEST(TrackedObject, StartsFromTheTrackablesCorners) {
    const KbTrackedObject object = objectAt(box(10, 20, 100, 50), "");
    const int expected[4][2] = {{10, 20}, {110, 20}, {110, 70}, {10, 70}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(object.cornerState(k)[0], static_cast<float>(expected[k][0]));
        EXPECT_EQ(object.cornerState(k)[1], static_cast<float>(expected[k][1]));
        // Entries 2 to 5 are velocity and acceleration, unknown at first and so zero.
        for (std::size_t i = 2; i < 6; ++i)
            EXPECT_EQ(object.cornerState(k)[i], 0.0f);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(object.cornerCovariance(k)(i, i), 1.0f);
    }
    // The middle of the box: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(object.predictedCentre(), (KbVector2<int>{60, 45}));
    EXPECT_EQ(object.state(), KbTrackedObject::State::Pending);
    EXPECT_EQ(object.counter(), 1u);
    EXPECT_EQ(objectAt(box(0, 0, 1, 1)).state(), KbTrackedObject::State::Tracked);
}

TEST(TrackedObject, BlendsTowardTheMeasurementAndRecentresOnIt) {
    struct Case {
        const char* name;
        KbQuadrilateral<int> stored;
        KbQuadrilateral<int> measured;
        KbQuadrilateral<int> expected;
    };
    // In the first case x blends to 1 and 11, y to 0.5 and 10.5, truncated to 0 and 10. The centre
    // (6, 5) is then moved onto the measured (7, 6), which gives box(2, 1, 10, 10). In the second,
    // 10 and 7 blend to 8.5 and truncate to 8, so the box from -1 to 8 is 9 wide.
    const Case cases[] = {
        {"half way, moved onto the measured centre", box(0, 0, 10, 10), box(2, 1, 10, 10), box(2, 1, 10, 10)},
        // (-3 * 0.5 + 0) = -1.5 truncates to -1, not -2; the recentring then restores the shape's place.
        {"negative coordinates truncate toward zero", box(0, 0, 10, 10), box(-3, -3, 10, 10), box(-2, -2, 9, 9)},
        // The same code seen turned by half a turn: its corners come from the other end.
        {"a half turn is undone before blending",
         box(0, 0, 10, 10),
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}},
         box(0, 0, 10, 10)},
    };
    for (const Case& c : cases) {
        KbTrackedObject object = objectAt(c.stored);
        RecordingCallbacks callbacks;
        // In the half-turn case, blending corner by corner without undoing the turn would pull all
        // four to (5, 5).
        object.correct(code(c.measured, "E:1"), callbacks, 0.04f);
        EXPECT_EQ(object.corners(), c.expected) << c.name;
    }
}

TEST(TrackedObject, TheFirstIdentifierPlacesTheCodeExactlyAsRead) {
    KbTrackedObject object = objectAt(box(0, 0, 10, 10), "");
    RecordingCallbacks callbacks;
    // Still unread, so it is blended: 0 and 4 meet at 2, 10 and 24 at 17. The box is 15 wide
    // instead of 20, and recentring cannot change that.
    object.correct(code(box(4, 4, 20, 20)), callbacks, 0.04f);
    EXPECT_EQ(object.matchesWithoutIdentifier(), 1u);
    EXPECT_NE(object.corners(), box(4, 4, 20, 20));

    object.correct(code(box(4, 4, 20, 20), "E:9"), callbacks, 0.04f);
    EXPECT_EQ(object.corners(), box(4, 4, 20, 20));
    EXPECT_EQ(object.identifier(), "E:9");
    EXPECT_EQ(object.matchesWithoutIdentifier(), 0u);

    // Equal sizes hide the blending: 4 and 8 meet at 6, 24 and 28 at 26, and recentring moves the
    // box by 2 onto the measurement.
    object.correct(code(box(8, 8, 20, 20)), callbacks, 0.04f);
    EXPECT_EQ(object.corners(), box(8, 8, 20, 20)) << "blended, then recentred";
    EXPECT_EQ(object.identifier(), "E:9") << "an empty identifier keeps the stored one";
    EXPECT_EQ(object.matchesWithoutIdentifier(), 1u);
}

TEST(TrackedObject, PredictingAheadMovesOnlyTheReportedCorners) {
    KbTrackedObject object = objectAt(box(0, 0, 10, 10));
    RecordingCallbacks callbacks;
    // Four steps of 10 pixels each teach the filter a speed to the right.
    for (int step = 1; step <= 4; ++step) {
        object.predict(0.1f, 0.1f);
        object.correct(code(box(10 * step, 0, 10, 10), "E:1"), callbacks, 0.1f);
    }
    // The copy never looks ahead and shows what the object would be without it.
    KbTrackedObject twin = object;
    object.predictAhead(0.5f);
    EXPECT_GT(object.corners()[0].x, twin.corners()[0].x) << "the code moves right";
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(object.cornerState(k)[i], twin.cornerState(k)[i]);
    // The next prediction must start from the filter state, not from the corners moved ahead, or
    // the two centres would part.
    object.predict(0.1f, 0.1f);
    twin.predict(0.1f, 0.1f);
    EXPECT_EQ(object.predictedCentre(), twin.predictedCentre());
}

TEST(TrackedObject, ConversionsOfRunawayValuesSaturate) {
    EXPECT_EQ(kbTruncateToInt(-1.9f), -1);
    EXPECT_EQ(kbTruncateToInt(1e20f), INT32_MAX);
    EXPECT_EQ(kbTruncateToInt(-1e20f), INT32_MIN);
    EXPECT_EQ(kbTruncateToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // 1.0 / 0.05 is 20 frames. At 0.5 it would be 2, so the minimum of 10 holds, and an interval
    // of 0 saturates instead of dividing into infinity.
    EXPECT_EQ(kbFrameLimit(10, 1.0f, 0.05f), 20u);
    EXPECT_EQ(kbFrameLimit(10, 1.0f, 0.5f), 10u);
    EXPECT_EQ(kbFrameLimit(10, 1.0f, 0.0f), UINT32_MAX);
}
