#include "readers/twod/dotcode/BcDotCodeStage.h"

#include "base/KbPngFile.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "engine/BcRecognitionStatus.h"
#include "engine/BcSymbology.h"
#include "tests/readers/twod/dotcode/DotCodeSymbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

using dotcodetest::draw;

class DotCodeStageTest : public ::testing::Test {
protected:
    DotCodeStageTest() { manager_.setSymbologyEnabled(BcSymbology::dotCode, true); }

    std::shared_ptr<BcReaderResult> read(const KbImageGray8U& image) {
        return stage_.read(image, {0, 0, image.width(), image.height()}, BcBarcodeLocation());
    }
    static std::string textOf(const std::shared_ptr<BcReaderResult>& result) {
        return result && result->barcode() ? result->barcode()->data() : "<none>";
    }
    // The upright box around the points, widened by margin pixels on each side.
    static KbRectangle<int> boxAround(const std::vector<KbVector2<float>>& points, int margin) {
        float left = 1e9f, top = 1e9f, right = 0, bottom = 0;
        for (const KbVector2<float> point : points) {
            left = std::min(left, point.x), top = std::min(top, point.y);
            right = std::max(right, point.x), bottom = std::max(bottom, point.y);
        }
        return {int(left) - margin, int(top) - margin, int(right - left) + 2 * margin,
                int(bottom - top) + 2 * margin};
    }

    BcActiveSymbologyManager manager_;
    BcDotCodeStage stage_{manager_};
};

TEST_F(DotCodeStageTest, ReadsDrawnSymbolsAtEveryPitchAndTurnWithTheirCorners) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "DotCode 2026";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 22);
    ASSERT_GT(grid.height, 0);
    struct Case {
        float pitch;
        float degrees;
    };
    for (const Case c : {Case{3, 0}, Case{4, 33}, Case{5, 90}, Case{6, 150}, Case{8, 215}, Case{10, 300}}) {
        const auto drawing = draw(grid, c.pitch, c.degrees);
        const auto result = read(drawing.image);
        ASSERT_EQ(textOf(result), text) << c.pitch << " px at " << c.degrees;
        EXPECT_EQ(result->status(), RECOGNIZED_WITH_LOCATION);
        EXPECT_FALSE(result->barcode()->isColorInverted());
        EXPECT_LE(dotcodetest::cornerError(drawing.corners, result->getLocation()->quadrilateral().corners()), 2.0f)
            << c.pitch << " px at " << c.degrees;
    }
}

// Seen obliquely at three or four pixels a cell, the far side 70 % as tall: the far dots
// shrink to single pixels, and a read that is not every fifth one reads them all the same.
TEST_F(DotCodeStageTest, ReadsSymbolsSeenObliquely) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "Korvane DotCode 42";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 30);
    ASSERT_GT(grid.height, 0);
    struct Case {
        float pitch;
        float degrees;
    };
    for (const Case c : {Case{3, 0}, Case{3, 30}, Case{3, 160}, Case{3, 250}, Case{4, 0}, Case{4, 90}, Case{4, 120},
                         Case{4, 270}}) {
        const auto drawing = draw(grid, c.pitch, c.degrees, false, 6, 0.7f);
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        EXPECT_EQ(textOf(read(drawing.image)), text) << c.pitch << " px at " << c.degrees;
    }
}

// At two pixels a cell the dots shrink to one or two pixels, too few to keep their shape
// and centre: the stage samples the region at twice its resolution, on any read. The
// region is the rectangle round the symbol, turned little, and a few pixels round it, as a
// location gives it.
TEST_F(DotCodeStageTest, ReadsSmallPrintAtTwoPixelsACell) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "Korvane DotCode 42";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 29);
    ASSERT_GT(grid.height, 0);
    for (const float degrees : {0.0f, 20.0f, 200.0f, 275.0f}) {
        const auto drawing = draw(grid, 2, degrees);
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        const KbRectangle<int> region = boxAround({drawing.corners.begin(), drawing.corners.end()}, 4);
        const auto result = stage_.read(drawing.image, region, BcBarcodeLocation());
        ASSERT_EQ(textOf(result), text) << degrees;
        EXPECT_LE(dotcodetest::cornerError(drawing.corners, result->getLocation()->quadrilateral().corners()), 2.0f)
            << degrees;
    }
}

