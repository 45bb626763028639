#include "readers/twod/qrcode/AlignmentPatternFinder.h"

#include <gtest/gtest.h>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

// An alignment pattern (5 x 5 modules) centred at (cx, cy), one module m
// pixels wide, with a light ring of lightWidth modules.
void drawAlignment(BitMatrix& image, int cx, int cy, int m, int lightWidth = 1) {
    const int outer = lightWidth + 1;  // the dark ring, in modules from the centre
    for (int row = -outer; row <= outer; ++row)
        for (int column = -outer; column <= outer; ++column) {
            const int ring = std::max(std::abs(row), std::abs(column));
            if (ring == 0 || ring == outer)
                image.setRegion(cx - m / 2 + column * m, cy - m / 2 + row * m, m, m);
        }
}

zxing::qrcode::AlignmentPatternFinder finderOver(const BitMatrix& image, float moduleSize) {
    zxing::qrcode::AlignmentPatternFinder finder;
    finder.image = &image;
    finder.moduleSize = moduleSize;
    return finder;
}

TEST(AlignmentPatternFinder, FindsThePatternNearItsPrediction) {
    Ref<BitMatrix> image(new BitMatrix(200, 200));
    drawAlignment(*image, 101, 91, 5);
    auto finder = finderOver(*image, 5);
    const auto found = finder.find(90, 100);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->x, 101.5, 1);
    EXPECT_NEAR(found->y, 91.5, 1);
    EXPECT_NEAR(found->estimatedModuleSize, 5, 0.5);
}

TEST(AlignmentPatternFinder, WidensTheWindowWhenTheFirstIsTooNarrow) {
    // Near the image corner the 4-module window is clipped below 3 module
    // sizes; the 8-module window reaches the pattern.
    Ref<BitMatrix> image(new BitMatrix(120, 120));
    drawAlignment(*image, 22, 22, 4);
    auto finder = finderOver(*image, 4);
    const auto found = finder.find(0, 0);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->x, 22.5, 1);
}

TEST(AlignmentPatternFinder, RejectsRingsTooWideForTheModuleSize) {
    Ref<BitMatrix> image(new BitMatrix(200, 200));
    drawAlignment(*image, 100, 100, 5, 3);
    auto finder = finderOver(*image, 5);
    EXPECT_FALSE(finder.find(100, 100));
}

TEST(AlignmentPatternFinder, NearHitsAverageUnweighted) {
    const zxing::qrcode::AlignmentPattern pattern{10, 20, 4};
    EXPECT_TRUE(pattern.isNear(4, 23, 13));
    EXPECT_FALSE(pattern.isNear(4, 25, 10));
    const auto averaged = pattern.averagedWith(22, 12, 6);
    EXPECT_FLOAT_EQ(averaged.x, 11);
    EXPECT_FLOAT_EQ(averaged.y, 21);
    EXPECT_FLOAT_EQ(averaged.estimatedModuleSize, 5);
}

}  // namespace
