#include "readers/twod/BcCodeAlignedBinarizer.h"

#include "base/KbImageGray8U.h"
#include "tests/readers/multiline/StackedFrame.h"
#include "tests/symbologies/decoders/ZintFourStateCodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// An RM4SCC code as zint draws it: ascenders three modules, tracker band two,
// descenders three; every bar a module wide with a module between bars.
stackedframe::Symbol rm4scc() {
    stackedframe::Symbol symbol;
    for (const char* row : zintcodes::kRm4scc[0].rows)
        symbol.rows.push_back(zintdump::modules(row));
    symbol.heights = {3, 2, 3};
    return symbol;
}

int barCount(const stackedframe::Symbol& symbol) {
    int bars = 0;
    for (const bool bar : symbol.rows[1])
        bars += bar ? 1 : 0;
    return bars;
}

struct Drawn {
    codeframe::Gray frame;
    BcBarcodeLocation location;
};

// The code at the frame's centre, blurred and a little noisy, with its location two
// modules out.
Drawn draw(const stackedframe::Symbol& symbol, float moduleSize, float angle) {
    Drawn drawn;
    stackedframe::drawSymbol(drawn.frame, symbol, moduleSize, angle, codeframe::kWidth / 2.0f,
                             codeframe::kHeight / 2.0f);
    codeframe::degrade(drawn.frame, {0.6f, 3.0f, 5});
    drawn.location = BcBarcodeLocation(stackedframe::cornersOf(symbol, moduleSize, angle, codeframe::kWidth / 2.0f,
                                                               codeframe::kHeight / 2.0f, 2.0f));
    drawn.location.setKind(BcBarcodeLocation::kKind1d);
    return drawn;
}

std::vector<std::pair<int, int>> blackRuns(const zxing::BitMatrix& bits, int row) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < bits.getWidth(); ++x) {
        if (!bits.get(x, row))
            continue;
        const int first = x;
        while (x + 1 < bits.getWidth() && bits.get(x + 1, row))
            ++x;
        runs.emplace_back(first, x);
    }
    return runs;
}

// The middle one of the rows that cross every bar once: a row of the tracker band; -1
// when no row does.
int trackerRow(const zxing::BitMatrix& bits, int bars) {
    std::vector<int> rows;
    for (int y = 0; y < bits.getHeight(); ++y)
        if (int(blackRuns(bits, y).size()) == bars)
            rows.push_back(y);
    return rows.empty() ? -1 : rows[rows.size() / 2];
}

TEST(CodeAlignedBinarizer, LaysTheBarsAcrossTheRowsAtAnyTurn) {
    const stackedframe::Symbol symbol = rm4scc();
    for (const float angle : {0.0f, 30.0f, 90.0f, 145.0f, 200.0f, 290.0f}) {
        Drawn drawn = draw(symbol, 2.0f, angle);
        KbImageGray8U image(drawn.frame.pixels.data(), drawn.frame.width, drawn.frame.height, false);
        BcCodeAlignedBinarizer binarizer;
        zxing::BitMatrix bits;
        ASSERT_TRUE(binarizer.binarize(image, drawn.location, bits)) << angle;
        EXPECT_GE(trackerRow(bits, barCount(symbol)), 0) << angle;
        // The matrix's middle is the code's middle.
        const KbVector2<float> middle =
            binarizer.imagePoint({float(bits.getWidth() - 1) / 2.0f, float(bits.getHeight() - 1) / 2.0f});
        EXPECT_NEAR(middle.x, codeframe::kWidth / 2.0f, 1.5f) << angle;
        EXPECT_NEAR(middle.y, codeframe::kHeight / 2.0f, 1.5f) << angle;
        const BcBarcodeLocation& whole = binarizer.matrixLocation();
        EXPECT_EQ(whole.corner(2), (KbVector2<int>{bits.getWidth() - 1, bits.getHeight() - 1}));
    }
}

// Bars 1.5 pixels wide, 1.5 apart, blurred: the gaps between them stay grey, far darker
// than the quiet zone beside the first and the last bar.
TEST(CodeAlignedBinarizer, KeepsThinBlurredBarsApartAndTheEndBarsAsShortAsTheOthers) {
    const stackedframe::Symbol symbol = rm4scc();
    // The first bar is an ascender, the third (module 4) a tracker bar: both end where
    // the tracker band does.
    ASSERT_TRUE(!symbol.rows[2][0] && !symbol.rows[2][4]);
    for (const float angle : {0.0f, 30.0f, 165.0f, 240.0f}) {
        Drawn drawn = draw(symbol, 1.5f, angle);
        KbImageGray8U image(drawn.frame.pixels.data(), drawn.frame.width, drawn.frame.height, false);
        BcCodeAlignedBinarizer binarizer;
        zxing::BitMatrix bits;
        ASSERT_TRUE(binarizer.binarize(image, drawn.location, bits));
        const int row = trackerRow(bits, barCount(symbol));
        ASSERT_GE(row, 0) << angle;
        const std::vector<std::pair<int, int>> runs = blackRuns(bits, row);
        // The lowest black sample below the band in the middle of a bar's run.
        const auto bottom = [&](const std::pair<int, int>& run) {
            const int x = (run.first + run.second) / 2;
            int y = row;
            while (y + 1 < bits.getHeight() && bits.get(x, y + 1))
                ++y;
            return y;
        };
        // Next to the quiet zone the first bar would reach a pixel further down.
        EXPECT_LE(std::abs(bottom(runs[0]) - bottom(runs[2])), 1) << angle;
    }
}

