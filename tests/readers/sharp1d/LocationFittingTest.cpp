/*
 * Checks how the location of a 1D code is refined from what single scanlines saw. Three ways are
 * covered: fitting the sides to edge points, falling back to the end points of one representative
 * observation, and building a thin band along the code when side fitting is off. The tests start
 * from the same wide search area or from hand-made observations, and also fix when no location may
 * result. The last test checks the polygon intersection and area on squares with known overlap.
 */
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcFitLocationSides.h"
#include "readers/sharp1d/BcSharp1dLocationFitting.h"

#include <gtest/gtest.h>

#include <list>

namespace {

// The corners go clockwise from the top left, the order in which the tests below read the fitted
// corners.
BcBarcodeLocation area() {
    BcBarcodeLocation location(std::vector<KbVector2<int>>{{0, 270}, {1280, 270}, {1280, 450}, {0, 450}});
    location.setKind(BcBarcodeLocation::kKind1d);
    return location;
}

TEST(LocationFittingTest, SidesFitTheEdgePointsOfTheScanlines) {
    // A code from x 400 to 700 seen by scanlines at y 320 to 380, its start edge slanted by one pixel per 20.
    std::vector<BcEdgePoint> starts;
    std::vector<BcEdgePoint> ends;
    // Gives seven points per side. At y 380 the start edge is at 400 + 60 / 20 = 403, which is the
    // x expected of the bottom left corner.
    for (int y = 320; y <= 380; y += 10) {
        starts.push_back({{400.0f + static_cast<float>(y - 320) / 20.0f, static_cast<float>(y)}, true});
        ends.push_back({{700.0f, static_cast<float>(y)}, true});
    }
    BcBarcodeLocation location = area();
    bool success = false;
    ASSERT_EQ(fitLocationSidesToEdgePoints(BcLocationSideFitSettings{}, starts, ends, location, success), 1);
    ASSERT_TRUE(success);
    EXPECT_EQ(location.corner(0), (KbVector2<int>{400, 320}));
    EXPECT_EQ(location.corner(1), (KbVector2<int>{700, 320}));
    EXPECT_EQ(location.corner(2), (KbVector2<int>{700, 380}));
    EXPECT_EQ(location.corner(3), (KbVector2<int>{403, 380}));

    // Two points per side are too few.
    starts.resize(2);
    ends.resize(2);
    BcBarcodeLocation unchanged = area();
    // A failed fit must report itself in both the return value and the flag, which still holds
    // true from the fit above, and leave the location untouched.
    EXPECT_EQ(fitLocationSidesToEdgePoints(BcLocationSideFitSettings{}, starts, ends, unchanged, success), 0);
    EXPECT_FALSE(success);
    EXPECT_EQ(unchanged.quadrilateral(), area().quadrilateral());
}

TEST(LocationFittingTest, FallbackTakesTheMajorityDirectionAndTheMostCentralPoints) {
    const BcSharp1dScanlineRecord record{nullptr, {}, false, true, {}};
    // Each observation keeps a pointer to the record, so the record has to outlive the list.
    const auto seen = [&record](KbVector2<int> start, KbVector2<int> end) {
        return BcSharp1dSegmentObservation{&record, start, end, BcSymbology::ean13, {}};
    };
    // The first observation reads leftwards and must not count towards the mean. Taken in with its
    // ends swapped, it would move the mean start to (401, 315), and (402, 310) would then be
    // nearer than (398, 320).
    std::list<BcSharp1dSegmentObservation> observations{seen({700, 300}, {400, 300}), seen({402, 310}, {698, 310}),
                                                        seen({398, 320}, {702, 320}), seen({404, 330}, {700, 330})};
    KbVector2<int> start;
    KbVector2<int> end;
    ASSERT_TRUE(fallbackEndPoints(observations, BcSymbology::ean13, {}, true, start, end));
    // Three of four read rightwards; their mean start (401, 320) lies nearest to (398, 320).
    EXPECT_EQ(start, (KbVector2<int>{398, 320}));
    // The mean end is (700, 320), two pixels from this point and about ten from the other two.
    EXPECT_EQ(end, (KbVector2<int>{702, 320}));

    // A tie keeps the first observation's direction.
    observations.resize(2);
    ASSERT_TRUE(fallbackEndPoints(observations, BcSymbology::ean13, {}, true, start, end));
    EXPECT_EQ(start, (KbVector2<int>{700, 300}));
    // No observation has this symbology, so there is nothing to choose from.
    EXPECT_FALSE(fallbackEndPoints(observations, BcSymbology::code128, {}, true, start, end));
}

TEST(LocationFittingTest, WithoutSideFittingTheLocationIsABandAlongTheCode) {
    const BcSharp1dScanlineRecord record{nullptr, {}, false, true, {}};
    const std::list<BcSharp1dSegmentObservation> segments{
        {&record, {400, 330}, {700, 330}, BcSymbology::ean13, {1, 2}},
        {&record, {400, 340}, {700, 340}, BcSymbology::ean13, {1, 2}}};
    // The options turn side fitting off and ask for a height of 6. The checks below allow up to 8,
    // which leaves room for rounding to whole pixels.
    const auto refined =
        fitLocation(BcSymbology::ean13, area(), {1, 2}, segments, {}, true, BcSharp1dLocationFitOptions{false, 6});
    ASSERT_TRUE(refined);
    EXPECT_EQ(refined->getStartPoint().x, 400);
    EXPECT_EQ(refined->getEndPoint().x, 700);
    EXPECT_GE(refined->getHeight(), 6);
    EXPECT_LE(refined->getHeight(), 8);
    // Both segments carry the values 1 and 2, so none supports a code with the value 3 and no
    // location results.
    EXPECT_FALSE(fitLocation(BcSymbology::ean13, area(), {3}, segments, {}, true, BcSharp1dLocationFitOptions{false, 6}));
}

TEST(LocationFittingTest, OverlapOfTwoQuadrilaterals) {
    const KbQuadrilateral<int> a({0, 0}, {10, 0}, {10, 10}, {0, 10});
    const KbQuadrilateral<int> b({5, 5}, {15, 5}, {15, 15}, {5, 15});
    const KbQuadrilateral<int> beside({10, 0}, {20, 0}, {20, 10}, {10, 10});
    const std::vector<KbPolygonExpandable> overlap = intersectPolygons(a, b, true);
    ASSERT_EQ(overlap.size(), 1u);
    // The squares share the region from 5 to 10 in both directions, 5 by 5 pixels.
    EXPECT_FLOAT_EQ(polygonArea(overlap.front()), 25.0f);
    const std::vector<KbPolygonExpandable> touching = intersectPolygons(a, beside, true);
    // Squares that share just the edge at x 10 may give no polygon or a flat one; both mean no
    // overlap.
    EXPECT_TRUE(touching.empty() || polygonArea(touching.front()) == 0.0f);
}

} // namespace
