/*
 * Checks the reduction of an image to a smaller grid of signed gradients, where each block keeps
 * its strongest central difference. Drawn bars test the direction of the result, a hand-made step
 * and a slow reference written in the test check exact values, and KbComputeGradients serves as
 * the yardstick when output and input have the same size. In each case the caller allocates the
 * two outputs, vertical before horizontal, and their size sets the grid.
 */
#include "imaging/KbReduceGradientsByMaximum.h"

#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "imaging/KbComputeGradients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

constexpr float kPi = 3.1415927f;

// Bars two pixels wide whose normal points `degrees` from the x axis, drawn with
// 3 x 3 samples per pixel as a camera would see them.
KbImageGray8U fineBars(int width, int height, float degrees) {
    KbImageGray8U image(width, height);
    const float c = std::cos(degrees * kPi / 180.0f);
    const float s = std::sin(degrees * kPi / 180.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Counts the dark ones among nine samples, so pixels run from 220 with none dark down
            // to 40 with all nine dark.
            int dark = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    // u is the distance along the bars' normal, and floor(u / 2) numbers the bar.
                    // At 105 and 160 degrees the cosine is negative and u can fall below zero.
                    // There floor keeps the bars two wide: u = -1 lies in bar -1, while truncation
                    // would put it in bar 0 and make that bar four wide.
                    const float u = (x + (sx + 0.5f) / 3.0f) * c + (y + (sy + 0.5f) / 3.0f) * s;
                    dark += static_cast<int>(std::floor(u / 2.0f)) % 2 == 0;
                }
            image.setPixel(x, y, static_cast<uint8_t>(220 - dark * 20));
        }
    return image;
}

// The share of strong reduced gradients within 20 degrees of the bars' normal
// (either sign).
float shareAlongNormal(const KbImageGray8S& vertical, const KbImageGray8S& horizontal, float degrees) {
    int strong = 0;
    int aligned = 0;
    for (int y = 1; y < vertical.height() - 1; ++y)
        for (int x = 1; x < vertical.width() - 1; ++x) {
            const int gy = static_cast<int8_t>(vertical.samples()[y * vertical.width() + x]);
            const int gx = static_cast<int8_t>(horizontal.samples()[y * horizontal.width() + x]);
            // Weak gradients are skipped, as rounding to whole steps makes their angle unreliable.
            // Squares are compared, so the limit is a length of 30.
            if (gy * gy + gx * gx < 30 * 30)
                continue;
            ++strong;
            // Adding 360 keeps the argument of fmod positive, and the remainder by 180 treats
            // opposite directions as one. With a gradient at -170 and bars at 15 degrees, -170 -
            // 15 + 360 = 175, which the next step folds to a difference of 5.
            float difference = std::fmod(std::atan2(static_cast<float>(gy), static_cast<float>(gx)) * 180.0f / kPi -
                                             degrees + 360.0f, 180.0f);
            difference = std::min(difference, 180.0f - difference);
            aligned += difference <= 20.0f;
        }
    // Returning 0 when nothing is strong makes an empty result fail the test instead of passing
    // it.
    return strong == 0 ? 0.0f : static_cast<float>(aligned) / static_cast<float>(strong);
}

}  // namespace

// Bars of two pixels keep their direction in a quarter-size grid at any angle,
// where differences of a nearest-sampled quarter image alias.
TEST(ReduceGradientsByMaximum, FineBarsKeepTheirDirectionAtAnyAngle) {
    for (const float degrees : {0.0f, 15.0f, 45.0f, 75.0f, 105.0f, 160.0f}) {
        const KbImageGray8U bars = fineBars(320, 200, degrees);
        // A quarter of 320 x 200, so each block covers 4 x 4 pixels and two samples across mean
        // every second pixel.
        KbImageGray8S vertical(80, 50), horizontal(80, 50);
        ASSERT_TRUE(KbReduceGradientsByMaximum(&bars, &vertical, &horizontal, 2).run());
        EXPECT_GE(shareAlongNormal(vertical, horizontal, degrees), 0.95f) << degrees;
    }
}