// Seen obliquely at two pixels a cell, the far dots fade and a location misses them: the
// region handed over ends a fifth of the symbol short of its far side. The stage follows
// the grid past the region's edge and judges the faint dots by their grey.
TEST_F(DotCodeStageTest, ReadsObliqueSmallPrintPastARegionThatCutsItsFarSide) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "Korvane DotCode 42";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 29);
    ASSERT_GT(grid.height, 0);
    for (const float degrees : {0.0f, 90.0f, 200.0f, 300.0f}) {
        const auto drawing = draw(grid, 2, degrees, false, 6, 0.8f);
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        const auto& c = drawing.corners;
        const auto along = [](KbVector2<float> from, KbVector2<float> to) { return from + (to - from) * 0.8f; };
        const KbRectangle<int> region = boxAround({c[0], c[3], along(c[0], c[1]), along(c[3], c[2])}, 3);
        const auto result = stage_.read(drawing.image, region, BcBarcodeLocation());
        ASSERT_EQ(textOf(result), text) << degrees;
        EXPECT_LE(dotcodetest::cornerError(drawing.corners, result->getLocation()->quadrilateral().corners()), 2.0f)
            << degrees;
    }
}

// Seen obliquely at two pixels a cell, the far side 70 % as tall: the far dots are single
// pixels and the near ones too few for a grid of their own, nor are the thin dots most of
// all. The stage lays the grid again with the thin dots and samples the region finer.
TEST_F(DotCodeStageTest, ReadsObliqueSmallPrintWhoseFarDotsAreSinglePixels) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const std::string text = "Korvane DotCode 42";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 29);
    ASSERT_GT(grid.height, 0);
    for (const float degrees : {0.0f, 90.0f, 180.0f, 330.0f}) {
        const auto drawing = draw(grid, 2, degrees, false, 6, 0.7f);
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        EXPECT_EQ(textOf(read(drawing.image)), text) << degrees;
    }
}

// Small print seen obliquely at two pixels a cell on a light label over textured ground,
// in the region a location handed over (a frame's crop): the symbol fills only part of the region, and its
// single-pixel dots are as dense as a symbol's only within their own cloud. The stage
// still samples the region finer.
TEST_F(DotCodeStageTest, ReadsObliqueSmallPrintFillingPartOfItsRegion) {
    const auto image =
        kbReadGrayPng(std::string(KV_SOURCE_DIR) + "/tests/readers/twod/dotcode/oblique_small_print_on_label.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(textOf(read(*image)), "Korvane DotCode 42");
}

// Small print seen obliquely at two pixels a cell, on a light label over noisy ground
// whose grey lies just past the dot level, in the region a location handed over (a
// frame's crop): sampled finer, the ground's specks grow to dots of two pixels, outnumber
// the symbol's and lead the grid astray. Read on the reads that take no single-pixel dots.
TEST_F(DotCodeStageTest, ReadsObliqueSmallPrintOnALabelOverNoisyGround) {
    const auto image = kbReadGrayPng(std::string(KV_SOURCE_DIR) +
                                     "/tests/readers/twod/dotcode/oblique_small_print_on_noisy_ground.png");
    ASSERT_TRUE(image);
    for (int i = 0; i < 4; ++i) {
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        EXPECT_EQ(textOf(read(*image)), "Korvane DotCode 42") << i;
    }
}

// Small print seen obliquely at two pixels a cell on a light label over textured ground
// darker than its faint dots, in the region a location handed over (a frame's crop): the
// region's darkest grey is the ground's, and a level between it and the median passes
// only a pixel or none of each dot. Told from the label round them, the dots lay a grid.
TEST_F(DotCodeStageTest, ReadsObliqueSmallPrintOnALabelOverDarkerTexture) {
    const auto image = kbReadGrayPng(std::string(KV_SOURCE_DIR) +
                                     "/tests/readers/twod/dotcode/oblique_small_print_on_label_over_texture.png");
    ASSERT_TRUE(image);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(textOf(read(*image)), "Korvane DotCode 42") << i;
}

// The stage keeps its buffers from region to region, each of its own size: what a larger
// or smaller region left in them must not change the next read, down to its corners.
TEST_F(DotCodeStageTest, ReadsEachRegionAsAFreshStageWouldAfterRegionsOfOtherSizes) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const KbBitMatrix large = dotcodetest::zintGrid("-d 'Korvane DotCode 42'", 30);
    const KbBitMatrix small = dotcodetest::gridOf(dotcodetest::withCheckCodewords({0, 1, 2}, 4), 16, 7);
    ASSERT_GT(large.height, 0);
    struct Case {
        const KbBitMatrix* grid;
        float pitch;
        float degrees;
        float narrowing;
    };
    // Large and small pictures in turn; at two pixels a cell the region is also read at
    // twice its resolution.
    const Case cases[] = {{&large, 6, 10, 1}, {&small, 3, 30, 1}, {&large, 3, 120, 0.7f},
                          {&small, 6, 20, 1}, {&large, 2, 0, 1},  {&small, 4, 250, 1}};
    for (const Case& c : cases) {
        const auto drawing = draw(*c.grid, c.pitch, c.degrees, false, 6, c.narrowing);
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        BcDotCodeStage fresh{manager_};
        const auto expected = fresh.read(drawing.image, {0, 0, drawing.image.width(), drawing.image.height()},
                                         BcBarcodeLocation());
        const auto result = read(drawing.image);
        ASSERT_NE(textOf(expected), "<none>") << c.pitch << " px at " << c.degrees;
        ASSERT_EQ(textOf(result), textOf(expected)) << c.pitch << " px at " << c.degrees;
        const auto& want = expected->getLocation()->quadrilateral().corners();
        const auto& got = result->getLocation()->quadrilateral().corners();
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << c.pitch << " px at " << c.degrees;
            EXPECT_EQ(got[i].y, want[i].y) << c.pitch << " px at " << c.degrees;
        }
    }
}

