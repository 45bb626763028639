/*
 * Tests the geometry of a barcode location, held as four corners in a fixed order: start top, end
 * top, end bottom, start bottom for an unrotated code. The start side joins corners 3 and 0, the
 * end side corners 2 and 1, and reading runs from the middle of one to the middle of the other.
 * The tests cover how corners are built and measured, and then the calls that move or rebuild
 * sides. Most use small pixel coordinates with exact results; rotated and slanted shapes get
 * tolerances, because corners are whole pixels.
 */
#include "engine/BcBarcodeLocation.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace {

using Point = KbVector2<int>;
using Vector = KbVector2<float>;
using Corners = std::vector<Point>;

constexpr float kPi = 3.14159265f;

Corners corners(const BcBarcodeLocation& location) { return location.quadrilateral().corners(); }

// The unrotated 40 x 10 code around (100, 50).
BcBarcodeLocation horizontalCode() { return BcBarcodeLocation(Corners{{80, 45}, {120, 45}, {120, 55}, {80, 55}}); }

// One unit vector for each side, pointing from the bottom corner to the top one. The y axis grows
// downwards, so up is -1.
const BcBarcodeLocation::SideDirections kUpwards{{0.0f, -1.0f}, {0.0f, -1.0f}};

// Measurements for which 0 could be a real result start at -1, while the transition count, score
// and level start at 0.
TEST(BarcodeLocation, NewLocationHasNeutralMeasurements) {
    const BcBarcodeLocation location;
    EXPECT_EQ(corners(location), Corners(4, Point{}));
    EXPECT_EQ(location.transitionCount(), 0u);
    EXPECT_EQ(location.score(), 0.0f);
    EXPECT_EQ(location.level(), 0);
    EXPECT_EQ(location.meanResponse(), -1);
    EXPECT_EQ(location.maxResponse(), -1);
    EXPECT_EQ(location.subLocationIndex(), -1);
    EXPECT_EQ(location.kind(), BcBarcodeLocation::kKindNotSet);
    EXPECT_EQ(location.label(), -1);
    EXPECT_TRUE(location.refineHeight());
}

