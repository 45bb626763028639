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

TEST(ReconstructionFromMatches, QualityGates) {
    using S = BcSymbology;
    const std::vector<GateCase> cases = {
        {"EAN-13 worst row at the fixed bound", S::ean13, repeated(12, 0, 1300), -1, -1, true},
        {"EAN-13 worst row past it", S::ean13, repeated(12, 0, 1301), -1, -1, false},
        {"EAN-13 heavy blur, mean at its bound", S::ean13, repeated(12, 300), 36, -1, true},
        {"EAN-13 heavy blur, mean past it", S::ean13, repeated(12, 301), 36, -1, false},
        {"EAN-8 without runner-ups", S::ean8, repeated(8, 100), 12, -1, true},
        {"EAN-8 runner-up 9 behind", S::ean8, repeated(8, 100), 12, 9, false},
        {"EAN-8 runner-up 10 behind", S::ean8, repeated(8, 100), 12, 10, true},
        // Mod 43 is enabled below, which heavy blur asks of Code 39.
        {"Code 39 blurred, runner-up 19 behind", S::code39, repeated(10, 100), 26, 19, false},
        {"Code 39 blurred, runner-up 20 behind", S::code39, repeated(10, 100), 26, 20, true},
        // (8 * 306 - 700) / 7 = 249: twice that is below the last position's 700.
        {"ITF last position far worse than the others", S::itf, repeated(8, 250, 700), 12, -1, false},
        {"ITF last position in line", S::itf, repeated(8, 300, 550), 12, -1, true},
        {"MSI Plessey last position far worse than the others", S::msiPlessey, repeated(8, 250, 700), 12, -1, false},
        {"MSI Plessey last position in line", S::msiPlessey, repeated(8, 300, 550), 12, -1, true},
        {"Code 128 sharp enough for any mean, up to the mean bound", S::code128, repeated(14, 380), 8, -1, true},
        {"Code 128 past the mean bound of every symbology", S::code128, repeated(14, 381), 8, -1, false},
        {"Code 128 heavily blurred, mean at the tighter bound", S::code128, repeated(14, 330), 20, -1, true},
        {"Code 128 heavily blurred, mean past it", S::code128, repeated(14, 331), 20, -1, false},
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

TEST(ReconstructionFromMatches, OnlyARivalReadingNarrowsTheRunnerUpGap) {
    BcActiveSymbologyManager manager;
    const BcBlurrySymbologyEAN8 symbology;
    const auto reconstruction = createReconstruction(symbologyBit(BcSymbology::ean8), manager);
    const BcPatternTable table = ean8Rows();
    for (const auto& [rivalRow, accepted] : {std::pair{8, true}, std::pair{9, false}}) {
        SCOPED_TRACE(rivalRow);
        BcBlurryMatchLists matches = lists(repeated(8, 100), 12);
        BcBlurryPatternMatch rival = matches[5][0];
        rival.rowIndex = rivalRow;
        rival.distance += 3;
        matches[5].push_back(rival);
        const auto barcode = reconstruction->reconstruct(matches, &table, 8, &symbology, true);
        EXPECT_EQ(barcode != nullptr, accepted);
        if (barcode) {
            EXPECT_EQ(barcode->data(), "96385074");
        }
    }
}

TEST(ReconstructionFromMatches, StatisticsOverTheBestMatches) {
    BcBlurryMatchLists matches = lists({100, 300, 200}, 14, 50);
    matches[1][1].distance = 320;
    const BcMatchStatistics s = BcIReconstructionFromMatches::computeMatchStatistics(matches);
    EXPECT_EQ(s.meanDistance, 200);
    EXPECT_EQ(s.maxDistance, 300);
    EXPECT_EQ(s.minRunnerUpGap, 20);
    EXPECT_EQ(s.blurWidth, 14);
    EXPECT_EQ(BcIReconstructionFromMatches::computeMatchStatistics(lists({100}, 14)).minRunnerUpGap, -1);
}

}  // namespace
