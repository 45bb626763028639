#include "readers/twod/BcClearQuadrilateral.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Every bit set, then the quadrilateral cleared: a bit is clear exactly where its pixel lies in
// the quadrilateral, whichever way it winds, however it is cut by the matrix, and on any
// word boundary.
void expectClearedExactlyInside(const KbQuadrilateral<int>& quadrilateral, int width, int height,
                                KbVector2<int> origin) {
    zxing::BitMatrix bits(width, height);
    bits.setRegion(0, 0, width, height);
    bcClearQuadrilateral(bits, quadrilateral, origin);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(bits.get(x, y), !quadrilateral.containsConvex({x + origin.x, y + origin.y}))
                << "pixel " << x + origin.x << "," << y + origin.y << " of " << quadrilateral[0].x << ","
                << quadrilateral[0].y << " " << quadrilateral[1].x << "," << quadrilateral[1].y << " "
                << quadrilateral[2].x << "," << quadrilateral[2].y << " " << quadrilateral[3].x << ","
                << quadrilateral[3].y;
}

TEST(ClearQuadrilateralTest, ClearsThePixelsInsideAndNothingElse) {
    struct Case {
        KbQuadrilateral<int> quadrilateral;
        KbVector2<int> origin;
    };
    const Case cases[] = {
        {{{10, 5}, {10, 40}, {70, 40}, {70, 5}}, {0, 0}},       // upright, one winding
        {{{70, 5}, {70, 40}, {10, 40}, {10, 5}}, {0, 0}},       // the other winding
        {{{40, -20}, {90, 30}, {40, 80}, {-10, 30}}, {0, 0}},   // turned, cut on every side
        {{{31, 2}, {33, 2}, {33, 50}, {31, 50}}, {0, 0}},       // across a word boundary
        {{{100, 100}, {110, 140}, {170, 130}, {150, 95}}, {90, 90}}, // a region's origin
        {{{5, 5}, {20, 20}, {35, 35}, {50, 50}}, {0, 0}},       // no area: nothing
        {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {0, 0}},             // a point: nothing
        {{{0, 10}, {60, 10}, {0, 30}, {60, 30}}, {0, 0}},       // crossed sides
        {{{200, 200}, {210, 200}, {210, 210}, {200, 210}}, {0, 0}}, // outside the matrix
    };
    for (const Case& c : cases)
        expectClearedExactlyInside(c.quadrilateral, 75, 60, c.origin);
}

TEST(ClearQuadrilateralTest, AgreesWithTheContainmentTestOnRandomQuadrilaterals) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-20, 90);
    for (int i = 0; i < 300; ++i) {
        const KbQuadrilateral<int> quadrilateral({coordinate(random), coordinate(random)},
                                                 {coordinate(random), coordinate(random)},
                                                 {coordinate(random), coordinate(random)},
                                                 {coordinate(random), coordinate(random)});
        expectClearedExactlyInside(quadrilateral, 70, 65, {0, 0});
    }
}

} // namespace