// Missing points are filled with (0, 0) and surplus ones dropped, so code that reads corners 0 to
// 3 need not check how many were given.
TEST(BarcodeLocation, PointsAndPolygonsAlwaysGiveFourCorners) {
    EXPECT_EQ(corners(BcBarcodeLocation(Corners{{1, 2}, {3, 4}, {5, 6}})),
              (Corners{{1, 2}, {3, 4}, {5, 6}, {0, 0}}));
    const BcBarcodeLocation fromPolygon(BcBarcodeLocation::kKind2d,
                                        KbPolygon<int>({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 9}}));
    EXPECT_EQ(corners(fromPolygon), (Corners{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
    EXPECT_EQ(fromPolygon.kind(), BcBarcodeLocation::kKind2d);
}

// The angle constructor takes a center and a size: 100 ± 20 and 50 ± 5 give the corners of
// horizontalCode(). The angle comes back as pi, not the 0 that was passed in, because a horizontal
// line is reported at the upper end of the range.
TEST(BarcodeLocation, UnrotatedRectangleMeasures) {
    const BcBarcodeLocation location(KbAngle(0.0f, KbAngle::kRadians), {100, 50}, {40, 10}, BcBarcodeLocation::kKind1d);
    EXPECT_EQ(corners(location), corners(horizontalCode()));
    EXPECT_EQ(location.kind(), BcBarcodeLocation::kKind1d);
    EXPECT_EQ(location.getLength(), 40);
    EXPECT_EQ(location.getHeight(), 10);
    EXPECT_EQ(location.getSize(), (Point{40, 10}));
    EXPECT_EQ(location.getCenter(), (Point{100, 50}));
    EXPECT_EQ(location.getStartPoint(), (Point{80, 50}));
    EXPECT_EQ(location.getEndPoint(), (Point{120, 50}));
    EXPECT_EQ(location.getDirection(), (Vector{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(location.getAngle().radians(), kPi);
}

TEST(BarcodeLocation, RectangleTurnedAQuarterReadsDownwards) {
    const BcBarcodeLocation location(KbAngle(kPi / 2, KbAngle::kRadians), {100, 50}, {40, 10}, 1);
    // Corner 0 lies at (-20, -5) from the center. A quarter turn maps (x, y) to (-y, x), which
    // gives (5, -20) and so (105, 30).
    EXPECT_EQ(corners(location), (Corners{{105, 30}, {105, 70}, {95, 70}, {95, 30}}));
    // Length and height belong to the code, not to the image axes, so they do not swap when it
    // turns.
    EXPECT_EQ(location.getSize(), (Point{40, 10}));
    EXPECT_NEAR(location.getDirection().x, 0.0f, 1e-6f);
    EXPECT_NEAR(location.getDirection().y, 1.0f, 1e-6f);
}

// The angle describes a line without a direction, in a range that excludes 0 and includes pi.
// Reading from (0, 10) to (10, 0) gives -pi/4, which becomes 3 pi/4 after adding pi, the same as
// for the opposite way. Use getDirection() where the reading direction matters.
TEST(BarcodeLocation, OppositeReadingDirectionsShareAnAngleInZeroToPi) {
    struct Case {
        Point start;
        Point end;
        float angle;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {10, 0}, kPi},         {{10, 0}, {0, 0}, kPi},          {{0, 10}, {0, 0}, kPi / 2},
        {{0, 0}, {0, 10}, kPi / 2},     {{0, 10}, {10, 0}, 3 * kPi / 4}, {{10, 0}, {0, 10}, 3 * kPi / 4},
        {{0, 0}, {10, 10}, kPi / 4},
    };
    for (const Case& c : cases) {
        // A flat code whose start side sits on start and end side on end.
        const BcBarcodeLocation location(Corners{c.start, c.end, c.end, c.start});
        EXPECT_NEAR(location.getAngle().radians(), c.angle, 1e-6f) << c.end.x << "," << c.end.y;
    }
}

// The two kinds of point round differently. The start side from y 0 to 3 has its middle at 1.5,
// which becomes 2, and -1.5 becomes -2.
TEST(BarcodeLocation, MidpointsRoundHalvesAwayFromZeroAndTheCenterTruncates) {
    const BcBarcodeLocation positive(Corners{{0, 0}, {10, 0}, {10, 3}, {0, 3}});
    EXPECT_EQ(positive.getStartPoint(), (Point{0, 2}));
    EXPECT_EQ(positive.getEndPoint(), (Point{10, 2}));
    const BcBarcodeLocation negative(Corners{{0, -3}, {10, -3}, {10, 0}, {0, 0}});
    EXPECT_EQ(negative.getStartPoint(), (Point{0, -2}));

    // The x values add up to 2, and 2 / 4 is cut to 0.
    EXPECT_EQ(BcBarcodeLocation(Corners{{0, 0}, {1, 0}, {1, 1}, {0, 1}}).getCenter(), (Point{0, 0}));
    // The sums are -6 and -2, so -1.5 becomes -1 and -0.5 becomes 0. Rounding down would give -2
    // and -1.
    EXPECT_EQ(BcBarcodeLocation(Corners{{-1, 0}, {-2, 0}, {-2, -1}, {-1, -1}}).getCenter(), (Point{-1, 0}));
}

// Adding even two of these coordinates exceeds an int, and a wrapped sum would show as a negative
// point. With all corners equal there is no reading direction, and the result is a zero vector
// instead of a division by zero length.
TEST(BarcodeLocation, ExtremeCornersNeitherOverflowNorWrap) {
    const BcBarcodeLocation location(Corners{{INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX},
                                             {INT_MAX, INT_MAX}});
    EXPECT_GT(location.getCenter().x, 0);
    EXPECT_GT(location.getStartPoint().y, 0);
    EXPECT_EQ(location.getDirection(), (Vector{}));
}

TEST(BarcodeLocation, CornerOrderTurns) {
    BcBarcodeLocation location(Corners{{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    // Swaps corners 0 and 1, and 2 and 3, so start and end change places while top stays top. A
    // second call undoes it.
    location.reverseDirection();
    EXPECT_EQ(corners(location), (Corners{{1, 1}, {0, 0}, {3, 3}, {2, 2}}));
    location.reverseDirection();
    // Moves the last corner to the front. Four calls in all bring back the first order, hence the
    // three in the loop below.
    location.rotateCorners();
    EXPECT_EQ(corners(location), (Corners{{3, 3}, {0, 0}, {1, 1}, {2, 2}}));
    for (int i = 0; i < 3; ++i)
        location.rotateCorners();
    EXPECT_EQ(corners(location), (Corners{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
}

// Each side is shifted to pass through its new point and keeps its own direction, so the corners
// move in x and the height stays 45 to 55. The returned vectors are the unit directions of the two
// sides, from bottom to top.
TEST(BarcodeLocation, StartAndEndMoveTheSides) {
    BcBarcodeLocation location = horizontalCode();
    const BcBarcodeLocation::SideDirections sides = location.setStartAndEnd({70, 50}, {130, 50});
    EXPECT_EQ(corners(location), (Corners{{70, 45}, {130, 45}, {130, 55}, {70, 55}}));
    EXPECT_EQ(sides.start, (Vector{0.0f, -1.0f}));
    EXPECT_EQ(sides.end, (Vector{0.0f, -1.0f}));
}

// The new start lies to the right of the new end, against the current direction. The corners are
// first turned by half a turn, so old corner 2 becomes corner 0, and the sides move after that.
// Without the turn the sides would cross over. The returned start direction therefore points down.
TEST(BarcodeLocation, StartAndEndAgainstTheReadingDirectionTurnTheCornersFirst) {
    BcBarcodeLocation location = horizontalCode();
    const BcBarcodeLocation::SideDirections sides = location.setStartAndEnd({130, 50}, {70, 50});
    EXPECT_EQ(corners(location), (Corners{{130, 55}, {70, 55}, {70, 45}, {130, 45}}));
    EXPECT_EQ(sides.start, (Vector{0.0f, 1.0f}));
    EXPECT_EQ(location.getDirection(), (Vector{-1.0f, 0.0f}));
}

TEST(BarcodeLocation, StartAndEndOfARotatedCodeKeepTheSideDirections) {
    BcBarcodeLocation location(KbAngle(0.5f, KbAngle::kRadians), {200, 150}, {120, 40}, 1);
    const Corners before = corners(location);
    const Vector reading = location.getDirection();
    const Vector startPoint{static_cast<float>(location.getStartPoint().x), static_cast<float>(location.getStartPoint().y)};
    const Vector endPoint{static_cast<float>(location.getEndPoint().x), static_cast<float>(location.getEndPoint().y)};
    // Both points are pushed outwards by 15 along the reading direction, so the length should grow
    // from 120 to about 150. Rounding to pixels explains the tolerance of 2 below.
    const Point start{static_cast<int>(std::lround(startPoint.x - 15 * reading.x)),
                      static_cast<int>(std::lround(startPoint.y - 15 * reading.y))};
    const Point end{static_cast<int>(std::lround(endPoint.x + 15 * reading.x)),
                    static_cast<int>(std::lround(endPoint.y + 15 * reading.y))};
    location.setStartAndEnd(start, end);

    const Corners after = corners(location);
    // Equal differences between the corners mean that each side was shifted without being turned
    // or stretched.
    EXPECT_EQ(after[0] - after[3], before[0] - before[3]);
    EXPECT_EQ(after[1] - after[2], before[1] - before[2]);
    EXPECT_NEAR(location.getLength(), 150, 2);
    // The new sides pass through the points: their distance from each side's line is
    // under a pixel.
    const auto distanceFromLine = [](Point p, Point a, Point b) {
        const Vector side{static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y)};
        const Vector toPoint{static_cast<float>(p.x - a.x), static_cast<float>(p.y - a.y)};
        return std::fabs(kbCross(side, toPoint)) / std::sqrt(kbSquaredLength(side));
    };
    EXPECT_LT(distanceFromLine(start, after[3], after[0]), 1.0f);
    EXPECT_LT(distanceFromLine(end, after[2], after[1]), 1.0f);
}

TEST(BarcodeLocation, DegenerateStartSideFallsBackToTheNormalOfTheReadingDirection) {
    // Corners 0 and 3 coincide, so the start side has no direction of its own. Reading runs from
    // (80, 50) to (120, 50), and its upward normal (0, -1) is used instead. The side has no
    // length, so both corners land on the new start point.
    BcBarcodeLocation location(Corners{{80, 50}, {120, 45}, {120, 55}, {80, 50}});
    const BcBarcodeLocation::SideDirections sides = location.setStartAndEnd({70, 50}, {120, 50});
    EXPECT_EQ(sides.start, (Vector{0.0f, -1.0f}));
    EXPECT_EQ(location.corner(0), (Point{70, 50}));
    EXPECT_EQ(location.corner(3), (Point{70, 50}));
}

TEST(BarcodeLocation, TopAndBottomMoveTheLongSides) {
    BcBarcodeLocation location = horizontalCode();
    // The top line moves to pass through the first point and the bottom line through the second,
    // each keeping its direction.
    location.setTopAndBottom({100, 40}, {100, 62});
    EXPECT_EQ(corners(location), (Corners{{80, 40}, {120, 40}, {120, 62}, {80, 62}}));

    // Corners 0 and 1 coincide, so the top has no direction. The call then leaves the bottom in
    // place too.
    BcBarcodeLocation noTop(Corners{{80, 45}, {80, 45}, {120, 55}, {80, 55}});
    noTop.setTopAndBottom({100, 40}, {100, 62});
    EXPECT_EQ(corners(noTop), (Corners{{80, 45}, {80, 45}, {120, 55}, {80, 55}}));

    // Here the bottom has no direction. The top has already been moved by then and stays at 40.
    BcBarcodeLocation noBottom(Corners{{80, 45}, {120, 45}, {80, 55}, {80, 55}});
    noBottom.setTopAndBottom({100, 40}, {100, 62});
    EXPECT_EQ(corners(noBottom), (Corners{{80, 40}, {120, 40}, {80, 55}, {80, 55}}));
}

// Half the extent goes to each side in whole pixels: 10 gives 5 and 5, and 11 gives the same
// corners. An extent of 1, 0 or below gives a flat shape on the center line.
TEST(BarcodeLocation, CenterLineSpreadsHalfTheExtentToEachSide) {
    struct Case {
        int32_t extent;
        Corners expected;
    };
    const std::vector<Case> cases = {
        {10, {{80, 45}, {120, 45}, {120, 55}, {80, 55}}},
        {11, {{80, 45}, {120, 45}, {120, 55}, {80, 55}}},
        {1, {{80, 50}, {120, 50}, {120, 50}, {80, 50}}},
        {0, {{80, 50}, {120, 50}, {120, 50}, {80, 50}}},
        {-7, {{80, 50}, {120, 50}, {120, 50}, {80, 50}}},
    };
    for (const Case& c : cases) {
        BcBarcodeLocation location;
        location.setFromCenterLine({80, 50}, {120, 50}, kUpwards, c.extent);
        EXPECT_EQ(corners(location), c.expected) << c.extent;
    }
}

// A vector of length 2 or 0 for either side makes the call do nothing, so the corners from before
// must still be there.
TEST(BarcodeLocation, CenterLineNeedsUnitDirections) {
    BcBarcodeLocation location = horizontalCode();
    location.setFromCenterLine({0, 0}, {10, 0}, {{0.0f, -2.0f}, {0.0f, -1.0f}}, 10);
    location.setFromCenterLine({0, 0}, {10, 0}, {{0.0f, -1.0f}, {0.0f, 0.0f}}, 10);
    EXPECT_EQ(corners(location), corners(horizontalCode()));
}

// The direction (0.6, -0.8) has length 1, and an extent of 8 means four steps each way from the
// center line.
TEST(BarcodeLocation, CenterLineWalksPixelStepsAlongASlantedSide) {
    BcBarcodeLocation location;
    location.setFromCenterLine({0, 0}, {100, 0}, {{0.6f, -0.8f}, {0.6f, -0.8f}}, 8);
    // Four steps up the slanted side: each corner stays on its side's line.
    const Point c0 = location.corner(0);
    EXPECT_LT(c0.y, 0);
    EXPECT_GT(c0.x, 0);
    // The vector (0.8, 0.6) is normal to the side, so this is the corner's distance from the
    // side's line. The limit is just above half a pixel diagonal, about 0.707, the largest error
    // that rounding to a pixel can cause.
    EXPECT_LE(std::fabs(0.8f * c0.x + 0.6f * c0.y), 0.71f);
    EXPECT_EQ(location.corner(3), (Point{-c0.x, -c0.y}));
}

// The walk to each side stops at 65536 pixels, so a huge extent can neither overflow the
// coordinates nor keep the loop running for long.
TEST(BarcodeLocation, CenterLineWithAHugeExtentStaysBounded) {
    BcBarcodeLocation location;
    location.setFromCenterLine({0, 0}, {10, 0}, kUpwards, INT32_MAX);
    EXPECT_EQ(location.corner(0), (Point{0, -65536}));
    EXPECT_EQ(location.corner(2), (Point{10, 65536}));
}

// A side must be longer than the minimum to be left alone. The start and end sides are 11 high, so
// 10 changes nothing, while 11 causes a rebuild with 11 / 2 = 5 pixels to each side of y 50.
TEST(BarcodeLocation, MinimumHeightRebuildsSidesThatAreNotLonger) {
    const Corners elevenHigh{{80, 45}, {120, 45}, {120, 56}, {80, 56}};
    BcBarcodeLocation tallEnough(elevenHigh);
    tallEnough.ensureMinimumHeight(kUpwards, 10);
    EXPECT_EQ(corners(tallEnough), elevenHigh);

    BcBarcodeLocation equal(elevenHigh);
    equal.ensureMinimumHeight(kUpwards, 11);
    EXPECT_EQ(corners(equal), (Corners{{80, 45}, {120, 45}, {120, 55}, {80, 55}}));

    // The start side is 10 high and the end side 40. One short side is enough to rebuild both, so
    // the end side shrinks from 40 to 20.
    BcBarcodeLocation oneShortSide(Corners{{80, 45}, {120, 30}, {120, 70}, {80, 55}});
    oneShortSide.ensureMinimumHeight(kUpwards, 20);
    EXPECT_EQ(corners(oneShortSide), (Corners{{80, 40}, {120, 40}, {120, 60}, {80, 60}}));
}

} // namespace
