#include "readers/blurry/BcReconstructionFromMatches.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcChecksumType.h"
#include "engine/BcIBarcode.h"
#include "engine/BcSymbology.h"
#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One match per position with the given distances; a runner-up gap adds a second match.
BcBlurryMatchLists lists(const std::vector<int32_t>& distances, int32_t blurWidth, int32_t runnerUpGap = -1) {
    BcBlurryMatchLists out;
    for (size_t i = 0; i < distances.size(); ++i) {
        BcBlurryPatternMatch best{distances[i], distances[i], distances[i], static_cast<int32_t>(i), 0, blurWidth};
        out.push_back({best});
        if (runnerUpGap >= 0) {
            BcBlurryPatternMatch second = best;
            second.distance += runnerUpGap;
            out.back().push_back(second);
        }
    }
    return out;
}

std::vector<int32_t> repeated(size_t count, int32_t distance, int32_t last = -1) {
    std::vector<int32_t> distances(count, distance);
    if (last >= 0)
        distances.back() = last;
    return distances;
}

struct GateCase {
    const char* name;
    BcSymbology symbology;
    std::vector<int32_t> distances;
    int32_t blurWidth;
    int32_t runnerUpGap;
    bool accepted;
};

// The symbologies' own gates; the boundaries chosen lie within the bounds of the checks added after them.
TEST(ReconstructionFromMatches, QualityGates) {
    using S = BcSymbology;
    const std::vector<GateCase> cases = {
        {"EAN-13 worst row at the fixed bound", S::ean13, repeated(12, 0, 1300), -1, -1, true},
        {"EAN-13 worst row past it", S::ean13, repeated(12, 0, 1301), -1, -1, false},
        {"EAN-13 blurred by 25, mean at its bound", S::ean13, repeated(12, 490), 25, -1, true},
        {"EAN-13 blurred by 25, mean past it", S::ean13, repeated(12, 491), 25, -1, false},
        {"EAN-13 heavy blur, mean at its bound", S::ean13, repeated(12, 300), 36, -1, true},
        {"EAN-13 heavy blur, mean past it", S::ean13, repeated(12, 301), 36, -1, false},
        {"EAN-8 without runner-ups", S::ean8, repeated(8, 100), 12, -1, true},
        {"EAN-8 runner-up 9 behind", S::ean8, repeated(8, 100), 12, 9, false},
        {"EAN-8 runner-up 10 behind", S::ean8, repeated(8, 100), 12, 10, true},
        // Mod 43 is enabled below, which heavy blur asks of Code 39.
        {"Code 39 blurred, runner-up 19 behind", S::code39, repeated(10, 100), 26, 19, false},
        {"Code 39 blurred, runner-up 20 behind", S::code39, repeated(10, 100), 26, 20, true},
        // (8 * 262 - 700) / 7 = 199: twice that is below the last position's 700.
        {"ITF last position far worse than the others", S::itf, repeated(8, 200, 700), 12, -1, false},
        {"ITF last position in line", S::itf, repeated(8, 300, 550), 12, -1, true},
        // (6 * 315 - 600) / 5 = 258: 1.6 times that is 412.8.
        {"UPC-E sixth position far worse than the others", S::upce, repeated(6, 259, 600), 12, -1, false},
        {"UPC-E sixth position in line", S::upce, repeated(6, 300, 400), 12, -1, true},
        {"Code 93 at the blur width limit", S::code93, repeated(8, 100), 50, -1, true},
        {"Code 93 past the blur width limit", S::code93, repeated(8, 100), 51, -1, false},
    };
    BcActiveSymbologyManager manager;
    manager.findSymbologySettings(S::code39)->checksums().assign({static_cast<int32_t>(BcChecksumType::mod43)});
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reconstruction = createReconstruction(symbologyBit(c.symbology), manager);
        const BcBlurryMatchLists matches = lists(c.distances, c.blurWidth, c.runnerUpGap);
        EXPECT_EQ(reconstruction->passesQualityGate(matches, static_cast<int32_t>(matches.size()), 1500), c.accepted);
    }
}

