#include "localization/BcHogProbabilityImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A grid of w x h cells with n bins each, every cell given its bins and mean magnitude.
struct Grid {
    std::vector<KbDescriptorHog> levels;

    Grid(uint64_t w, uint64_t h, uint64_t n) {
        levels.emplace_back(n + 1, w, h);
        levels[0].layout = KbHogLayout::Interleaved;
        levels[0].cellSize = 8;
        for (uint64_t c = 0; c < w * h; ++c)
            setCell(c % w, c / w, std::vector<float>(n, 0.0f), 0.0f);
    }
    void setCell(uint64_t x, uint64_t y, const std::vector<float>& bins, float magnitude) {
        KbDescriptorHog& grid = levels[0];
        const uint64_t c = x + y * grid.cellsX;
        for (uint64_t k = 0; k < bins.size(); ++k)
            grid.value(c, k) = bins[k];
        grid.value(c, bins.size()) = magnitude;
    }
};

void configure(BcHogProbabilityImages& images, const Grid& grid, bool kind1d, bool kind2d) {
    images.setMinMagnitude(3.0f);
    images.setMinPeakProbability(76);
    images.setStrengthRamp(5, 50);
    images.setOrientationTolerance(2);
    images.setKinds(kind1d, kind2d);
    images.setDescriptors(&grid.levels);
    images.setLevel(0);
}

std::vector<float> oneHot(int n, int bin) {
    std::vector<float> bins(static_cast<size_t>(n), 0.0f);
    bins[static_cast<size_t>(bin)] = 1.0f;
    return bins;
}

TEST(HogProbabilityImages, ConcentrationAndStrengthGiveTheTwoProbabilities) {
    struct Case {
        std::vector<float> bins;
        float magnitude;
        int probability1d;
        int orientation1d;
        int probability2d;
    };
    std::vector<float> split(10, 0.0f);
    split[2] = split[7] = 0.5f;
    const Case cases[] = {
        {oneHot(10, 3), 20.0f, 254, 3, 85},
        {split, 27.5f, 178, 7, 128},  // equal largest bins: the later one wins
        {std::vector<float>(10, 0.1f), 50.0f, 0, 9, 255},
        {oneHot(10, 3), 3.0f, 0, 3, 0},  // too weak for either kind
        {oneHot(10, 3), 80.0f, 254, 3, 255},
    };
    for (const Case& c : cases) {
        Grid grid(1, 1, 10);
        grid.setCell(0, 0, c.bins, c.magnitude);
        BcHogProbabilityImages images;
        configure(images, grid, true, true);
        ASSERT_TRUE(images.run());
        const BcHogLevelImages level = images.levelImages();
        EXPECT_EQ(level.probability1d->getPixel(0, 0), c.probability1d) << c.magnitude;
        EXPECT_EQ(level.orientation1d->getPixel(0, 0), c.orientation1d) << c.magnitude;
        EXPECT_EQ(level.probability2d->getPixel(0, 0), c.probability2d) << c.magnitude;
    }
}

TEST(HogProbabilityImages, ALevelWithoutConcentratedCellsIsNotWorthA1dSearch) {
    // Weight spread evenly over five bins gives 1D probability 76, over six 56.
    for (const auto& [spread, valid] : {std::pair{5, true}, std::pair{6, false}}) {
        Grid grid(2, 2, 10);
        std::vector<float> bins(10, 0.0f);
        std::fill_n(bins.begin(), spread, 1.0f / static_cast<float>(spread));
        for (uint64_t c = 0; c < 4; ++c)
            grid.setCell(c % 2, c / 2, bins, 60.0f);
        BcHogProbabilityImages images;
        configure(images, grid, true, true);
        images.run();
        EXPECT_EQ(images.valid(), valid) << spread;
        // The 2D cells are computed either way.
        EXPECT_EQ(images.levelImages().probability2d->getPixel(0, 0), 255);
    }
}

