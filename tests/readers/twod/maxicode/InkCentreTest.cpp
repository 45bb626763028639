/*
 * Draws noisy light surfaces, most with a finely checkered patch, and checks that findInkCentre
 * lands within 6 pixels of the patch's centre. Where the area holds no patch or no picture, the
 * result must be empty.
 */
#include "readers/twod/maxicode/InkCentre.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using zxing::maxicode::findInkCentre;

constexpr int blockPixels = 8;
// Six blocks of 8 pixels span 48, the side of the patches drawn below.
constexpr int windowBlocks = 6;
// The patch's levels, 30 and 200, lie 170 apart, above this; 128 is over nine deviations of the
// noise.
constexpr int leastSpread = 128;

// A light surface under a sensor's noise (deviation 14) with, where patchSide > 0, a patch of
// modules two pixels a side, dark and light by turns, centred on patchCentre.
KbImageGray8U surface(int width, int height, KbVector2<int> patchCentre, int patchSide, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0, 14);
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int dx = x - patchCentre.x + patchSide / 2, dy = y - patchCentre.y + patchSide / 2;
            // A patchSide of 0 makes this false everywhere, as dx cannot be both at least 0 and
            // below 0.
            const bool inPatch = dx >= 0 && dy >= 0 && dx < patchSide && dy < patchSide;
            const float base = inPatch && (dx / 2 + dy / 2) % 2 == 0 ? 30.0f : 200.0f;
            // Noise can carry 200 past 255 or 30 below 0, and converting such a float to uint8_t
            // is undefined, so it is clamped first.
            image.setPixel(x, y, uint8_t(std::clamp(base + noise(random), 0.0f, 255.0f)));
        }
    return image;
}

TEST(InkCentreTest, FindsTheSymbolWhereverItLiesInTheArea) {
    struct Case {
        int width, height;
        KbVector2<int> patch;
    };
    for (const Case c : {Case{200, 120, {150, 60}}, Case{120, 240, {60, 60}}, Case{160, 160, {40, 120}},
                         Case{60, 60, {30, 30}}}) {
        const KbImageGray8U image = surface(c.width, c.height, c.patch, 48, 1);
        const auto centre = findInkCentre(image, {0, 0, c.width, c.height}, blockPixels, windowBlocks, leastSpread);
        ASSERT_TRUE(centre) << c.patch.x << ", " << c.patch.y;
        EXPECT_LT(std::hypot(centre->x - float(c.patch.x), centre->y - float(c.patch.y)), 6.0f)
            << c.patch.x << ", " << c.patch.y << ": " << centre->x << ", " << centre->y;
    }
}

TEST(InkCentreTest, PlacesTheCentreInThePicturesCoordinates) {
    const KbImageGray8U image = surface(300, 200, {220, 140}, 48, 2);
    // Within this area the patch lies at (70, 60): a result left relative to the area's corner
    // would fail.
    const auto centre = findInkCentre(image, {150, 80, 120, 120}, blockPixels, windowBlocks, leastSpread);
    ASSERT_TRUE(centre);
    EXPECT_LT(std::hypot(centre->x - 220, centre->y - 140), 6.0f) << centre->x << ", " << centre->y;
}

TEST(InkCentreTest, FindsNoneOnANoisySurfaceOrOutsideThePicture) {
    const KbImageGray8U image = surface(200, 120, {0, 0}, 0, 3);
    EXPECT_FALSE(findInkCentre(image, {0, 0, 200, 120}, blockPixels, windowBlocks, leastSpread));
    EXPECT_FALSE(findInkCentre(image, {300, 0, 100, 100}, blockPixels, windowBlocks, leastSpread));
    // An area of 4 x 4 pixels cannot hold even one block of 8.
    EXPECT_FALSE(findInkCentre(image, {0, 0, 4, 4}, blockPixels, windowBlocks, leastSpread));
}

} // namespace