// After its gate has accepted, a code of Code 39, ITF, UPC-E or MSI Plessey must also fit
// well on average, the better from a blur width of 20, and MSI Plessey's last position must fit
// in line; the other symbologies' gates judge alone.
TEST(ReconstructionFromMatches, AddedChecksAfterTheGates) {
    using S = BcSymbology;
    const std::vector<GateCase> cases = {
        {"ITF up to the mean bound", S::itf, repeated(8, 380), 12, -1, true},
        {"ITF past the mean bound", S::itf, repeated(8, 381), 12, -1, false},
        {"UPC-E heavily blurred, mean at the tighter bound", S::upce, repeated(6, 330), 20, -1, true},
        {"UPC-E heavily blurred, mean past it", S::upce, repeated(6, 331), 20, -1, false},
        {"Code 39 past the mean bound", S::code39, repeated(10, 381), 12, -1, false},
        {"MSI Plessey last position far worse than the others", S::msiPlessey, repeated(8, 200, 700), 12, -1, false},
        {"MSI Plessey last position in line", S::msiPlessey, repeated(8, 300, 550), 12, -1, true},
        {"Code 128 held by its own gate alone", S::code128, repeated(14, 750), 21, -1, true},
        {"Code 128 past it", S::code128, repeated(14, 751), 21, -1, false},
        {"EAN-8 held by its own gate alone", S::ean8, repeated(8, 850), 12, -1, true},
        {"EAN-13 held by its own gate alone", S::ean13, repeated(12, 700), 22, -1, true},
    };
    BcActiveSymbologyManager manager;
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reconstruction = createReconstruction(symbologyBit(c.symbology), manager);
        const BcBlurryMatchLists matches = lists(c.distances, c.blurWidth, c.runnerUpGap);
        EXPECT_EQ(reconstruction->passesQualityGate(matches, static_cast<int32_t>(matches.size()), 1500), c.accepted);
    }
}

TEST(ReconstructionFromMatches, HeavilyBlurredCode39NeedsItsCheckCharacter) {
    for (const auto& [blurWidth, mod43, accepted] :
         {std::tuple{23, false, true}, std::tuple{24, false, false}, std::tuple{24, true, true}}) {
        SCOPED_TRACE(std::to_string(blurWidth) + (mod43 ? " with Mod 43" : " without Mod 43"));
        BcActiveSymbologyManager manager;
        if (mod43)
            manager.findSymbologySettings(BcSymbology::code39)
                ->checksums()
                .assign({static_cast<int32_t>(BcChecksumType::mod43)});
        const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::code39), manager);
        EXPECT_EQ(reconstruction->passesQualityGate(lists(repeated(10, 100), blurWidth), 10, 1600), accepted);
    }
}

TEST(ReconstructionFromMatches, AcceptanceThresholdScalesTheBlurWidthLimit) {
    BcActiveSymbologyManager manager;
    const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::code93), manager);
    reconstruction->blurWidthLimit = 25;
    EXPECT_TRUE(reconstruction->passesQualityGate(lists(repeated(8, 100), 25), 8, 1600));
    EXPECT_FALSE(reconstruction->passesQualityGate(lists(repeated(8, 100), 26), 8, 1600));
}

// One symbol entry of rows carrying the given values and no samples.
BcPatternTable tableOfRows(const std::vector<std::array<int16_t, 3>>& values) {
    BcPatternTable table;
    table.addSymbol(static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        table.rows()[i].values = values[i];
        table.rows()[i].valueCount = 3;
    }
    return table;
}

// Code 128 "A" in code set B: start 104, data 33, check (104 + 33) mod 103 = 34, stop 106,
// one row per position.
BcPatternTable code128Rows(int16_t secondRowLeftValue) {
    return tableOfRows({{-1, 104, 0}, {secondRowLeftValue, 33, 0}, {33, 34, 0}, {34, 106, 0}});
}

TEST(ReconstructionFromMatches, NeighbouringWindowsMustAgreeUnlessTheCheckIsOff) {
    BcActiveSymbologyManager manager;
    const BcBlurrySymbologyCode128 symbology;
    const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::code128), manager);
    const BcBlurryMatchLists matches = lists(repeated(4, 5000), 60);

    const BcPatternTable agreeing = code128Rows(104);
    const auto barcode = reconstruction->reconstruct(matches, &agreeing, 4, &symbology, false);
    ASSERT_NE(barcode, nullptr) << "without the quality check any decodable sequence is returned";
    EXPECT_EQ(barcode->data(), "A");
    EXPECT_EQ(reconstruction->reconstruct(matches, &agreeing, 4, &symbology, true), nullptr);

    const BcPatternTable disagreeing = code128Rows(105);
    EXPECT_EQ(reconstruction->reconstruct(matches, &disagreeing, 4, &symbology, false), nullptr);
    reconstruction->overlapCheck = false;
    EXPECT_NE(reconstruction->reconstruct(matches, &disagreeing, 4, &symbology, false), nullptr);
    EXPECT_EQ(reconstruction->reconstruct(matches, nullptr, 4, &symbology, false), nullptr) << "no table";
}