// Over noisy ground the dark specks round a symbol outnumber the labels of the dot search,
// which then found no dot at all. Lone pixels are set aside first; specks of two pixels
// leave the labels to the region's middle, where the symbol lies.
TEST_F(DotCodeStageTest, ReadsSymbolsOnGroundWithMoreSpecksThanLabels) {
    const auto drawing = draw(dotcodetest::gridOf(dotcodetest::withCheckCodewords({0, 1, 2}, 4), 16, 7), 5, 20);
    constexpr int side = 440;
    const int inset = (side - drawing.image.width()) / 2;
    struct Case {
        const char* specks;
        int width;  // of each speck, in pixels
        int count;
    };
    for (const Case c : {Case{"lone pixels", 1, 15000}, Case{"pairs", 2, 8000}}) {
        KbImageGray8U image(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, 215);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> at(0, side - 3);
        for (int placed = 0; placed < c.count;) {
            const int x = at(random), y = at(random);
            if (x + c.width > inset && x < inset + drawing.image.width() && y >= inset &&
                y < inset + drawing.image.height())
                continue;
            for (int i = 0; i < c.width; ++i)
                image.setPixel(x + i, y, 40);
            ++placed;
        }
        for (int y = 0; y < drawing.image.height(); ++y)
            for (int x = 0; x < drawing.image.width(); ++x)
                image.setPixel(inset + x, inset + y, drawing.image.getPixel(x, y));
        if (stage_.nextPass() == 1)
            stage_.skipRead();
        EXPECT_EQ(textOf(read(image)), "0102") << c.specks;
    }
}

TEST_F(DotCodeStageTest, LightDotsOnDarkGroundReadOnlyWithColourInversion) {
    // Mask 0 and the data codewords 1, 2 ("0102") with their check codewords.
    const KbBitMatrix grid = dotcodetest::gridOf(dotcodetest::withCheckCodewords({0, 1, 2}, 4), 16, 7);
    const auto normal = draw(grid, 6, 20);
    const auto reversed = draw(grid, 6, 20, true);
    EXPECT_EQ(textOf(read(normal.image)), "0102");
    EXPECT_EQ(textOf(read(reversed.image)), "<none>");

    manager_.setColorInvertedEnabled(BcSymbology::dotCode, true);
    const auto result = read(reversed.image);
    ASSERT_EQ(textOf(result), "0102");
    EXPECT_TRUE(result->barcode()->isColorInverted());
    // A code read in the normal pass is not taken for an inverted one.
    const auto direct = read(normal.image);
    ASSERT_EQ(textOf(direct), "0102");
    EXPECT_FALSE(direct->barcode()->isColorInverted());
}

