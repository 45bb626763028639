#include "platform/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace korvane::platform;

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-12);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-12);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-12);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-12);
}

TEST(Geometry, TransformedRectanglesAreTheBoundsOfTheirCorners) {
    // A quarter turn about the origin takes (x, y) to (-y, x).
    expectNear(AffineTransform::rotation(std::numbers::pi / 2).applyToRect(makeRect(1, 2, 3, 4)), makeRect(-6, 1, 4, 3));
    // An eighth of a turn widens a unit square to its diagonal.
    const double diagonal = std::numbers::sqrt2;
    expectNear(AffineTransform::rotation(std::numbers::pi / 4).applyToRect(makeRect(0, 0, 1, 1)),
               makeRect(-diagonal / 2, 0, diagonal, diagonal));
    // A flip keeps the rectangle upright.
    expectNear(AffineTransform::scale(1, -1).applyToRect(makeRect(0, 1, 2, 3)), makeRect(0, -4, 2, 3));
}

TEST(Geometry, UnionsHoldBothRectangles) {
    EXPECT_EQ(unionRect(makeRect(0, 0, 1, 1), makeRect(2, 3, 1, 1)), makeRect(0, 0, 3, 4));
    EXPECT_EQ(unionRect(makeRect(0, 0, 4, 4), makeRect(1, 1, 1, 1)), makeRect(0, 0, 4, 4));
    // A rectangle of negative size counts by its corners.
    EXPECT_EQ(unionRect(makeRect(2, 2, -2, -2), makeRect(1, 1, 2, 2)), makeRect(0, 0, 3, 3));
}

} // namespace