TEST(ReduceGradientsByMaximum, EachBlockTakesItsStrongestDifference) {
    // A step of 40 at column 5 and one of 200 at column 10: blocks of 4 columns
    // see the strong one only in the block that holds it.
    KbImageGray8U input(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            input.setPixel(x, y, static_cast<uint8_t>(x < 5 ? 10 : x < 10 ? 50 : 250));
    KbImageGray8S vertical(4, 2), horizontal(4, 2);
    ASSERT_TRUE(KbReduceGradientsByMaximum(&input, &vertical, &horizontal, 4).run());
    for (int y = 0; y < 2; ++y) {
        // Differences are halved. Columns 4 and 5 see (50 - 10) / 2 = 20 and lie in block 1,
        // columns 9 and 10 see (250 - 50) / 2 = 100 and lie in block 2. Blocks 0 and 3 touch no
        // step.
        const auto at = [&](int x) { return static_cast<int8_t>(horizontal.samples()[y * 4 + x]); };
        EXPECT_EQ(at(0), 0);
        EXPECT_EQ(at(1), 20);
        EXPECT_EQ(at(2), 100);
        EXPECT_EQ(at(3), 0);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(vertical.samples()[y * 4 + x], 0);
    }
}

// Every block, taken straight from the definition: of the halved central differences
// at every step-th row and column inside it, the one of largest squared magnitude, ties
// going to the larger pair of bytes.
TEST(ReduceGradientsByMaximum, EveryBlockHoldsItsStrongestDifferenceOnRandomImages) {
    struct Size {
        int inWidth, inHeight, width, height, samplesAcross;
    };
    std::mt19937 random(7);
    // The sizes cover whole blocks of four, blocks of uneven width such as 203 columns over 50,
    // one, two and four samples across, and an output as large as its input.
    for (const Size size : {Size{1280, 720, 320, 180, 2}, Size{203, 117, 50, 29, 2}, Size{37, 23, 9, 5, 1},
                            Size{64, 48, 16, 12, 4}, Size{19, 9, 19, 9, 1}, Size{321, 40, 80, 10, 2}}) {
        KbImageGray8U input(size.inWidth, size.inHeight);
        // Extremes as well as mid greys, so that differences reach -255 and 255.
        std::uniform_int_distribution<int> level(0, 5);
        for (int y = 0; y < size.inHeight; ++y)
            for (int x = 0; x < size.inWidth; ++x) {
                const int l = level(random);
                input.setPixel(x, y, static_cast<uint8_t>(l == 0 ? 0 : l == 1 ? 255 : random() % 256));
            }
        KbImageGray8S vertical(size.width, size.height), horizontal(size.width, size.height);
        ASSERT_TRUE(KbReduceGradientsByMaximum(&input, &vertical, &horizontal, size.samplesAcross).run());
        // The smaller of the two whole-number ratios sets the step for rows and columns alike. It
        // is held at 1 or more so that the loops below advance.
        const int step = std::max(1, std::min(size.inWidth / size.width, size.inHeight / size.height) /
                                         size.samplesAcross);
        // Rounding down makes neighbouring blocks meet without gap or overlap. With 203 columns
        // over 50 blocks, block 16 starts at 64 and block 17 at 69, so that block is five columns
        // wide where most have four.
        const auto start = [](int k, int length, int count) { return static_cast<int>(int64_t{k} * length / count); };
        for (int i = 0; i < size.height; ++i)
            for (int j = 0; j < size.width; ++j) {
                // Starting at -1 lets the first sample win even with magnitude 0. A block without
                // any interior pixel keeps 0 in both outputs.
                int bestMagnitude = -1, bestVertical = 0, bestHorizontal = 0;
                // The last row and column are excluded because a central difference reads the
                // pixel after them.
                const int rowEnd = std::min(start(i + 1, size.inHeight, size.height), size.inHeight - 1);
                const int columnEnd = j + 1 == size.width ? size.inWidth - 1
                                                          : std::max(start(j + 1, size.inWidth, size.width), 1);
                // Steps count from the first interior pixel of the block. With blocks of four and
                // a step of 2, block 0 reads columns 1 and 3, while block 1 reads 4 and 6.
                for (int y = std::max(start(i, size.inHeight, size.height), 1); y < rowEnd; y += step)
                    for (int x = std::max(start(j, size.inWidth, size.width), 1); x < columnEnd; x += step) {
                        // Halving rounds towards minus infinity, so -255 becomes -128 and 255
                        // becomes 127, which both fit a signed byte. Plain integer division would
                        // give -127 and disagree on odd negative differences.
                        const int v = static_cast<int>(std::floor((input.getPixel(x, y + 1) - input.getPixel(x, y - 1)) / 2.0));
                        const int h = static_cast<int>(std::floor((input.getPixel(x + 1, y) - input.getPixel(x - 1, y)) / 2.0));
                        const int magnitude = v * v + h * h;
                        // Ties compare the bytes as unsigned, vertical first. A vertical
                        // difference of -20 is byte 236 and therefore beats 20.
                        const auto bytes = [](int a, int b) { return (a & 0xff) << 8 | (b & 0xff); };
                        if (magnitude > bestMagnitude ||
                            (magnitude == bestMagnitude && bytes(v, h) > bytes(bestVertical, bestHorizontal))) {
                            bestMagnitude = magnitude;
                            bestVertical = v;
                            bestHorizontal = h;
                        }
                    }
                const size_t at = static_cast<size_t>(i * size.width + j);
                ASSERT_EQ(static_cast<int8_t>(vertical.samples()[at]), bestVertical) << size.inWidth << " " << i << "," << j;
                ASSERT_EQ(static_cast<int8_t>(horizontal.samples()[at]), bestHorizontal) << size.inWidth << " " << i << "," << j;
            }
    }
}

TEST(ReduceGradientsByMaximum, AColourImageGivesWhatItsGrayLevelsGive) {
    const KbImageGray8U gray = fineBars(64, 40, 75.0f);
    KbImageRGB8U colour(64, 40, KbImageType::RGB8U);
    // With three equal channels the intensity must come out as exactly that value, since an error
    // of one could change a halved difference.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            colour.setRGB(x, y, gray.getPixel(x, y), gray.getPixel(x, y), gray.getPixel(x, y), 255);
    KbImageGray8S grayY(16, 10), grayX(16, 10), colourY(16, 10), colourX(16, 10);
    ASSERT_TRUE(KbReduceGradientsByMaximum(&gray, &grayY, &grayX, 2).run());
    ASSERT_TRUE(KbReduceGradientsByMaximum(&colour, &colourY, &colourX, 2).run());
    for (int i = 0; i < 16 * 10; ++i) {
        EXPECT_EQ(grayY.samples()[i], colourY.samples()[i]) << i;
        EXPECT_EQ(grayX.samples()[i], colourX.samples()[i]) << i;
    }
}

TEST(ReduceGradientsByMaximum, RefusesWhatItCannotFill) {
    const KbImageGray8U input(16, 8);
    KbImageGray8S vertical(4, 2), horizontal(4, 2);
    KbImageGray8U unsignedOutput(4, 2);
    KbImageGray8S larger(32, 16);
    // Refused in turn are zero samples across, an output of unsigned bytes, and a grid of 32 x 16
    // that is larger than the 16 x 8 input.
    EXPECT_FALSE(KbReduceGradientsByMaximum(&input, &vertical, &horizontal, 0).run());
    EXPECT_FALSE(KbReduceGradientsByMaximum(&input, &unsignedOutput, &horizontal, 2).run());
    EXPECT_FALSE(KbReduceGradientsByMaximum(&input, &larger, &larger, 2).run());
    // An input of one row has no interior pixel: every block is 0.
    const KbImageGray8U row(16, 1);
    KbImageGray8S rowY(4, 1), rowX(4, 1);
    // A nonzero value put in beforehand shows that the run writes the zero and does not just leave
    // the block alone.
    rowX.samples()[0] = 9;
    ASSERT_TRUE(KbReduceGradientsByMaximum(&row, &rowY, &rowX, 2).run());
    EXPECT_EQ(rowX.samples()[0], 0);
}

// The localizer takes the subsampled road's candidates for the reduced road's on a working
// grid of the frame's own pixels: there both must see the same differences, borders included.
TEST(ReduceGradientsByMaximum, AnOutputOfTheInputsSizeHoldsItsCentralDifferences) {
    std::mt19937 random(11);
    // The last two sizes are the extremes: 3 x 3 has a single interior pixel, and 2 x 5 has none.
    for (const auto& [width, height] : {std::pair{64, 64}, {96, 41}, {37, 90}, {3, 3}, {2, 5}}) {
        KbImageGray8U input(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                input.setPixel(x, y, static_cast<uint8_t>(random() % 256));
        KbImageGray8S reducedY(width, height), reducedX(width, height), centralY(width, height), centralX(width, height);
        // Two samples across a block of one pixel would give a step of 0, so this also relies on
        // the step being held at 1.
        ASSERT_TRUE(KbReduceGradientsByMaximum(&input, &reducedY, &reducedX, 2).run());
        ASSERT_TRUE(KbComputeGradients(&input, &centralY, &centralX).run());
        for (int i = 0; i < width * height; ++i) {
            ASSERT_EQ(reducedY.samples()[i], centralY.samples()[i]) << width << "x" << height << " at " << i;
            ASSERT_EQ(reducedX.samples()[i], centralX.samples()[i]) << width << "x" << height << " at " << i;
        }
    }
}
