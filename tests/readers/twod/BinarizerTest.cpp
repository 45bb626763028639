#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "readers/twod/BcEnlargedRegionBinarizer.h"
#include "readers/twod/BcGlobalHistogramBinarizer.h"
#include "readers/twod/BcGrayHistogram.h"
#include "readers/twod/BcLocationAwareBinarizer.h"
#include "readers/twod/BcThresholdRow.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using zxing::BitMatrix;

KbImageGray8U filled(int width, int height, const std::function<int(int, int)>& grey) {
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint8_t(grey(x, y)));
    return image;
}

bool allWhite(const BitMatrix& bits) {
    for (int y = 0; y < bits.getHeight(); ++y)
        for (int x = 0; x < bits.getWidth(); ++x)
            if (bits.get(x, y))
                return false;
    return true;
}

TEST(LocationAwareBinarizerTest, GridFollowsTheRegionSize) {
    struct Case {
        int width, height, cellSize, extent, gridSize;
    };
    const KbImageGray8U image = filled(400, 400, [](int, int) { return 128; });
    for (const Case& c : {Case{100, 60, 8, 48, 8}, Case{400, 400, 20, 320, 18}, Case{20, 20, 8, 16, 4}}) {
        zxing::BcLocationAwareBinarizer binarizer;
        BitMatrix out;
        EXPECT_TRUE(binarizer.binarize(image, {0, 0, c.width, c.height}, out));
        EXPECT_EQ(binarizer.cellSize(), c.cellSize);
        EXPECT_EQ(binarizer.extent(), c.extent);
        EXPECT_EQ(binarizer.gridSize(), c.gridSize);
        EXPECT_EQ(out.getWidth(), c.width);
        EXPECT_EQ(out.getHeight(), c.height);
        EXPECT_TRUE(allWhite(out)) << "no contrast, no black";
    }
}

// A QR symbol of 4-pixel modules under light that falls from left to right, dark
// modules everywhere darker than light ones nearby but not than light ones far away.
struct ShadedSymbol {
    zxing::Ref<BitMatrix> modules;
    KbImageGray8U image{1, 1};
    static constexpr int scale = 4;
    static constexpr int margin = 16;
};

ShadedSymbol shadedSymbol() {
    ShadedSymbol symbol;
    symbol.modules = twodtest::zintMatrix("-b 58 --vers=4 -d binarize");
    const int side = symbol.modules->getWidth() * ShadedSymbol::scale + 2 * ShadedSymbol::margin;
    symbol.image = filled(side, side, [&](int x, int y) {
        const int mx = (x - ShadedSymbol::margin) / ShadedSymbol::scale;
        const int my = (y - ShadedSymbol::margin) / ShadedSymbol::scale;
        const bool inside = x >= ShadedSymbol::margin && y >= ShadedSymbol::margin &&
                            mx < symbol.modules->getWidth() && my < symbol.modules->getHeight();
        const bool dark = inside && symbol.modules->get(mx, my);
        const int light = 230 - 150 * x / side;
        return dark ? light - 60 : light;
    });
    return symbol;
}

int moduleErrors(const ShadedSymbol& symbol, const BitMatrix& bits) {
    int errors = 0;
    for (int y = 0; y < symbol.modules->getHeight(); ++y)
        for (int x = 0; x < symbol.modules->getWidth(); ++x) {
            const int px = ShadedSymbol::margin + x * ShadedSymbol::scale + ShadedSymbol::scale / 2;
            const int py = ShadedSymbol::margin + y * ShadedSymbol::scale + ShadedSymbol::scale / 2;
            errors += bits.get(px, py) != symbol.modules->get(x, y) ? 1 : 0;
        }
    return errors;
}

TEST(LocationAwareBinarizerTest, ReadsEveryModuleUnderUnevenLight) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const ShadedSymbol symbol = shadedSymbol();
    const KbRectangle<int> whole{0, 0, symbol.image.width(), symbol.image.height()};
    zxing::BcLocationAwareBinarizer local;
    BitMatrix bits;
    ASSERT_TRUE(local.binarize(symbol.image, whole, bits));
    EXPECT_EQ(moduleErrors(symbol, bits), 0);

    // A single threshold cannot: the light modules on the dark side fall below it.
    BcGlobalHistogramBinarizer global;
    BitMatrix globalBits;
    if (global.binarize(symbol.image, whole, globalBits)) {
        EXPECT_GT(moduleErrors(symbol, globalBits), 0);
    }
}

TEST(LocationAwareBinarizerTest, RegionOffsetAndThresholdEqualityIsBlack) {
    // Left half 40, right half 200 in a region that starts at (10, 5): the threshold
    // lands between them, pixel (region.x + x, region.y + y) goes to bit (x, y).
    const KbImageGray8U image = filled(120, 80, [](int x, int) { return x < 60 ? 40 : 200; });
    zxing::BcLocationAwareBinarizer binarizer;
    BitMatrix bits;
    ASSERT_TRUE(binarizer.binarize(image, {10, 5, 100, 60}, bits));
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(bits.get(x, 30), x + 10 < 60) << x;
}

