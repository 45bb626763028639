/*
 * Checks the sharpness estimate on drawn images: a uniform area, hard black and white bars and a
 * slow ramp. The estimator is built with two thresholds, and isSharp then measures a region,
 * reporting whether the region was valid, the gradient percentile and the verdict.
 */
#include "imaging/KbSharpnessEstimator.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<KbIImage> uniform(int width, int height, uint8_t value) {
    auto image = std::make_shared<KbImageGray8U>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, value);
    return image;
}

// Bars `period` pixels wide, black and white.
std::shared_ptr<KbIImage> bars(int width, int height, int period) {
    auto image = std::make_shared<KbImageGray8U>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, (x / period) % 2 == 0 ? 0 : 255);
    return image;
}

// A slow horizontal ramp: no edge anywhere.
std::shared_ptr<KbIImage> ramp(int width, int height) {
    auto image = std::make_shared<KbImageGray8U>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(x, y, static_cast<uint8_t>(x * 255 / (width - 1)));
    return image;
}

}  // namespace

TEST(SharpnessEstimator, AUniformRegionMeasuresZero) {
    const auto image = uniform(20, 10, 90);
    const KbSharpnessEstimator::Result result = KbSharpnessEstimator(1, 1).isSharp(image, {0, 0, 20, 10});
    EXPECT_TRUE(result.valid);
    EXPECT_FALSE(result.sharp);
    EXPECT_EQ(result.gradientPercentile, 0);
    // Meeting either threshold is enough. The measure of 0 reaches a threshold of 0, while the
    // other, 300, is out of reach.
    EXPECT_TRUE(KbSharpnessEstimator(0, 300).isSharp(image, {0, 0, 20, 10}).sharp);
    EXPECT_TRUE(KbSharpnessEstimator(300, 0).isSharp(image, {0, 0, 20, 10}).sharp);
}

TEST(SharpnessEstimator, HardEdgesMeasureHigherThanARamp) {
    const auto sharp = KbSharpnessEstimator(256, 256).isSharp(bars(64, 16, 4), {0, 0, 64, 16});
    const auto smooth = KbSharpnessEstimator(256, 256).isSharp(ramp(64, 16), {0, 0, 64, 16});
    ASSERT_TRUE(sharp.valid);
    ASSERT_TRUE(smooth.valid);
    EXPECT_GT(sharp.gradientPercentile, 2 * smooth.gradientPercentile);
    // No percentile reaches 256.
    EXPECT_FALSE(sharp.sharp);
    // Using the measured percentile itself as the threshold shows that an equal value counts as
    // sharp, and that the ramp stays below it.
    const int threshold = sharp.gradientPercentile;
    EXPECT_TRUE(KbSharpnessEstimator(threshold, 256).isSharp(bars(64, 16, 4), {0, 0, 64, 16}).sharp);
    EXPECT_FALSE(KbSharpnessEstimator(threshold, 256).isSharp(ramp(64, 16), {0, 0, 64, 16}).sharp);
}

TEST(SharpnessEstimator, RegionsMustLieInsideTheImage) {
    const auto image = bars(40, 20, 3);
    const KbSharpnessEstimator estimator(0, 0);
    struct Case { KbRectangle<int> region; bool valid; };
    // In an image of 40 x 20, a region may end exactly at the border: 30 + 10 = 40 is valid, 31 +
    // 10 = 41 and 11 + 10 = 21 are not. Empty and negative sizes are refused too.
    for (const Case& c : {Case{{30, 0, 10, 20}, true}, {{31, 0, 10, 20}, false}, {{0, 11, 40, 10}, false},
                          {{-1, 0, 5, 5}, false}, {{0, 0, 0, 0}, false}, {{5, 5, -2, 3}, false},
                          {{0, 0, 40, 20}, true}})
        EXPECT_EQ(estimator.isSharp(image, c.region).valid, c.valid)
            << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
    EXPECT_FALSE(estimator.isSharp(nullptr, {0, 0, 1, 1}).valid);
}