TEST_F(DotCodeStageTest, CodewordsThatPassTheCheckButSpellNothingAreNoCode) {
    // Binary latch and a lone codeword: correct check codewords, but no byte to read.
    // Drawn light on dark, the inverted pass meets it and must not report it.
    manager_.setColorInvertedEnabled(BcSymbology::dotCode, true);
    const KbBitMatrix grid = dotcodetest::gridOf(dotcodetest::withCheckCodewords({0, 112, 5}, 4), 16, 7);
    ASSERT_TRUE(BcDotCodeDecoder().decode(grid)->valid);
    for (const bool inverted : {false, true}) {
        const auto result = read(draw(grid, 6, 10, inverted).image);
        ASSERT_TRUE(result);
        EXPECT_EQ(textOf(result), "<none>") << inverted;
        EXPECT_EQ(result->status(), NO_BARCODE);
    }
}

TEST_F(DotCodeStageTest, FindsNoCodeInPlainOrPatternlessRegions) {
    KbImageGray8U uniform(120, 90);
    for (int y = 0; y < uniform.height(); ++y)
        for (int x = 0; x < uniform.width(); ++x)
            uniform.setPixel(x, y, 128);
    KbImageGray8U stripes(120, 90);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, (x / 4) % 2 ? 30 : 220);
    for (const KbImageGray8U* image : {&uniform, &stripes}) {
        const auto result = read(*image);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->barcode());
        EXPECT_EQ(result->status(), NO_BARCODE);
    }
}

// Grain on a wavy surface lets a grid fit on its darkest specks; but such a grid
// finds about as much ink on the other colour of its checkerboard as on the specks'
// own, and no candidate is cut from it. A symbol's grid keeps its candidates.
TEST_F(DotCodeStageTest, CutsNoCandidatesFromGridsWithInkOnBothCheckerboardColours) {
    std::mt19937 random(7);
    std::normal_distribution<float> grain(0, 6);
    KbImageGray8U textured(240, 240);
    for (int y = 0; y < textured.height(); ++y)
        for (int x = 0; x < textured.width(); ++x) {
            const float wave = 40 * std::sin(float(x) * 0.021f) * std::cos(float(y) * 0.017f);
            textured.setPixel(x, y, uint8_t(std::clamp(150 + wave + grain(random), 0.0f, 255.0f)));
        }
    EXPECT_TRUE(stage_.detectCandidates(textured, {0, 0, 240, 240}, true, false).normalGrids.empty());
    const auto symbol = draw(dotcodetest::gridOf(dotcodetest::withCheckCodewords({0, 1, 2}, 4), 16, 7), 6, 20);
    const KbRectangle<int> whole{0, 0, symbol.image.width(), symbol.image.height()};
    EXPECT_FALSE(stage_.detectCandidates(symbol.image, whole, true, false).normalGrids.empty());
}

// Every fifth read also takes single-pixel dots; a read the reader leaves out keeps that turn.
TEST_F(DotCodeStageTest, ReadsAndSkippedReadsTakeTurnsForSmallDots) {
    const KbImageGray8U plain(20, 20);
    std::string passes;
    for (int i = 0; i < 10; ++i) {
        passes += char('0' + stage_.nextPass());
        if (i % 2 == 0)
            read(plain);
        else
            stage_.skipRead();
    }
    EXPECT_EQ(passes, "0000100001");
}

TEST(DotCodeStageDots, KeepsBoxesOfDotSizeAndShape) {
    BcActiveSymbologyManager manager;
    BcDotCodeStage stage(manager);
    KbImageGray8U image(100, 100);
    for (int i = 0; i < 100 * 100; ++i)
        image.setPixel(i % 100, i / 100, 200);
    // One read sets the smallest dot size of the calls that follow (2 pixels).
    stage.detectCandidates(image, {0, 0, 100, 100}, true, false);
    const std::vector<KbRectangle<float>> boxes = {
        {10, 10, 26, 10},  // too wide
        {40, 40, 20, 9},   // too elongated (20 / 9 >= 2.2)
        {50, 50, 20, 10},  // accepted (ratio 2.0)
        {60, 60, 1, 1},    // a single pixel
        {45, 45, 6, 6},    // a typical dot near the centre
    };
    const auto centres = stage.selectDotCentres(boxes, 10);
    ASSERT_EQ(centres.size(), 2u);
    // Centres in pixel indices, where the grid looks its cells up in the dot image: the
    // box of pixels 45 to 50 centres on 47.5, not on its edges' middle of 48 (half a pixel
    // off, which at two or three pixels a cell misses the small dots of an oblique view).
    EXPECT_EQ(centres[0], (KbVector2<float>{47.5f, 47.5f}));
    EXPECT_EQ(centres[1], (KbVector2<float>{59.5f, 54.5f}));
}

} // namespace
