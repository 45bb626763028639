/*
 * Checks the totals a band collects from a region's cells: how many it holds, their summed
 * probability and strength, and the strongest one. A small case worked by hand fixes which cells
 * belong to the band. Random bands then compare the scan over all cells with a plain loop asking
 * about one cell at a time, and the last two tests compare the faster path over prepared columns
 * with that scan. Each comparison is exact, since the totals are integers.
 */
#include "localization/BcRegionBand.h"

#include "localization/BcRegionColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Cell = KbVector2<int>;

// A region: a blob of cells with holes, ordered by column then row as regions are; x in 2..28, y in 0..23.
std::vector<Cell> blobRegion() {
    // The outer loop runs over x, which gives the order by column and then row that the column
    // runs are built from.
    std::vector<Cell> cells;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 24; ++y)
            if ((x * 7 + y * 3) % 11 != 0 && (x - 15) * (x - 15) + (y - 12) * (y - 12) < 170)
                cells.push_back({x, y});
    return cells;
}

}  // namespace

TEST(RegionBand, TakesCellsUpToOneCellPastEachWalkEnd) {
    // Across runs along x from 2 to 6, along along y from 3 to 7, both through (4, 5).
    const BcRegionBand band{{2, 5}, {6, 5}, {4, 3}, {4, 7}, {1, 0}, {0, 1}};
    // With one cell of slack the band takes x from 1 to 7 and y from 2 to 8. Each end is tried
    // with the cell just inside and the one just outside, such as (1, 5) and (0, 5).
    const std::vector<Cell> cells{{0, 5}, {1, 5}, {7, 5}, {8, 5}, {4, 1}, {4, 2}, {4, 8}, {4, 9}, {4, 5}};
    // Held: (1, 5), (7, 5), (4, 2), (4, 8) and (4, 5).
    const std::vector<int32_t> probability{1, 2, 4, 8, 16, 32, 64, 128, 255};
    // The cells left out have strengths of 200 and more and the held ones at most 9, so a single
    // cell taken wrongly shows in the strongest value as well as in the sum.
    const std::vector<int32_t> strength{200, 3, 5, 250, 240, 7, 9, 230, 6};
    const BcRegionBand::Totals totals = band.measure(cells, probability.data(), strength.data());
    EXPECT_EQ(totals.cells, 5);
    EXPECT_EQ(totals.probability, 2 + 4 + 32 + 64 + 255);
    EXPECT_EQ(totals.strength, 3 + 5 + 7 + 9 + 6);
    EXPECT_EQ(totals.strongest, 9);
}

TEST(RegionBand, MeasuresExactlyTheCellsHoldsTakesInEveryLaneAndTheTail) {
    // A fixed seed repeats the same draws on each run, so the trial number in a failure message is
    // enough to find the case again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-3, 40);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_real_distribution<float> position(-2.0f, 42.0f);
    std::uniform_real_distribution<float> angle(0.0f, 3.1415927f);
    for (int trial = 0; trial < 400; ++trial) {
        const float a = angle(random);
        const KbVector2<float> across{std::cos(a), std::sin(a)};
        // Whole-cell ends on the axes put many cells exactly one cell past an end.
        const bool onAxes = trial % 4 == 0;
        // The ends are drawn independently of each other and of the directions, so an end may lie
        // behind its start and a band may hold nothing.
        const auto end = [&] {
            return onAxes ? KbVector2<float>{static_cast<float>(coordinate(random)), static_cast<float>(coordinate(random))}
                          : KbVector2<float>{position(random), position(random)};
        };
        const BcRegionBand band{end(), end(), end(), end(), onAxes ? KbVector2<float>{1, 0} : across,
                                onAxes ? KbVector2<float>{0, 1} : KbVector2<float>{-across.y, across.x}};
        // Counts cycle through 0 to 22, covering the empty region, full groups of lanes and the
        // leftover cells after them. As 23 and 4 share no factor, each count meets both kinds of
        // band.
        const size_t count = static_cast<size_t>(trial % 23);
        std::vector<Cell> cells(count);
        std::vector<int32_t> probability(count);
        std::vector<int32_t> strength(count);
        BcRegionBand::Totals expected;
        for (size_t i = 0; i < count; ++i) {
            cells[i] = {coordinate(random), coordinate(random)};
            probability[i] = value(random);
            strength[i] = value(random);
            // The answer for the single cell is the reference here; the measured totals must agree
            // with it on cells exactly at the limit too.
            if (!band.holds(cells[i]))
                continue;
            ++expected.cells;
            expected.probability += probability[i];
            expected.strength += strength[i];
            expected.strongest = std::max(expected.strongest, strength[i]);
        }
        const BcRegionBand::Totals got = band.measure(cells, probability.data(), strength.data());
        ASSERT_EQ(got.cells, expected.cells) << "trial " << trial;
        ASSERT_EQ(got.probability, expected.probability) << "trial " << trial;
        ASSERT_EQ(got.strength, expected.strength) << "trial " << trial;
        ASSERT_EQ(got.strongest, expected.strongest) << "trial " << trial;
    }
}

