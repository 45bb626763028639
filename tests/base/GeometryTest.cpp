/*
 * Pins down the arithmetic of angles, normalized rectangles and four-cornered polygons with
 * hand-computed values. Angles are built from degrees or radians and compared after truncation to
 * whole degrees, rectangles are clamped in place, and quadrilaterals are probed with points
 * inside, outside and on their border. The tests share no state, so they can run in any order.
 */
#include "base/KbAngle.h"
#include "base/KbQuadrilateral.h"
#include "base/KbRectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(Angle, ConstructsBothUnitsFromEitherSide) {
    const KbAngle halfTurn(3.1415927f, KbAngle::kRadians);
    EXPECT_EQ(halfTurn.degrees(), 180);
    // The fraction is lost on construction, so radians() gives back 45 degrees, not 45.7.
    const KbAngle truncated(45.7f, KbAngle::kDegrees);
    EXPECT_EQ(truncated.degrees(), 45);
    EXPECT_FLOAT_EQ(truncated.radians(), 45.0f / 180.0f * 3.1415927f);
    const KbAngle small(-0.5f, KbAngle::kDegrees);
    EXPECT_EQ(small.degrees(), 0);
    EXPECT_EQ(small.radians(), 0.0f);
    EXPECT_FLOAT_EQ(KbAngle(90).radians(), 3.1415927f / 2);
    // Without a unit a float counts as radians, while the int in KbAngle(90) counts as degrees: -1
    // radian is -57.3 degrees, cut to -57.
    EXPECT_EQ(KbAngle(-1.0f).degrees(), -57);  // toward zero
}

TEST(Angle, ComparesWholeDegreesOnly) {
    EXPECT_EQ(KbAngle(0.9f, KbAngle::kDegrees), KbAngle(0));
    EXPECT_TRUE(KbAngle(0) < KbAngle(1.0f, KbAngle::kDegrees));
    EXPECT_NE(KbAngle(0.0175f), KbAngle(0.0f));  // 1.0027 degrees
}

TEST(Angle, NonFiniteRadiansGiveDefinedDegrees) {
    // Converting a NaN or an out-of-range float to int is undefined in C++, so these inputs need
    // fixed results: 0 for NaN and the nearest int limit otherwise.
    EXPECT_EQ(KbAngle(std::numeric_limits<float>::quiet_NaN()).degrees(), 0);
    EXPECT_EQ(KbAngle(std::numeric_limits<float>::infinity()).degrees(), std::numeric_limits<int>::max());
    EXPECT_EQ(KbAngle(-1e30f, KbAngle::kDegrees).degrees(), std::numeric_limits<int>::min());
}

TEST(ClampNormalizedRect, ClampsIntoTheUnitSquare) {
    struct Case { KbRectangle<float> input, expected; };
    // In the first case x stays at 0.8, which leaves 1 - 0.8 = 0.2 of the requested width 0.5. A
    // negative size becomes 0.
    const Case cases[] = {
        {{0.8f, -0.2f, 0.5f, 1.5f}, {0.8f, 0.0f, 0.2f, 1.0f}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        {{-1.0f, 2.0f, 3.0f, -4.0f}, {0.0f, 1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        KbRectangle<float> rect = c.input;
        const KbRectangle<float> returned = kbClampNormalizedRect(rect);
        EXPECT_EQ(returned, rect);
        EXPECT_FLOAT_EQ(rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(rect.y, c.expected.y);
        EXPECT_NEAR(rect.width, c.expected.width, 1e-6f);
        EXPECT_NEAR(rect.height, c.expected.height, 1e-6f);
    }
    // A NaN coordinate passes through, yet the other axis is still clamped: height 0.9 from y 0.5
    // becomes 0.5.
    KbRectangle<float> withNan{std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.2f, 0.9f};
    kbClampNormalizedRect(withNan);
    EXPECT_TRUE(std::isnan(withNan.x));
    EXPECT_NEAR(withNan.height, 0.5f, 1e-6f);
}

TEST(Quadrilateral, AlwaysHasFourCorners) {
    const KbQuadrilateral<int> empty;
    ASSERT_EQ(empty.size(), 4u);
    for (const KbVector2<int>& corner : empty.corners())
        EXPECT_EQ(corner, (KbVector2<int>{0, 0}));
    const KbQuadrilateral<float> square({0, 0}, {1, 0}, {1, 1}, {0, 1});
    EXPECT_EQ(square[2], (KbVector2<float>{1, 1}));
    const KbPolygon<float> copy = square;
    EXPECT_EQ(copy, square);
}

TEST(Quadrilateral, ContainsConvexInEitherWindingAndOnTheBorder) {
    const KbQuadrilateral<int> clockwise({0, 0}, {10, 0}, {12, 8}, {0, 10});
    const KbQuadrilateral<int> counterClockwise({0, 0}, {0, 10}, {12, 8}, {10, 0});
    const struct {
        KbVector2<int> point;
        // (11, 4) is the midpoint of the slanted edge from (10, 0) to (12, 8), so it counts as
        // border.
        bool inside;
    } cases[] = {{{5, 5}, true}, {{0, 5}, true}, {{10, 0}, true}, {{11, 4}, true},
                 {{-1, 5}, false}, {{12, 9}, false}, {{13, 8}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(clockwise.containsConvex(c.point), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(counterClockwise.containsConvex(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
    // A location without area, as an unset one is, holds no point at all.
    EXPECT_FALSE(KbQuadrilateral<int>().containsConvex({0, 0}));
    // All corners lie on y = 0 and so does the point, which makes every edge's cross product zero;
    // their signs alone could not reject it.
    EXPECT_FALSE(KbQuadrilateral<int>({0, 0}, {4, 0}, {8, 0}, {2, 0}).containsConvex({3, 0}));
}
