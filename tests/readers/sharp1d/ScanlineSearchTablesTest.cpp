#include "readers/sharp1d/BcQuietZoneCheck.h"
#include "readers/sharp1d/BcScanlineSearchTables.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Side = BcScanlineSearchTables::Side;
constexpr int32_t kNone = kNoQuietZoneWidth;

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

// Sums beyond 65535 pixels, which the waveform's own sums wrap, stay whole.
TEST(ScanlineSearchTables, RunStartsDoNotWrap) {
    BcScanlineSearchTables tables;
    const std::vector<uint32_t> expected{0, 60000, 60001, 120001};
    EXPECT_EQ(tables.runStarts(sharp1dtest::runsOf(true, {60000, 1, 60000})), expected);
}

} // namespace