TEST(RegionBand, ColumnRunsMeasureWhatTheCellScanMeasures) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 255);
    std::uniform_real_distribution<float> angle(0.0f, 3.1415927f);
    std::uniform_int_distribution<int> reach(0, 12);
    const std::vector<Cell> cells = blobRegion();
    std::vector<int32_t> probability(cells.size());
    std::vector<int32_t> strength(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        probability[i] = value(random);
        strength[i] = value(random);
    }
    // The runs are built once and serve all the bands below. They belong to these cells and values
    // in this order, so they are passed together with the same arrays.
    const BcRegionColumns columns = BcRegionColumns::of(cells, probability.data(), strength.data());
    for (int trial = 0; trial < 300; ++trial) {
        const float a = angle(random);
        const KbVector2<float> across{std::cos(a), std::sin(a)};
        const KbVector2<float> along{-across.y, across.x};
        // The seed is a cell of the region, and the step of 37 spreads the trials over it.
        const KbVector2<float> seed{static_cast<float>(cells[static_cast<size_t>(trial * 37) % cells.size()].x),
                                    static_cast<float>(cells[static_cast<size_t>(trial * 37) % cells.size()].y)};
        // Ends are rounded to whole cells, so on a slanted walk they lie slightly off the line:
        // from (15, 12) at an angle of 0.5, ten steps give (23.78, 16.79), which becomes (24, 17).
        const auto walk = [&](KbVector2<float> step) {
            const float t = static_cast<float>(reach(random));
            return KbVector2<float>{std::round(seed.x + step.x * t), std::round(seed.y + step.y * t)};
        };
        // Every fifth band has its across ends swapped, an end far behind its start.
        const bool swapped = trial % 5 == 4;
        const KbVector2<float> acrossMinus = walk(across * -1.0f);
        const KbVector2<float> acrossPlus = walk(across);
        const BcRegionBand band{swapped ? acrossPlus : acrossMinus, swapped ? acrossMinus : acrossPlus,
                                walk(along * -1.0f), walk(along), across, along};
        const BcRegionBand::Totals scanned = band.measure(cells, probability.data(), strength.data());
        const BcRegionBand::Totals byColumns = band.measure(cells, probability.data(), strength.data(), columns);
        ASSERT_EQ(byColumns.cells, scanned.cells) << "trial " << trial;
        ASSERT_EQ(byColumns.probability, scanned.probability) << "trial " << trial;
        ASSERT_EQ(byColumns.strength, scanned.strength) << "trial " << trial;
        ASSERT_EQ(byColumns.strongest, scanned.strongest) << "trial " << trial;
    }
}

TEST(RegionBand, BandsSpanningTheRegionMeasureWhatTheCellScanMeasures) {
    const std::vector<Cell> cells = blobRegion();
    std::vector<int32_t> probability(cells.size());
    std::vector<int32_t> strength(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        probability[i] = static_cast<int32_t>(i * 37 % 256);
        strength[i] = static_cast<int32_t>(i * 91 % 256);
    }
    const BcRegionColumns columns = BcRegionColumns::of(cells, probability.data(), strength.data());
    // Walks from the blob's middle whose ends lie about a cell inside its outermost cells, some just
    // short of the reach that holds them and some just past it, and far outside.
    const float reaches[] = {11.0f, 11.995f, 12.0f, 12.005f, 12.02f, 13.0f, 40.0f};
    // Besides the two axes and a clear slant, 0.001 is almost upright: the limits then shift by a
    // tiny amount from one row to the next.
    const float angles[] = {0.0f, 0.001f, 0.5f, 1.5707964f};
    const KbVector2<float> middle{15.0f, 12.0f};
    int whole = 0;
    for (const float a : angles)
        for (const float acrossReach : reaches)
            for (const float alongReach : reaches) {
                const KbVector2<float> across{std::cos(a), std::sin(a)};
                const KbVector2<float> along{-across.y, across.x};
                const BcRegionBand band{middle - across * acrossReach, middle + across * acrossReach,
                                        middle - along * alongReach, middle + along * alongReach, across, along};
                const BcRegionBand::Totals scanned = band.measure(cells, probability.data(), strength.data());
                const BcRegionBand::Totals byColumns = band.measure(cells, probability.data(), strength.data(), columns);
                ASSERT_EQ(byColumns.cells, scanned.cells) << a << " " << acrossReach << " " << alongReach;
                ASSERT_EQ(byColumns.probability, scanned.probability) << a << " " << acrossReach << " " << alongReach;
                ASSERT_EQ(byColumns.strength, scanned.strength) << a << " " << acrossReach << " " << alongReach;
                ASSERT_EQ(byColumns.strongest, scanned.strongest) << a << " " << acrossReach << " " << alongReach;
                // Counts the bands that hold the entire region.
                whole += scanned.cells == static_cast<int>(cells.size());
            }
    // Without this the comparisons could all pass on bands that cut the region, and the case the
    // test is for would go unnoticed.
    EXPECT_GT(whole, 0);
}
