#include "readers/sharp1d/BcBrokenSymbolLocator.h"
#include "readers/sharp1d/BcThresholdedBinSort.h"
#include "readers/sharp1d/BcWaveformAverager.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"

#include <gtest/gtest.h>

#include <numeric>

using sharp1dtest::runsOf;

namespace {

// Quiet zone, start, the symbols (a broken one with eight runs), stop, quiet zone.
BcBinarizedWaveform code128Runs(size_t symbols, int broken) {
    std::vector<uint16_t> widths{30, 6, 3, 6, 3, 9, 6};
    for (size_t k = 0; k < symbols; ++k) {
        if (static_cast<int>(k) == broken) {
            // 11 modules in eight runs.
            for (const uint16_t w : {6, 3, 2, 1, 2, 6, 6, 7})
                widths.push_back(w);
            continue;
        }
        for (const uint16_t w : {6, 6, 3, 6, 3, 9})
            widths.push_back(w);
    }
    for (const uint16_t w : {6, 9, 9, 3, 3, 3, 6, 30})
        widths.push_back(w);
    return runsOf(true, widths);
}

TEST(BrokenSymbolLocator, FindsTheSymbolWithTwoExtraRuns) {
    const BcSymbologyDescriptionCode128 description;
    BcBrokenSymbolLocator locator(&description);
    EXPECT_EQ(locator.brokenSymbolIndex(), -1);
    struct Case {
        BcBinarizedWaveform runs;
        int index;
    };
    for (const Case& c : std::vector<Case>{
             {code128Runs(3, -1), -1},   // no extra runs
             {code128Runs(3, 1), 1},
             {code128Runs(5, 0), 0},
             {code128Runs(5, 4), 4},
             {code128Runs(1, 0), -1},    // a single symbol: no distribution to judge
             {runsOf(true, {30, 6, 30}), -1},
         }) {
        EXPECT_TRUE(locator.locate(c.runs));
        EXPECT_EQ(locator.brokenSymbolIndex(), c.index) << c.runs.runCount();
    }
    // Widths of 0 everywhere: every candidate is equally uniform, the first wins.
    EXPECT_TRUE(locator.locate(BcBinarizedWaveform(2 + 6 + 3 * 6 + 2 + 7)));
    EXPECT_EQ(locator.brokenSymbolIndex(), 0);
}

// A scanline profile: `before` pixels of 200, then the code region of bars and
// spaces (`runs`, starting with a bar, values 40 and 200), then 200 again.
struct Scanline {
    Waveform<unsigned char> samples;
    BcBinarizedWaveform runs;
};

Scanline scanlineOf(size_t before, const std::vector<uint16_t>& code, size_t after, bool invert = false) {
    std::vector<int> values(before, 200);
    bool bar = true;
    for (const uint16_t w : code) {
        values.insert(values.end(), w, bar != invert ? 40 : 200);
        bar = !bar;
    }
    values.insert(values.end(), after, 200);
    std::vector<int> runs{static_cast<int>(before)};
    for (const uint16_t w : code)
        runs.push_back(w);
    runs.back() += static_cast<int>(after);
    std::vector<uint16_t> widths(runs.begin(), runs.end());
    return {sharp1dtest::samplesOf(values), runsOf(true, widths)};
}

TEST(WaveformAverager, AddsScanlinesThatCorrelateWithTheFirst) {
    const BcSymbologyDescriptionCode128 description;
    const std::vector<uint16_t> code{2, 1, 2, 2, 2, 2, 1, 2, 2, 1, 3, 1, 2, 2, 2, 1, 1, 2, 2};
    const Scanline first = scanlineOf(20, code, 20);
    // 33 pixels of code, margin 5, 2 grid samples per unit.
    BcWaveformAverager averager(&description, 5, 33, 2);
    ASSERT_EQ(averager.gridLength(), 86u);
    Waveform<unsigned char> mean;
    averager.average(mean);
    EXPECT_EQ(mean.size(), 86u);
    EXPECT_TRUE(std::all_of(mean.begin(), mean.end(), [](unsigned char v) { return v == 0; }));

    averager.setTemplate(first.runs, first.samples, 20, 53);
    EXPECT_TRUE(averager.addScanline(first.runs, first.samples, 20, 53, false));
    // The same code shifted along its scanline correlates; its inverse does not.
    const Scanline shifted = scanlineOf(27, code, 13);
    EXPECT_TRUE(averager.addScanline(shifted.runs, shifted.samples, 27, 60, true));
    const Scanline inverted = scanlineOf(20, code, 20, true);
    EXPECT_FALSE(averager.addScanline(inverted.runs, inverted.samples, 20, 53, true));
    averager.average(mean);
    // The average taken before anything was added left no trace. Grid sample 10
    // is the code's first pixel, a bar; sample 0 lies in the margin.
    EXPECT_EQ(mean[10], 40);
    EXPECT_EQ(mean[0], 200);
}

TEST(WaveformAverager, ReadsBackwardsWhenTheEndComesFirst) {
    const BcSymbologyDescriptionCode128 description;
    const Scanline line = scanlineOf(20, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 20);
    BcWaveformAverager averager(&description, 5, 33, 2);
    const auto [grid, weights] = averager.resampleCodeRegion(line.runs, line.samples, 52, 19);
    // Grid sample 10 stands at the start given, sample 52 (a space of the last bar pair).
    EXPECT_EQ(grid[10], line.samples[52]);
    EXPECT_EQ(grid[12], line.samples[51]);
}

// Grid positions that fall halfway between samples round away from the code's start, in
// the margin before it as inside it: 2.5 samples per grid step from sample 10 on.
TEST(WaveformAverager, GridPositionsRoundHalvesAwayFromTheStart) {
    const BcSymbologyDescriptionCode128 description;
    std::vector<int> ramp(30);
    std::iota(ramp.begin(), ramp.end(), 0);
    // Margin 2, 4 code units, 1 grid sample per unit.
    BcWaveformAverager averager(&description, 2, 4, 1);
    const auto [grid, weights] = averager.resampleCodeRegion(runsOf(true, {30}), sharp1dtest::samplesOf(ramp), 10, 20);
    // Offsets -5, -2.5, 0, 2.5, 5, 7.5, 10, 12.5.
    EXPECT_EQ(std::vector<unsigned char>(grid.begin(), grid.end()),
              (std::vector<unsigned char>{5, 7, 10, 13, 15, 18, 20, 23}));
}

TEST(WaveformAverager, WideRunsInsideTheCodeWeighHalf) {
    const BcSymbologyDescriptionCode128 description;
    // Runs: quiet 20, bar 4, space 20 (wider than 10 module widths of 1 pixel), bar 4.
    std::vector<unsigned char> weights;
    computeRunWeights(weights, runsOf(true, {20, 4, 20, 4, 20}), description, 20, 68);
    ASSERT_EQ(weights.size(), 68u);
    EXPECT_EQ(weights[19], 2);  // before the code: the quiet zone is not weighed
    EXPECT_EQ(weights[20], 2);
    EXPECT_EQ(weights[24], 1);
    EXPECT_EQ(weights[43], 1);
    EXPECT_EQ(weights[44], 2);
    // A flat template correlates with nothing.
    const std::vector<float> flat(15, 0.0f);
    EXPECT_FLOAT_EQ(correlateWithTemplate(sharp1dtest::samplesOf(std::vector<int>(15, 100)), flat, 0, 15).first, 0.0f);
}

TEST(WaveformAverager, StopsAddingBeforeTheSumsOverflow) {
    const BcSymbologyDescriptionCode128 description;
    const Scanline white = scanlineOf(60, {}, 0);
    BcWaveformAverager averager(&description, 5, 20, 2);
    int added = 0;
    for (int k = 0; k < 70; ++k)
        added += averager.addScanline(BcBinarizedWaveform(), white.samples, 20, 40, false);
    EXPECT_EQ(added, 64);
    Waveform<unsigned char> mean;
    averager.average(mean);
    EXPECT_TRUE(std::all_of(mean.begin(), mean.end(), [](unsigned char v) { return v == 200; }));
}

KbVector<int> intVector(const std::vector<int>& values) {
    KbVector<int> v(values.size());
    std::copy(values.begin(), values.end(), v.begin());
    return v;
}

TEST(ThresholdedBinSort, FindsTheBinOfTheThresholdRank) {
    BcThresholdedBinSort sort(4, 3);
    EXPECT_EQ(sort.bins()[3], (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(sort.findThresholdBin(), 3);  // nothing sorted yet
    sort.setBinWidthAndThreshold(10, 2);
    sort.sort(intVector({5, 12, 3, 47, 38, 14}));  // 47 lies beyond the last bin
    EXPECT_EQ(sort.binFill(), (std::vector<int32_t>{2, 2, 0, 1}));
    EXPECT_EQ(sort.itemCount(), 5);
    EXPECT_EQ(sort.bins()[0], (std::vector<int32_t>{0, 2, 0}));
    EXPECT_EQ(sort.bins()[1], (std::vector<int32_t>{1, 5, 0}));
    EXPECT_EQ(sort.bins()[3], (std::vector<int32_t>{4, 0, 0}));
    struct Case { int threshold, bin; };
    for (const Case c : {Case{2, 1}, {1, 0}, {-1, 0}, {4, 3}, {5, 3}, {99, 3}}) {
        sort.setBinWidthAndThreshold(10, c.threshold);
        EXPECT_EQ(sort.findThresholdBin(), c.bin) << c.threshold;
    }

    sort.sort(intVector({-3, 39}));
    EXPECT_EQ(sort.binFill(), (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(sort.bins()[1], (std::vector<int32_t>{0, 0, 0}));  // cleared, room kept
}

TEST(ThresholdedBinSort, ListsGrowByDoublingAndSurviveLaterSorts) {
    BcThresholdedBinSort sort(2, 1);
    sort.setBinWidthAndThreshold(10, 0);
    sort.sort(intVector({1, 2, 3}));
    EXPECT_EQ(sort.bins()[0], (std::vector<int32_t>{0, 1, 2, 0}));
    sort.sort(intVector({15}));
    EXPECT_EQ(sort.bins()[0], (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(sort.bins()[1], (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(sort.findThresholdBin(), 1);
}

TEST(ThresholdedBinSort, DegenerateSettingsPlaceNothingAndNeverWriteOutside) {
    EXPECT_EQ(BcThresholdedBinSort(0, 4).findThresholdBin(), -1);
    EXPECT_TRUE(BcThresholdedBinSort(-1, -5).bins().empty());
    BcThresholdedBinSort noRoom(2, 0);  // room for one position at least
    noRoom.setBinWidthAndThreshold(10, 0);
    noRoom.sort(intVector({1, 2, -25}));  // -25 would be bin -2
    EXPECT_EQ(noRoom.binFill(), (std::vector<int32_t>{2, 0}));
    noRoom.setBinWidthAndThreshold(0, 0);
    noRoom.sort(intVector({1, 2}));
    EXPECT_EQ(noRoom.itemCount(), 0);
}

} // namespace