// Decoding stops at a prefix that cannot reconstruct: one whose best rows disagree, or with
// the quality check one whose best row lies beyond the gate's bound. A prefix of lists that
// reconstruct must never be refused.
TEST(ReconstructionFromMatches, PrefixesThatCanStillReconstruct) {
    BcActiveSymbologyManager manager;
    const BcBlurrySymbologyCode128 symbology;
    const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::code128), manager);
    const BcPatternTable agreeing = code128Rows(104);
    const BcPatternTable disagreeing = code128Rows(105);
    const BcBlurryMatchLists near = lists(repeated(4, 300), 12);
    ASSERT_NE(reconstruction->reconstruct(near, &agreeing, 4, &symbology, true), nullptr);
    for (size_t positions = 0; positions <= 4; ++positions) {
        SCOPED_TRACE(positions);
        EXPECT_TRUE(reconstruction->mayReconstruct(near, positions, agreeing, 1300, true));
        EXPECT_EQ(reconstruction->mayReconstruct(near, positions, disagreeing, 1300, true), positions < 2);
    }
    const BcBlurryMatchLists far = lists({300, 1301, 300, 300}, 12);
    EXPECT_TRUE(reconstruction->mayReconstruct(far, 1, agreeing, 1300, true));
    EXPECT_FALSE(reconstruction->mayReconstruct(far, 2, agreeing, 1300, true));
    EXPECT_TRUE(reconstruction->mayReconstruct(far, 4, agreeing, 1300, false));
    EXPECT_FALSE(reconstruction->mayReconstruct(lists(repeated(4, 300), 51), 1, agreeing, 1300, true))
        << "past the blur width limit";
}

// EAN-8 96385074 row by row ({left, digit, right} as the accessors lay them out), and two
// rivals of the sixth row: one reading the same digit with another right neighbour, one
// reading another digit.
BcPatternTable ean8Rows() {
    return tableOfRows({{9, 6, 3}, {9, 6, 3}, {6, 3, 8}, {3, 8, 0}, {5, 0, 7},
                        {5, 0, 7}, {0, 7, 4}, {7, 4, 0}, {5, 0, 3}, {5, 9, 7}});
}

// The gap to the next match counts whatever that match reads: a runner-up that differs only
// in the right neighbour, which the next position reads, narrows it too.
TEST(ReconstructionFromMatches, EveryRunnerUpNarrowsTheGap) {
    BcActiveSymbologyManager manager;
    const BcBlurrySymbologyEAN8 symbology;
    const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::ean8), manager);
    const BcPatternTable table = ean8Rows();
    for (const auto& [rivalRow, behind, accepted] :
         {std::tuple{8, 3, false}, std::tuple{9, 3, false}, std::tuple{8, 10, true}, std::tuple{9, 10, true}}) {
        SCOPED_TRACE(testing::Message() << "row " << rivalRow << ", " << behind << " behind");
        BcBlurryMatchLists matches = lists(repeated(8, 100), 12);
        BcBlurryPatternMatch rival = matches[5][0];
        rival.rowIndex = rivalRow;
        rival.distance += behind;
        matches[5].push_back(rival);
        const auto barcode = reconstruction->reconstruct(matches, &table, 8, &symbology, true);
        EXPECT_EQ(barcode != nullptr, accepted);
        if (barcode) {
            EXPECT_EQ(barcode->data(), "96385074");
        }
    }
}

