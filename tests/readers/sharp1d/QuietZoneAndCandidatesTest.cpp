/*
 * Tests the quiet zone check on bare run lists, then the search for Code 128 start and stop
 * patterns that depends on it. The search tests turn a zint row into pixel runs with drawnRow and
 * pass them through collect, which fills one list of start and one of end candidates. Run indices
 * count the leading quiet run as 0, so a code normally begins at run 1, and the end index of a
 * candidate is exclusive. At 3 pixels per module the required quiet zone is 30 pixels, the limit
 * that many of the rows are built around.
 */
#include "readers/sharp1d/BcCollectPatternCandidates.h"
#include "readers/sharp1d/BcPatternMatchingE2ESoftAssign.h"
#include "readers/sharp1d/BcQuietZoneCheck.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"

#include <gtest/gtest.h>

using sharp1dtest::runsOf;

namespace {

// The options most detectors use: border accepted, wide outer run accepted.
constexpr BcQuietZoneOptions kDefault{true, false, true, false};
// With the border and the wide outer run both refused, the quiet run must be wide enough by
// itself.
constexpr BcQuietZoneOptions kStrict{false, false, false, false};
// The second option adds up the quiet run, the outer run and the run beyond it: 12 + 2 + 10 = 24
// passes a limit of 20, while 12 + 2 + 5 = 19 does not.
constexpr BcQuietZoneOptions kRelaxed{false, true, false, false};

TEST(QuietZone, Cases) {
    struct Case {
        const char* name;
        BcQuietZoneOptions options;
        bool firstWhite;
        std::vector<uint16_t> runs;
        // The quiet run touches the code and the outer run is its neighbour away from the code, so
        // the outer index is the lower one before a code and the higher one after it. An outer
        // index of -1 means that the quiet run is the first of the scanline.
        int quietRun;
        int outerRun;
        bool result;
        bool full;
        int32_t widest;
    };
    // The required width is 20 throughout. A quiet run of 19 beside an outer run of 25 is accepted
    // but not full, and the widest zone is then the outer run's 25.
    for (const Case& c : std::vector<Case>{
             {"wide enough alone", kDefault, false, {25, 20, 3}, 1, 0, true, true, 25},
             {"wide outer run", kDefault, false, {25, 19, 3}, 1, 0, true, false, 25},
             {"narrow outer run", kDefault, false, {5, 19, 3}, 1, 0, false, false, 19},
             {"black quiet run", kDefault, true, {25, 20, 3}, 1, 0, false, false, kNoQuietZoneWidth},
             {"black run ignoring colours", {true, false, true, true}, true, {25, 20, 3}, 1, 0, true, true, 25},
             {"white outer run", kDefault, true, {20, 3, 30}, 0, -1, true, true, kUnboundedQuietZoneWidth},
             {"at the border", kDefault, true, {5, 3}, 0, -1, true, true, kUnboundedQuietZoneWidth},
             {"at the border, strict", kStrict, true, {5, 3}, 0, -1, false, false, 5},
             {"outside the runs", kDefault, true, {5, 3}, 2, 3, false, false, kNoQuietZoneWidth},
             {"relaxed, too short", kRelaxed, false, {3, 12, 2, 5}, 1, 2, false, false, 19},
             {"relaxed over two runs", kRelaxed, true, {10, 2, 12, 3}, 2, 1, true, false, 24},
             {"relaxed over one run", kRelaxed, true, {10, 8, 12, 3}, 2, 1, true, false, 30},
             {"relaxed, second run missing", kRelaxed, false, {2, 12, 3}, 1, 0, false, false, 14},
             {"relaxed after the code", kRelaxed, false, {3, 12, 2, 10}, 1, 2, true, false, 24},
         }) {
        // Starting from the opposite of the expected value shows that the check writes its output
        // in each case, also where it returns false.
        bool full = !c.full;
        EXPECT_EQ(checkQuietZone(c.options, runsOf(c.firstWhite, c.runs), 20, c.quietRun, c.outerRun, full), c.result)
            << c.name;
        EXPECT_EQ(full, c.full) << c.name;
        // This call is not given the required width: it returns the limit up to which a zone would
        // pass. In the relaxed case of 10, 8 and 12 that is 30, so 20 is accepted.
        EXPECT_EQ(widestAcceptedQuietZone(c.options, runsOf(c.firstWhite, c.runs), c.quietRun, c.outerRun), c.widest)
            << c.name;
    }
}

// Members are initialised in the order of declaration, so both pattern lists exist before the
// matchers are built from them. Keep the lists above the matchers.
struct Code128Matchers {
    std::vector<BcSymbolPattern> starts;
    std::vector<BcSymbolPattern> stops{{106, {2, 3, 3, 1, 1, 1, 2}}};
    BcPatternMatchingE2ESoftAssign start;
    BcPatternMatchingE2ESoftAssign stop;
    Code128Matchers()
        : starts([] {
              // Code 128 gives its start characters the values 103 to 105. The list must hold at
              // least 103 patterns for this offset to be valid.
              std::vector<BcSymbolPattern> all = sharp1dtest::code128Patterns();
              return std::vector<BcSymbolPattern>(all.begin() + 103, all.end());
          }()),
          start(starts, 11.0f), stop(stops, 11.0f) {}
};

// A zint row drawn at whole pixels per module between quiet zones, its first
// `keptRuns` runs only when given.
BcBinarizedWaveform drawnRow(const char* dump, int pixelsPerModule, uint16_t quietBefore, uint16_t quietAfter,
                             size_t keptRuns = 1000) {
    // The quiet widths are in pixels already; only the runs of the code are scaled from modules.
    std::vector<uint16_t> widths{quietBefore};
    const std::vector<int> runs = zintdump::runs(zintdump::modules(dump));
    for (size_t k = 0; k < runs.size() && k < keptRuns; ++k)
        widths.push_back(static_cast<uint16_t>(runs[k] * pixelsPerModule));
    // Colours follow from position, so this run is white only after an odd number of code runs.
    // With 18 kept runs it has index 19 and is black.
    widths.push_back(quietAfter);
    return runsOf(true, widths);
}

// One search on a scanline of its own.
void collect(const BcISymbologyDescription& description, Code128Matchers& matchers, const BcQuietZoneOptions& options,
             const BcBinarizedWaveform& row, std::vector<BcPatternCandidate>& starts,
             std::vector<BcPatternCandidate>& ends) {
    // New tables for each call keep one row's search from influencing the next, while the matchers
    // are shared between calls by the caller.
    BcScanlineSearchTables searchTables;
    collectPatternCandidates(description, matchers.start, matchers.stop, options, row, searchTables, starts, ends);
}

TEST(PatternCandidates, FindTheStartAndStopOfACode) {
    const BcSymbologyDescriptionCode128 description;
    Code128Matchers matchers;
    std::vector<BcPatternCandidate> starts;
    std::vector<BcPatternCandidate> ends;
    const BcBinarizedWaveform row = drawnRow(zintcodes::kRows[0], 3, 30, 30);
    collect(description, matchers, kDefault, row, starts, ends);
    ASSERT_EQ(starts.size(), 1u);
    // The start character covers runs 1 to 6, and run 7 already belongs to the next character. Its
    // 11 modules take 33 pixels, hence a module width of 3.
    EXPECT_EQ(starts[0].firstRun, 1);
    EXPECT_EQ(starts[0].endRun, 7);
    EXPECT_FLOAT_EQ(starts[0].moduleWidth, 3.0f);
    EXPECT_TRUE(starts[0].fullQuietZone);
    ASSERT_EQ(ends.size(), 1u);
    // The last run is the quiet zone, so the exclusive end falls on it. The stop pattern has seven
    // runs, which puts its first run eight before the run count.
    EXPECT_EQ(ends[0].endRun, row.runCount() - 1);
    EXPECT_EQ(ends[0].firstRun, row.runCount() - 8);
    // The end matcher's estimation is on only while the end patterns are sought.
    EXPECT_FALSE(matchers.stop.estimateInkSpread());
}

TEST(PatternCandidates, QuietZonesDecide) {
    const BcSymbologyDescriptionCode128 description;
    Code128Matchers matchers;
    std::vector<BcPatternCandidate> starts;
    std::vector<BcPatternCandidate> ends;
    // 10 modules are 30 pixels: 20 pixels before and after are too few, unless
    // the quiet zone is the border of the scanline.
    collect(description, matchers, kStrict, drawnRow(zintcodes::kRows[0], 3, 20, 20),
                             starts, ends);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(ends.empty());
    // Same widths as above, but now both zones touch the border, which counts as a full quiet zone
    // even at 20 pixels.
    collect(description, matchers, kDefault,
                             drawnRow(zintcodes::kRows[0], 3, 20, 20), starts, ends);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(starts[0].fullQuietZone);
    EXPECT_EQ(ends.size(), 1u);
}

// Windows are refused on their quiet zones before they are matched; a code whose
// quiet zones are just wide enough must not be among them, also when ink has
// spread its bars into the spaces.
TEST(PatternCandidates, QuietZonesOfExactlyTheRequiredWidthPass) {
    const BcSymbologyDescriptionCode128 description;
    for (const int spread : {-1, 0, 1}) {
        Code128Matchers matchers;
        BcBinarizedWaveform row = drawnRow(zintcodes::kRows[0], 3, 30, 30);
        // Only inner runs change, so the quiet zones stay at exactly 30 pixels. At spread 1 a
        // narrow bar grows from 3 to 4 pixels and a narrow space shrinks to 2. The start pattern,
        // with three bars and three spaces, keeps its 33 pixels; the stop pattern, with four bars,
        // grows from 39 to 40, a plain average of 3.08 pixels per module, ten of which would
        // exceed 30.
        for (size_t i = 1; i + 1 < row.runCount(); ++i)
            row.setRun(i, static_cast<uint16_t>(row.run(i) + (row.isWhite(i) ? -spread : spread)));
        std::vector<BcPatternCandidate> starts;
        std::vector<BcPatternCandidate> ends;
        collect(description, matchers, kStrict, row, starts, ends);
        EXPECT_EQ(starts.size(), 1u) << spread;
        EXPECT_EQ(ends.size(), 1u) << spread;
    }
}

// Narrow runs before, between and after codes are passed over without losing a
// pattern right after them, whichever colour the scanline starts with.
TEST(PatternCandidates, CodesAmongNarrowRunsAreFound) {
    const BcSymbologyDescriptionCode128 description;
    std::vector<uint16_t> code;
    for (const int run : zintdump::runs(zintdump::modules(zintcodes::kRows[0])))
        code.push_back(static_cast<uint16_t>(run * 3));
    // Odd and even counts put the first code at both even and odd run indices.
    for (const std::size_t narrow : {1u, 2u, 5u, 6u}) {
        std::vector<uint16_t> widths;
        for (std::size_t k = 0; k < narrow; ++k)
            widths.push_back(static_cast<uint16_t>(1 + k % 3));
        // The narrow runs take indices 0 to narrow - 1 and the quiet run takes index narrow, so
        // the code starts one later.
        const std::size_t firstCode = widths.size() + 1;
        for (int copy = 0; copy < 2; ++copy) {
            widths.push_back(30);
            widths.insert(widths.end(), code.begin(), code.end());
        }
        widths.push_back(30);
        widths.insert(widths.end(), {2, 1, 3, 1, 2, 1});
        // The quiet run before the first code is white.
        const BcBinarizedWaveform row = runsOf(narrow % 2 == 0, widths);
        Code128Matchers matchers;
        std::vector<BcPatternCandidate> starts;
        std::vector<BcPatternCandidate> ends;
        collect(description, matchers, kStrict, row, starts, ends);
        // One 30 pixel run separates the copies and has to serve as the quiet zone after the first
        // and before the second.
        const std::size_t secondCode = firstCode + code.size() + 1;
        ASSERT_EQ(starts.size(), 2u) << narrow;
        EXPECT_EQ(starts[0].firstRun, firstCode) << narrow;
        EXPECT_EQ(starts[1].firstRun, secondCode) << narrow;
        ASSERT_EQ(ends.size(), 2u) << narrow;
        EXPECT_EQ(ends[0].endRun, firstCode + code.size()) << narrow;
        EXPECT_EQ(ends[1].endRun, secondCode + code.size()) << narrow;
    }
}

TEST(PatternCandidates, TooFewRunsGiveNone) {
    const BcSymbologyDescriptionCode128 description;
    Code128Matchers matchers;
    // Each list starts with one stale candidate, so an empty result shows that the search clears
    // its outputs.
    std::vector<BcPatternCandidate> starts{{}};
    std::vector<BcPatternCandidate> ends{{}};
    // Three quarters of the shortest code's runs are 18; a start pattern is
    // sought only where more than that many runs remain from it on.
    collect(description, matchers, kDefault,
                             drawnRow(zintcodes::kRows[0], 3, 30, 30, 17), starts, ends);
    EXPECT_TRUE(starts.empty());
    // With both quiet runs, 17 kept runs make 19, of which 18 remain from run 1 on: not more than
    // 18, so no start. With 18 kept runs 19 remain, and the start is found.
    collect(description, matchers, kDefault,
                             drawnRow(zintcodes::kRows[0], 3, 30, 30, 18), starts, ends);
    EXPECT_EQ(starts.size(), 1u);
    collect(description, matchers, kDefault,
                             drawnRow(zintcodes::kRows[0], 3, 30, 30, 6), starts, ends);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(ends.empty());
    collect(description, matchers, kDefault, BcBinarizedWaveform(), starts, ends);
    EXPECT_TRUE(starts.empty());
}

} // namespace
