#include "readers/sharp1d/BcQuietZoneCheck.h"
#include "readers/sharp1d/BcScanlineSearchTables.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Side = BcScanlineSearchTables::Side;
constexpr int32_t kNone = kNoQuietZoneWidth;

// Each of the 16 sets of options, by the bits of `bits`.
BcQuietZoneOptions optionsOf(int bits) {
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
}

// Each side and set of options has a table of its own, also when they are asked
// for in turns and again.
TEST(ScanlineSearchTables, OneQuietZoneTablePerSideAndOptions) {
    // Black 25, white 20, black 3, white 6, black 40.
    const BcBinarizedWaveform runs = sharp1dtest::runsOf(false, {25, 20, 3, 6, 40});
    struct Case {
        const char* name;
        BcQuietZoneOptions options;
        Side side;
        std::vector<int32_t> widths;
    };
    const std::vector<Case> cases{
        {"wide outer run, before", {true, false, true, false}, Side::before, {kNone, 25, kNone, 6, kNone}},
        {"wide outer run, after", {true, false, true, false}, Side::after, {kNone, 20, kNone, 40, kNone}},
        {"strict, before", {false, false, false, false}, Side::before, {kNone, 20, kNone, 6, kNone}},
        {"relaxed, after", {false, true, false, false}, Side::after, {kNone, 29, kNone, 46, kNone}},
        {"relaxed, before", {false, true, false, false}, Side::before, {kNone, 45, kNone, 29, kNone}},
    };
    BcScanlineSearchTables tables;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(tables.quietZoneWidths(runs, c.options, c.side), c.widths) << c.name << ", round " << round;
}

// The table holds widestAcceptedQuietZone of every run, for every set of options and
// side, on lines of every length up to past the runs next to both ends, starting white
// or black.
TEST(ScanlineSearchTables, QuietZoneWidthsMatchTheCheckOfEachRun) {
    const std::vector<uint16_t> widths{7, 30, 2, 11, 4, 50, 1, 9, 3};
    for (std::size_t count = 0; count <= widths.size(); ++count) {
        for (const bool firstWhite : {true, false}) {
            const BcBinarizedWaveform runs =
                sharp1dtest::runsOf(firstWhite, std::vector<uint16_t>(widths.begin(), widths.begin() + count));
            BcScanlineSearchTables tables;
            for (int bits = 0; bits < 16; ++bits) {
                const BcQuietZoneOptions options = optionsOf(bits);
                for (const Side side : {Side::before, Side::after}) {
                    const int outward = side == Side::before ? -1 : 1;
                    std::vector<int32_t> expected;
                    for (int run = 0; run < static_cast<int>(count); ++run)
                        expected.push_back(widestAcceptedQuietZone(options, runs, run, run + outward));
                    EXPECT_EQ(tables.quietZoneWidths(runs, options, side), expected)
                        << count << " runs, first white " << firstWhite << ", options " << bits << ", side "
                        << outward;
                }
            }
        }
    }
}

// The tables of reversed runs are those of the runs, mirrored and with the sides
// swapped. They are asked for with no runs: a table worked out afresh would be empty.
TEST(ScanlineSearchTables, ReversedTablesAreThoseOfTheReversedRuns) {
    for (const bool firstWhite : {true, false}) {
        for (const std::vector<uint16_t>& widths :
             {std::vector<uint16_t>{7, 30, 2, 11, 4, 50, 1, 9, 3}, std::vector<uint16_t>{5, 8, 13, 2}}) {
            const BcBinarizedWaveform runs = sharp1dtest::runsOf(firstWhite, widths);
            BcBinarizedWaveform backwards = runs;
            backwards.reverse();
            BcScanlineSearchTables tables;
            for (int bits = 0; bits < 16; ++bits)
                for (const Side side : {Side::before, Side::after})
                    tables.quietZoneWidths(runs, optionsOf(bits), side);
            BcScanlineSearchTables mirrored = tables.reversed();
            BcScanlineSearchTables fresh;
            for (int bits = 0; bits < 16; ++bits) {
                const BcQuietZoneOptions options = optionsOf(bits);
                for (const Side side : {Side::before, Side::after})
                    EXPECT_EQ(mirrored.quietZoneWidths(BcBinarizedWaveform(), options, side),
                              fresh.quietZoneWidths(backwards, options, side))
                        << widths.size() << " runs, first white " << firstWhite << ", options " << bits;
            }
        }
    }
}

// Sums beyond 65535 pixels, which the waveform's own sums wrap, stay whole.
TEST(ScanlineSearchTables, RunStartsDoNotWrap) {
    BcScanlineSearchTables tables;
    const std::vector<uint32_t> expected{0, 60000, 60001, 120001};
    EXPECT_EQ(tables.runStarts(sharp1dtest::runsOf(true, {60000, 1, 60000})), expected);
}

} // namespace
