/*
 * Checks how a finder pattern is tied to image pixels: a box is refitted to a contour's extent,
 * and traced ring corners are paired with module coordinates. The box test works on bare points;
 * the ring test draws its own finder, so each expected pixel follows from the module grid by
 * arithmetic.
 */
#include "readers/twod/qrcode/BcRingCorrespondences.h"

#include "readers/twod/BitMatrix.h"
#include "readers/twod/PatternEdgeTracer.h"
#include "readers/twod/qrcode/BcPointBox.h"

#include <gtest/gtest.h>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

TEST(BcPointBox, ContourMustSurroundThePreviousBox) {
    const std::vector<KbVector2<float>> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    BcPointBox centre = BcPointBox::fromPoint({5, 5});
    EXPECT_TRUE(centre.fitToPoints(square, 0));
    EXPECT_EQ(centre.minX, 0);
    EXPECT_EQ(centre.maxY, 10);
    // The point lies on the square's left side, x = 0, and with margin 0 touching does not count
    // as surrounding.
    BcPointBox onEdge = BcPointBox::fromPoint({0, 5});
    EXPECT_FALSE(onEdge.fitToPoints(square, 0));
    // A margin lets the contour fall short of the box by less than it.
    BcPointBox wide{-0.5f, 10.5f, -0.5f, 10.5f};
    // The box reaches 0.5 past the square on every side, less than the margin of 1.
    EXPECT_TRUE(wide.fitToPoints(square, 1));
    BcPointBox none = BcPointBox::fromPoint({5, 5});
    EXPECT_FALSE(none.fitToPoints({}, 0));
}

TEST(BcRingCorrespondences, FinderRingsGiveThirteenPairsInCornerOrder) {
    // A finder pattern of 4-pixel modules at (8, 8) in a white image.
    Ref<BitMatrix> image(new BitMatrix(44, 44));
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column)
            if (row == 0 || row == 6 || column == 0 || column == 6 || (row >= 2 && row <= 4 && column >= 2 && column <= 4))
                image->setRegion(8 + 4 * column, 8 + 4 * row, 4, 4);
    PatternEdgeTracer tracer(*image);
    const BcQrCorrespondence centre{{3.5f, 3.5f}, {22, 22}};
    const auto pairs = patternRingCorrespondences(tracer, 1000, centre, {1, 0}, {0, 1});
    ASSERT_EQ(pairs.size(), 13u);
    EXPECT_EQ(pairs[0].source, centre.source);
    const KbVector2<float> signs[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (size_t s = 0; s < 4; ++s) {
        for (size_t ring = 0; ring < 3; ++ring) {
            const auto& pair = pairs[1 + 3 * s + ring];
            // Half-widths 1.5, 2.5 and 3.5 reach the borders of the dark core, the white ring and
            // the dark ring; for s = 0 the last gives module point (0, 0), expected near pixel (8,
            // 8).
            const float e = 1.5f + float(ring);
            EXPECT_EQ(pair.source, (KbVector2<float>{3.5f + signs[s].x * e, 3.5f + signs[s].y * e}));
            // Module point (u, v) lies at pixel 8 + 4 u; corners land on pixel edges.
            EXPECT_NEAR(pair.target.x, 8 + 4 * pair.source.x, 1.01f) << s << " " << ring;
            EXPECT_NEAR(pair.target.y, 8 + 4 * pair.source.y, 1.01f) << s << " " << ring;
        }
    }
}

}  // namespace