// The same bars all running the code's whole height, as a 1D code's do: no 4-state code,
// not worth resampling. The 4-state code itself, drawn alike, is taken.
TEST(CodeAlignedBinarizer, LeavesCodesWhoseBarsAllRunTheWholeHeight) {
    const stackedframe::Symbol fourState = rm4scc();
    stackedframe::Symbol fullHeight;
    fullHeight.rows = {fourState.rows[1]};
    fullHeight.heights = {8};
    for (const float angle : {0.0f, 20.0f, 90.0f, 160.0f}) {
        for (const stackedframe::Symbol* symbol : {&fourState, static_cast<const stackedframe::Symbol*>(&fullHeight)}) {
            Drawn drawn = draw(*symbol, 3.0f, angle);
            KbImageGray8U image(drawn.frame.pixels.data(), drawn.frame.width, drawn.frame.height, false);
            BcCodeAlignedBinarizer binarizer;
            zxing::BitMatrix bits;
            EXPECT_EQ(binarizer.binarize(image, drawn.location, bits), symbol == &fourState) << angle;
        }
    }
}

// The rows of a stacked code, of bars of many widths, show no one pitch such as a 4-state
// code's bars repeat at: not worth resampling. The locator gives such a symbol as a 1D
// location over all its rows or over a few of them.
TEST(CodeAlignedBinarizer, LeavesStackedCodesWhoseBarsRepeatAtNoOnePitch) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    const stackedframe::Symbol pdf417 =
        stackedframe::zintSymbol(55, "--cols=4 --secure=2 -d 'Stacked rows'", std::vector<int>(90, 3));
    ASSERT_FALSE(pdf417.rows.empty());
    stackedframe::Symbol fewRows = pdf417;
    fewRows.rows.resize(3);
    fewRows.heights.resize(3);
    for (const stackedframe::Symbol* symbol : {&pdf417, static_cast<const stackedframe::Symbol*>(&fewRows)})
        for (const float moduleSize : {2.0f, 3.0f})
            for (const float angle : {20.0f, 160.0f}) {
                Drawn drawn = draw(*symbol, moduleSize, angle);
                KbImageGray8U image(drawn.frame.pixels.data(), drawn.frame.width, drawn.frame.height, false);
                BcCodeAlignedBinarizer binarizer;
                zxing::BitMatrix bits;
                EXPECT_FALSE(binarizer.binarize(image, drawn.location, bits))
                    << symbol->rows.size() << " rows, " << moduleSize << " px, " << angle;
            }
}

// A matrix code's modules, with a row of them alternating as a 4-state code's tracker
// band does, as large as a 4-state code's pitch: that row and others repeat at one pitch,
// but the rows a little above and below them show other modules, where a 4-state code's
// bars run on. Not worth resampling; the locator gives such a symbol as a 1D location.
TEST(CodeAlignedBinarizer, LeavesAMatrixCodeWhoseRowOfAlternatingModulesRepeats) {
    constexpr int modules = 33;
    stackedframe::Symbol matrix;
    std::srand(7);
    for (int y = 0; y < modules; ++y) {
        std::vector<bool> row(modules);
        for (int x = 0; x < modules; ++x)
            row[size_t(x)] = y == modules / 2 ? x % 2 == 0 : std::rand() % 2 == 0;
        matrix.rows.push_back(row);
        matrix.heights.push_back(1);
    }
    for (const float moduleSize : {8.0f, 12.0f})
        for (const float angle : {0.0f, 20.0f, 95.0f}) {
            Drawn drawn = draw(matrix, moduleSize, angle);
            KbImageGray8U image(drawn.frame.pixels.data(), drawn.frame.width, drawn.frame.height, false);
            BcCodeAlignedBinarizer binarizer;
            zxing::BitMatrix bits;
            EXPECT_FALSE(binarizer.binarize(image, drawn.location, bits)) << moduleSize << " px, " << angle;
        }
}

TEST(CodeAlignedBinarizer, GivesNothingWithoutADirectionOrOutsideTheImageOrForAWholeFrame) {
    KbImageGray8U image(64, 48);
    BcCodeAlignedBinarizer binarizer;
    zxing::BitMatrix bits;
    BcBarcodeLocation point(std::vector<KbVector2<int>>{{10, 10}, {10, 10}, {10, 10}, {10, 10}});
    EXPECT_FALSE(binarizer.binarize(image, point, bits));
    EXPECT_EQ(bits.getWidth(), 0);
    const BcBarcodeLocation far(std::vector<KbVector2<int>>{{500, 500}, {600, 500}, {600, 520}, {500, 520}});
    EXPECT_FALSE(binarizer.binarize(image, far, bits));
    const BcBarcodeLocation flat(std::vector<KbVector2<int>>{{10, 10}, {50, 10}, {50, 10}, {10, 10}});
    EXPECT_FALSE(binarizer.binarize(image, flat, bits));
    // No postal code needs as many samples as a whole frame of 1280 x 720.
    KbImageGray8U frame(codeframe::kWidth, codeframe::kHeight);
    const BcBarcodeLocation whole(std::vector<KbVector2<int>>{
        {0, 0}, {codeframe::kWidth - 1, 0}, {codeframe::kWidth - 1, codeframe::kHeight - 1}, {0, codeframe::kHeight - 1}});
    EXPECT_FALSE(binarizer.binarize(frame, whole, bits));
}

} // namespace