TEST(HogProbabilityImages, RunsOfAlignedCellsBecome1dCandidates) {
    // Three strong cells on a weak background, at the given places with the given bins;
    // the middle one is checked. Bins are tenths of half a turn, y pointing down.
    struct Case {
        std::pair<int, int> cells[3];
        int bins[3];
        bool candidate;
    };
    constexpr std::pair<int, int> kRow[3] = {{1, 1}, {2, 1}, {3, 1}};
    constexpr std::pair<int, int> kColumn[3] = {{2, 0}, {2, 1}, {2, 2}};
    constexpr std::pair<int, int> kDiagonal[3] = {{1, 0}, {2, 1}, {3, 2}};
    constexpr std::pair<int, int> kStair[3] = {{1, 1}, {2, 1}, {3, 2}};  // a code turned by about 30 degrees
    const Case cases[] = {
        {{kRow[0], kRow[1], kRow[2]}, {1, 0, 2}, true},
        {{kRow[0], kRow[1], kRow[2]}, {1, 3, 0}, false},
        {{kRow[0], kRow[1], kRow[2]}, {9, 9, 9}, true},  // turned as far the other way as {1, 1, 1}
        {{kRow[0], kRow[1], kRow[2]}, {5, 5, 5}, false}, // a row along the bars, not across them
        {{kColumn[0], kColumn[1], kColumn[2]}, {6, 5, 5}, true},
        {{kDiagonal[0], kDiagonal[1], kDiagonal[2]}, {2, 3, 2}, true},
        {{kDiagonal[0], kDiagonal[1], kDiagonal[2]}, {7, 7, 7}, false},
        {{kStair[0], kStair[1], kStair[2]}, {2, 2, 2}, true},
        {{kStair[0], kStair[1], kStair[2]}, {8, 8, 8}, false},
    };
    for (const Case& c : cases) {
        Grid grid(5, 3, 10);
        for (uint64_t x = 0; x < 5; ++x)
            for (uint64_t y = 0; y < 3; ++y)
                grid.setCell(x, y, std::vector<float>(10, 0.1f), 4.0f);
        for (int i = 0; i < 3; ++i)
            grid.setCell(static_cast<uint64_t>(c.cells[i].first), static_cast<uint64_t>(c.cells[i].second),
                         oneHot(10, c.bins[i]), 40.0f);
        BcHogProbabilityImages images;
        configure(images, grid, true, false);
        images.run();
        const KbImageGray8U& candidates = *images.levelImages().candidates1d;
        EXPECT_EQ(candidates.getPixel(2, 1) != 0, c.candidate)
            << c.cells[0].first << "," << c.cells[0].second << " " << c.bins[0] << c.bins[1] << c.bins[2];
        EXPECT_EQ(candidates.getPixel(0, 0), 0);
    }
}

// The axis runs alone: three mask cells along a row counted from bins 0 up, or down a
// column from bins n/2 down, by plain differences of bins.
TEST(HogProbabilityImages, AxisRunsStartNearBinZeroAlongRowsAndNearHalfDownColumns) {
    struct Case {
        bool column;
        int bins;
        int cells[3];
        bool run;
    };
    const Case cases[] = {
        {false, 10, {1, 0, 2}, true},  {false, 10, {1, 3, 0}, false}, {false, 10, {0, 1, 1}, true},
        {false, 10, {9, 9, 9}, false},  // bin 9 lies next to bin 0 circularly, yet starts no row
        {false, 10, {2, 1, 1}, false}, {false, 10, {5, 5, 5}, false}, {true, 10, {5, 4, 5}, true},
        {true, 10, {4, 5, 3}, true},   {true, 10, {6, 5, 5}, false},  {true, 10, {0, 0, 0}, false},
        {false, 20, {1, 0, 1}, true},  {true, 20, {9, 10, 10}, true}, {true, 20, {8, 9, 9}, false},
    };
    for (const Case& c : cases) {
        KbImageGray8U orientation(5, 5);
        KbImageGray8U mask(5, 5);
        KbImageGray8U output(5, 5);
        orientation.clear();
        mask.clear();
        output.clear();
        for (int i = 0; i < 3; ++i) {
            const int x = c.column ? 2 : 1 + i;
            const int y = c.column ? 1 + i : 2;
            orientation.setPixel(x, y, static_cast<uint8_t>(c.cells[i]));
            mask.setPixel(x, y, 255);
        }
        BcHogProbabilityImages::markAxisRuns(orientation, mask, c.bins, 2, output);
        EXPECT_EQ(output.getPixel(2, 2) != 0, c.run)
            << (c.column ? "column " : "row ") << c.cells[0] << c.cells[1] << c.cells[2] << " of " << c.bins;
        EXPECT_EQ(output.getPixel(0, 0), 0);
    }
}

TEST(HogProbabilityImages, OnlyBlocksOfStrongCellsBecome2dCandidates) {
    Grid grid(6, 4, 10);
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {4, 0}, {4, 1}, {4, 2}})
        grid.setCell(static_cast<uint64_t>(x), static_cast<uint64_t>(y), std::vector<float>(10, 0.1f), 60.0f);
    BcHogProbabilityImages images;
        configure(images, grid, false, true);
    images.run();
    const BcHogLevelImages level = images.levelImages();
    EXPECT_EQ(level.probability1d, nullptr);
    EXPECT_EQ(level.candidates2d->getPixel(0, 0), 255);
    EXPECT_EQ(level.candidates2d->getPixel(1, 1), 255);
    // A one-cell-wide line is no block.
    EXPECT_EQ(level.candidates2d->getPixel(4, 1), 0);
}

TEST(HogProbabilityImages, TheBlockCheckConfirmsCellsSilentlyAtAnyBinCount) {
    // A block of strong, flat cells on a weak background, with the classifier on.
    for (const uint64_t bins : {10u, 20u}) {
        Grid grid(8, 8, bins);
        for (uint64_t x = 2; x < 6; ++x)
            for (uint64_t y = 2; y < 6; ++y)
                grid.setCell(x, y, std::vector<float>(bins, 1.0f / static_cast<float>(bins)), 60.0f);
        BcHogProbabilityImages images;
        configure(images, grid, false, true);
        images.setSvmBlockClassification(true);
        testing::internal::CaptureStdout();
        images.run();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << bins;
        const KbImageGray8U& candidates = *images.levelImages().candidates2d;
        if (bins == 20) {  // no classifier knows such blocks: the candidates stay unconfirmed
            EXPECT_EQ(candidates.getPixel(3, 3), 255);
        }
        EXPECT_EQ(candidates.getPixel(0, 0), 0);
    }
}

}  // namespace