TEST(ReconstructionFromMatches, StatisticsOverThePathsMatches) {
    BcBlurryMatchLists matches = lists({100, 300, 200}, 14, 50);
    matches[1][1].distance = 320;
    const BcMatchStatistics s = BcIReconstructionFromMatches::computeMatchStatistics(matches, {0, 0, 0});
    EXPECT_EQ(s.meanDistance, 200);
    EXPECT_EQ(s.maxDistance, 300);
    EXPECT_EQ(s.minRunnerUpGap, 20);
    EXPECT_EQ(s.blurWidth, 14);
    // The second match at the middle position, with nothing after it there.
    const BcMatchStatistics second = BcIReconstructionFromMatches::computeMatchStatistics(matches, {0, 1, 0});
    EXPECT_EQ(second.meanDistance, 206);
    EXPECT_EQ(second.maxDistance, 320);
    EXPECT_EQ(second.minRunnerUpGap, 50);
    EXPECT_EQ(BcIReconstructionFromMatches::computeMatchStatistics(lists({100}, 14), {0}).minRunnerUpGap, -1);
}

// Matches of the given rows and distances, in list order.
BcBlurryMatchLists rowMatches(const std::vector<std::vector<std::pair<int32_t, int32_t>>>& rowsAndDistances) {
    BcBlurryMatchLists out;
    for (const auto& position : rowsAndDistances) {
        out.emplace_back();
        for (const auto& [row, distance] : position)
            out.back().push_back({distance, distance, distance, row, 0, 12});
    }
    return out;
}

TEST(ReconstructionFromMatches, BestPathThroughAgreeingRows) {
    // Rows {left, symbol}: the best matches 1, 2, 5 do not chain (2 follows 104, not 105).
    const BcPatternTable table = tableOfRows({{-1, 104, 0}, {-1, 105, 0}, {104, 33, 0}, {105, 40, 0}, {33, 34, 0},
                                              {40, 50, 0}, {-1, 104, 0}});
    struct Case {
        const char* name;
        BcBlurryMatchLists matches;
        size_t maxCandidates;
        BcMatchPath path;
    };
    const std::vector<Case> cases = {
        {"the cheaper of two chains", rowMatches({{{1, 100}, {0, 150}}, {{2, 100}, {3, 300}}, {{5, 100}, {4, 120}}}),
         3, {1, 0, 1}},
        {"no chain among the first candidates",
         rowMatches({{{1, 100}, {0, 150}}, {{2, 100}, {3, 300}}, {{5, 100}, {4, 120}}}), 1, {-1, -1, -1}},
        {"a chain costing 12000 goes no further",
         rowMatches({{{1, 100}, {0, 11900}}, {{2, 100}, {3, 300}}, {{5, 100}, {4, 120}}}), 3, {0, 1, 0}},
        {"equal costs keep the earlier candidate", rowMatches({{{0, 100}, {6, 100}}, {{2, 50}}}), 3, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BcIReconstructionFromMatches::findBestPath(c.matches, table, c.maxCandidates), c.path);
    }
}

// EAN-13 rows are windows of three digits: the second position repeats the first window, the
// seventh opens a new one after the centre guard and repeats at the eighth, and every other
// position moves the window on by one digit.
TEST(ReconstructionFromMatches, BestPathOfTwelveEANDigitWindows) {
    const std::vector<int16_t> left = {4, 0, 0, 6, 3, 8, 1};
    const std::vector<int16_t> right = {3, 3, 3, 9, 3, 1, 5};
    std::vector<std::array<int16_t, 3>> rows;
    const auto window = [](const std::vector<int16_t>& digits, size_t first) {
        return std::array<int16_t, 3>{digits[first], digits[first + 1], digits[first + 2]};
    };
    for (size_t i = 0; i < 6; ++i)
        rows.push_back(window(left, i == 0 ? 0 : i - 1));
    for (size_t i = 0; i < 6; ++i)
        rows.push_back(window(right, i == 0 ? 0 : i - 1));
    rows.push_back({0, 7, 7}); // a rival at the fourth position that agrees with nothing
    const BcPatternTable table = tableOfRows(rows);
    std::vector<std::vector<std::pair<int32_t, int32_t>>> positions;
    for (int32_t i = 0; i < 12; ++i)
        positions.push_back({{i, 200}});
    positions[3] = {{12, 100}, {3, 200}};
    EXPECT_EQ(BcReconstructionFromMatchesEAN13UPCA::findBestPath(rowMatches(positions), table),
              (BcMatchPath{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Only five candidates a position are looked at.
    positions[3] = {{12, 100}, {12, 100}, {12, 100}, {12, 100}, {12, 100}, {3, 200}};
    EXPECT_EQ(BcReconstructionFromMatchesEAN13UPCA::findBestPath(rowMatches(positions), table), BcMatchPath(12, -1));
}

}  // namespace