// Grey frames are sampled straight from memory, eight disc samples a step where a disc's rows
// are long enough (regions of 680 pixels and more); other images pixel by pixel. Both give the
// same bits, for regions anywhere up to the last byte of the frame.
TEST(LocationAwareBinarizerTest, GreyFramesBinarizeAsPixelByPixel) {
    constexpr int width = 741, height = 703;
    uint32_t state = 12345;
    const KbImageGray8U grey = filled(width, height, [&](int x, int y) {
        state = state * 1664525u + 1013904223u;
        // Patches of texture beside flat ground, so that some cells lack contrast.
        return (x / 40 + y / 40) % 2 == 0 ? int(state >> 24) : 90 + (x + y) % 7;
    });
    KbImageRGB8U colour(width, height, KbImageType::RGB8U);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colour.setPixel(x, y, grey.getPixel(x, y));
    for (const KbRectangle<int> region : {KbRectangle<int>{0, 0, width, height}, KbRectangle<int>{37, 11, 690, 685},
                                          KbRectangle<int>{41, 3, 700, 700}, KbRectangle<int>{150, 90, 53, 41}}) {
        zxing::BcLocationAwareBinarizer binarizer;
        BitMatrix fromGrey;
        BitMatrix fromColour;
        ASSERT_TRUE(binarizer.binarize(grey, region, fromGrey));
        ASSERT_TRUE(binarizer.binarize(colour, region, fromColour));
        EXPECT_EQ(fromGrey.toString(), fromColour.toString()) << region.x << "," << region.y;
        EXPECT_FALSE(allWhite(fromGrey)) << region.x << "," << region.y;
    }
}

// Squares of two pixels, the size of the smallest modules: each enlarged bit lies within a
// quarter pixel of the region pixel it stands for and takes its colour, up to the region's edges.
TEST(EnlargedRegionBinarizerTest, EveryBitTakesThePixelItLiesIn) {
    const auto dark = [](int x, int y) { return (x / 2 + y / 2) % 2 == 0; };
    const KbImageGray8U image = filled(60, 50, [&](int x, int y) { return dark(x, y) ? 30 : 220; });
    const KbRectangle<int> region{5, 3, 41, 30};
    BcEnlargedRegionBinarizer binarizer;
    BitMatrix out;
    ASSERT_TRUE(binarizer.binarize(image, region, out));
    ASSERT_EQ(out.getWidth(), 82);
    ASSERT_EQ(out.getHeight(), 60);
    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
            ASSERT_EQ(out.get(x, y), dark(region.x + x / 2, region.y + y / 2)) << x << ", " << y;

    EXPECT_FALSE(binarizer.binarize(image, {0, 0, 1, 10}, out));
    EXPECT_TRUE(allWhite(out));
}

// A light line of one pixel, grey 130 in a dark field on light ground (a light module between
// dark ones at a pixel and a half per module): below the middle of the ground's range, it is lost
// to the block threshold; the fine-detail threshold keeps it, while the ground's and the field's
// own small ripples stay on their side.
TEST(EnlargedRegionBinarizerTest, FineDetailKeepsALightLineInADarkField) {
    const KbImageGray8U image = filled(40, 40, [](int x, int y) {
        const int ripple = (x + y) % 2 == 0 ? -6 : 6;
        if (x < 10 || x >= 30 || y < 10 || y >= 30)
            return 220 + ripple;
        return x == 20 ? 130 : 30 + ripple;
    });
    const KbRectangle<int> region{0, 0, 40, 40};
    BcEnlargedRegionBinarizer binarizer;
    BitMatrix plain;
    BitMatrix fine;
    ASSERT_TRUE(binarizer.binarize(image, region, plain));
    ASSERT_TRUE(binarizer.binarizeFineDetail(image, region, fine));
    // Enlarged columns 40 and 41 stand for the line, 38, 39, 42 and 43 for the field beside it.
    for (int y = 28; y < 52; ++y) {
        EXPECT_TRUE(plain.get(40, y) && plain.get(41, y)) << y;
        EXPECT_FALSE(fine.get(40, y) || fine.get(41, y)) << y;
        for (const int x : {38, 39, 42, 43})
            EXPECT_TRUE(fine.get(x, y)) << x << ", " << y;
    }
    for (int y = 0; y < 80; y += 3)
        for (int x = 0; x < 80; x += 3) {
            const int rx = x / 2;
            const int ry = y / 2;
            const bool ground = rx < 10 || rx >= 30 || ry < 10 || ry >= 30;
            // The field's pixels but the two enlarged columns on each side of the line.
            if (ground || std::abs(rx - 20) > 1)
                EXPECT_EQ(fine.get(x, y), !ground) << x << ", " << y;
        }
}

TEST(GlobalHistogramBinarizerTest, UniformRegionsAndPeakDistance) {
    struct Case {
        int grey;
        bool succeeds;
    };
    BcGlobalHistogramBinarizer binarizer;
    for (const Case& c : {Case{10, false}, Case{23, false}, Case{200, true}}) {
        const KbImageGray8U image = filled(50, 50, [&](int, int) { return c.grey; });
        BitMatrix bits;
        EXPECT_EQ(binarizer.binarize(image, {0, 0, 50, 50}, bits), c.succeeds) << c.grey;
        EXPECT_TRUE(allWhite(bits)) << c.grey;
    }
    // Peaks in bins 10 and 12 lie too close together.
    const KbImageGray8U close = filled(50, 50, [](int x, int) { return x < 25 ? 80 : 96; });
    BitMatrix bits;
    EXPECT_FALSE(binarizer.binarize(close, {0, 0, 50, 50}, bits));

    // Peaks 0 and 25 give the valley 17 and the threshold 136: 136 itself stays white.
    const KbImageGray8U edge = filled(50, 50, [](int x, int y) {
        // Row 21 is no sample row, so these two do not move the peaks.
        if (y == 21 && x == 30)
            return 135;
        if (y == 21 && x == 31)
            return 136;
        return 200;
    });
    ASSERT_TRUE(binarizer.binarize(edge, {0, 0, 50, 50}, bits));
    EXPECT_TRUE(bits.get(30, 21));
    EXPECT_FALSE(bits.get(31, 21));
}

TEST(BiModalBinarizerTest, NeedsFiveDarkerNeighbours) {
    // Light 200 with dark 20 dots; a 7 x 7 window holding 4 dots stays white, 5 turn it black.
    auto withDots = [](int count) {
        return filled(40, 40, [count](int x, int y) {
            const bool dot = y == 20 && x >= 18 && x < 18 + count;
            const bool field = x >= 30 && y >= 30;
            return dot || field ? 20 : 200;
        });
    };
    BcBiModalBinarizer binarizer;
    BitMatrix bits;
    ASSERT_TRUE(binarizer.binarize(withDots(4), {0, 0, 40, 40}, bits));
    EXPECT_FALSE(bits.get(19, 20));
    ASSERT_TRUE(binarizer.binarize(withDots(5), {0, 0, 40, 40}, bits));
    EXPECT_TRUE(bits.get(20, 20));
    EXPECT_TRUE(bits.get(35, 35));

    const KbImageGray8U uniform = filled(30, 30, [](int, int) { return 90; });
    ASSERT_TRUE(binarizer.binarize(uniform, {0, 0, 30, 30}, bits));
    EXPECT_TRUE(allWhite(bits));
}

TEST(GrayHistogramTest, PercentileThresholdAndEllipse) {
    const KbImageGray8U image = filled(10, 10, [](int x, int y) { return y * 10 + x < 40 ? 20 : 200; });
    BcGrayHistogram histogram;
    regionHistogram(image, {0, 0, 10, 10}, histogram, false);
    EXPECT_EQ(histogram.total, 100);
    EXPECT_EQ(histogram.bins[20], 40);
    KbBitMatrix bits(10, 10);
    histogramPercentileThreshold(histogram, image, false, bits, 0.5f);
    int set = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            set += bits.get(x, y) ? 1 : 0;
    EXPECT_EQ(set, 40);
    histogramPercentileThreshold(histogram, image, true, bits, 0.5f);
    EXPECT_EQ(std::count(bits.bits.begin(), bits.bits.end(), 0u), ptrdiff_t(bits.bits.size()));

    // The inscribed ellipse of a 10 x 10 square holds fewer pixels than the square,
    // and a region past the image's edges reads only what lies inside.
    regionHistogram(image, {0, 0, 10, 10}, histogram, true);
    EXPECT_LT(histogram.total, 100);
    EXPECT_GT(histogram.total, 60);
    regionHistogram(image, {5, 5, 10, 10}, histogram, false);
    EXPECT_EQ(histogram.total, 25);
    regionHistogramCentered(histogram, image, 3);
    EXPECT_GT(histogram.total, 20);
    EXPECT_LE(histogram.total, 36);
}

// Against the pixel-by-pixel rule, at widths that end inside and on a 32-pixel step,
// at levels near both ends of the grey scale (bytes above 127 are no negative numbers):
// the level itself sets no bit, and every word the row reaches is overwritten whole.
TEST(ThresholdRowTest, SetsThePixelsOnOneSideOfTheLevel) {
    std::vector<uint8_t> pixels(100);
    for (size_t x = 0; x < pixels.size(); ++x)
        pixels[x] = uint8_t((x * 37 + 11) % 256);
    for (const int width : {1, 31, 32, 33, 64, 100})
        for (const int level : {0, 1, 127, 128, 200, 254})
            for (const BcThresholdSide side : {BcThresholdSide::above, BcThresholdSide::below}) {
                std::vector<uint32_t> words(4, 0xA5A5A5A5u);
                bcThresholdRow(pixels.data(), width, level, side, words.data());
                for (int x = 0; x < (width + 31) / 32 * 32; ++x) {
                    const bool expected = x < width && (side == BcThresholdSide::above ? pixels[size_t(x)] > level
                                                                                        : pixels[size_t(x)] < level);
                    ASSERT_EQ(((words[size_t(x / 32)] >> (x % 32)) & 1u) != 0, expected)
                        << "width " << width << " level " << level << " x " << x;
                }
            }
}

} // namespace
