/*
 * Pins down the numbers that describe each symbology to the blurry reader: waveform lengths, the
 * sample window of each position, matching parameters, the mapping from symbol counts to indices,
 * and the setup of the fine matcher. Most tests walk a table of cases with one geometry object per
 * row, and none needs an image or real patterns. Windows and lengths are in samples, at two or
 * three samples per module depending on the symbology. Symbol indices, not digit counts, are what
 * the window functions take as their count.
 */
#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableAccessorCode128.h"
#include "readers/blurry/BcPatternTableAccessorPairs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Expected sample range of one position; the end is exclusive, so the last window of a waveform
// ends at totalSamples().
struct Window {
    int32_t position;
    int32_t start;
    int32_t end;
};

// The count is a symbol index, and the windows list only selected positions, mostly the first, the
// last and those where the layout changes.
struct GeometryCase {
    const char* name;
    std::shared_ptr<BcBlurrySymbologyGeometry> symbology;
    int32_t count;
    int32_t totalSamples;
    std::vector<Window> windows;
};

// Windows worked out by hand from the module layout of each symbology.
std::vector<GeometryCase> geometryCases() {
    // Neighbouring windows overlap, as each includes part of the symbols beside it. For Code 128
    // at 3 samples a module, position 2 spans modules 13 to 33, hence 39 to 99, and so begins well
    // before the end of position 1 at 66.
    return {
        {"Code128", std::make_shared<BcBlurrySymbologyCode128>(), 7, 243, {{0, 0, 33}, {1, 0, 66}, {2, 39, 99}, {6, 171, 243}}},
        // s = 2, 13.5 modules a character: 8 * 13.5 + 7 + 2 = 117 modules.
        {"Code39", std::make_shared<BcBlurrySymbologyCode39>(), 7, 234, {{0, 0, 58}, {1, 31, 87}, {6, 176, 234}}},
        {"Code93", std::make_shared<BcBlurrySymbologyCode93>(), 7, 225, {{0, 0, 54}, {3, 87, 135}, {6, 168, 225}}},
        // Position 6 starts at 48.5 modules: 145.5 rounds away from zero.
        {"EAN13UPCA", std::make_shared<BcBlurrySymbologyEAN13UPCA>(), 12, 291,
         {{0, 0, 48}, {1, 18, 69}, {5, 102, 145}, {6, 146, 189}, {7, 159, 210}, {11, 243, 291}}},
        {"EAN8", std::make_shared<BcBlurrySymbologyEAN8>(), 8, 207,
         {{0, 0, 48}, {3, 60, 103}, {4, 104, 147}, {5, 117, 168}, {7, 159, 207}}},
        {"UPCE", std::make_shared<BcBlurrySymbologyUPCE>(), 6, 159, {{0, 0, 48}, {1, 18, 69}, {5, 102, 159}}},
        // s = 2: start 4 + 2 modules, pairs of 16, stop 4.5.
        {"ITF", std::make_shared<BcBlurrySymbologyITF>(), 5, 149, {{0, 0, 40}, {1, 12, 72}, {4, 108, 149}}},
        {"MSIPlessey", std::make_shared<BcBlurrySymbologyMSIPlessey>(), 8, 279,
         {{0, 0, 45}, {1, 15, 81}, {7, 231, 279}}},
    };
}

TEST(BlurrySymbologyGeometry, WaveformLengthsAndPositionWindows) {
    for (const auto& testCase : geometryCases()) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.symbology->totalSamples(testCase.count), testCase.totalSamples);
        for (const auto& window : testCase.windows) {
            SCOPED_TRACE(window.position);
            EXPECT_EQ(testCase.symbology->positionStart(window.position, testCase.count), window.start);
            EXPECT_EQ(testCase.symbology->positionEnd(window.position, testCase.count), window.end);
        }
        // Every window lies inside the waveform, whatever admissible count.
        for (const uint16_t count : testCase.symbology->admissibleSymbolIndices()) {
            const int32_t total = testCase.symbology->totalSamples(count);
            // Steps with firstPosition() and nextPosition() instead of counting, so the loop
            // visits just the positions that the symbology itself would use.
            for (int32_t p = testCase.symbology->firstPosition(); p < count; p = testCase.symbology->nextPosition(p)) {
                EXPECT_LE(0, testCase.symbology->positionStart(p, count));
                // Strictly less: an empty window would leave nothing to match at that position.
                EXPECT_LT(testCase.symbology->positionStart(p, count), testCase.symbology->positionEnd(p, count));
                EXPECT_LE(testCase.symbology->positionEnd(p, count), total);
            }
        }
    }
}

// One row of expected values per class; the bit is the flag that stands for the symbology in
// masks.
struct ParameterCase {
    const char* name;
    std::shared_ptr<BcBlurrySymbologyGeometry> symbology;
    uint32_t bit;
    int32_t minIndex, maxIndex;
    int32_t samplesPerModule, sadKeep, correlationKeep, maxMatchDistance, levelChoicePosition;
};

TEST(BlurrySymbologyGeometry, ParametersPerClass) {
    const ParameterCase cases[] = {
        {"Code128", std::make_shared<BcBlurrySymbologyCode128>(), 16, 7, 20, 3, 16, 3, 1300, 0},
        {"Code39", std::make_shared<BcBlurrySymbologyCode39>(), 32, 6, 19, 2, 16, 2, 1600, 0},
        {"Code93", std::make_shared<BcBlurrySymbologyCode93>(), 64, 6, 21, 3, 16, 2, 1600, 0},
        {"EAN13UPCA", std::make_shared<BcBlurrySymbologyEAN13UPCA>(), 1, 12, 12, 3, 16, 3, 1500, 6},
        {"EAN8", std::make_shared<BcBlurrySymbologyEAN8>(), 2, 8, 8, 3, 16, 3, 1500, 4},
        {"UPCE", std::make_shared<BcBlurrySymbologyUPCE>(), 8, 6, 6, 3, 16, 3, 1200, 0},
        {"ITF", std::make_shared<BcBlurrySymbologyITF>(), 128, 5, 10, 2, 16, 2, 1000, 0},
        {"MSIPlessey", std::make_shared<BcBlurrySymbologyMSIPlessey>(), 2048, 8, 21, 3, 16, 2, 1700, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& s = *c.symbology;
        EXPECT_EQ(s.getSymbology(), c.bit);
        // Fatal, because begin() and rbegin() of an empty set must not be dereferenced below.
        ASSERT_FALSE(s.admissibleSymbolIndices().empty());
        EXPECT_EQ(*s.admissibleSymbolIndices().begin(), c.minIndex);
        EXPECT_EQ(*s.admissibleSymbolIndices().rbegin(), c.maxIndex);
        // Together with the smallest and largest index, the size proves that the range has no
        // gaps: Code 128 has 7 to 20, which makes 20 - 7 + 1 = 14 indices.
        EXPECT_EQ(s.admissibleSymbolIndices().size(), size_t(c.maxIndex - c.minIndex + 1));
        EXPECT_EQ(s.samplesPerModule(), c.samplesPerModule);
        EXPECT_EQ(s.sadKeep(), c.sadKeep);
        EXPECT_EQ(s.correlationKeep(), c.correlationKeep);
        EXPECT_EQ(s.maxMatchDistance(), c.maxMatchDistance);
        EXPECT_EQ(s.levelChoicePosition(), c.levelChoicePosition);
    }
}

TEST(BlurrySymbologyGeometry, SymbolIndicesOfCounts) {
    // Code 39 and Code 93 take the counts 7..20 and 7..22 as indices one lower.
    EXPECT_EQ(BcBlurrySymbologyCode39().symbolIndex(7), 6);
    // The upper end of the Code 93 range: 22 symbols become index 21, the largest one admissible
    // by default.
    EXPECT_EQ(BcBlurrySymbologyCode93().symbolIndex(22), 21);
    EXPECT_EQ(BcBlurrySymbologyCode128().symbolIndex(7), 7);
    // ITF stores two digits per position and needs one index more than it has pairs: 14 digits are
    // 7 pairs, index 8.
    EXPECT_EQ(BcBlurrySymbologyITF().symbolIndex(14), 8);
    // MSI Plessey goes the other way from Code 39: its index is one higher than the count.
    EXPECT_EQ(BcBlurrySymbologyMSIPlessey().symbolIndex(7), 8);
    const BcBlurrySymbologyITF itf;
    // Converting an index to a count and back must give the same index, although several counts
    // might share one.
    EXPECT_EQ(itf.symbolIndex(itf.symbolCount(8)), 8);
}

TEST(BlurrySymbologyGeometry, FilterSymbolCountsKeepsIndicesWithinLimits) {
    std::set<uint16_t> counts;
    // The counts go past the upper limit of Code 128 and leave out 21, so the test sees both the
    // clipping and a hole in the middle.
    for (uint16_t c = 7; c <= 50; ++c)
        if (c != 21)
            counts.insert(c);
    BcBlurrySymbologyCode128 code128;
    code128.filterSymbolCounts(counts);
    std::set<uint16_t> expected;
    // The filter replaces the default range, which ended at 20, with the requested counts up to
    // the limit of 48; 49 and 50 drop out and the missing 21 stays missing.
    for (uint16_t c = 7; c <= 48; ++c)
        if (c != 21)
            expected.insert(c);
    EXPECT_EQ(code128.admissibleSymbolIndices(), expected);

    BcBlurrySymbologyEAN8 ean8;
    ean8.filterSymbolCounts(counts);
    // An EAN-8 has a fixed length, so of all the counts requested only its own index is left.
    EXPECT_EQ(ean8.admissibleSymbolIndices(), std::set<uint16_t>{8});
}

TEST(BlurrySymbologyGeometry, FitsWaveformNeedsEnoughSamplesPerModule) {
    // 243 samples at 3 a module is 81 modules; 81 * 0.4 = 32.4.
    const BcBlurrySymbologyCode128 code128;
    // The two lengths sit on either side of the limit: 32 samples over 81 modules are about 0.395
    // a module, 33 are about 0.407.
    EXPECT_FALSE(code128.fitsWaveform(32, 7));
    EXPECT_TRUE(code128.fitsWaveform(33, 7));
}

// Builds a table that has row counts but no patterns, enough for accessors that are only asked how
// many variants there are. The order of the counts is the order in which the symbols are added.
std::shared_ptr<BcPatternTable> emptyRowsTable(std::initializer_list<int32_t> rowCounts) {
    auto table = std::make_shared<BcPatternTable>();
    for (const int32_t count : rowCounts)
        table->addSymbol(count);
    return table;
}

TEST(BlurrySymbologyGeometry, FineMatchingPerSymbology) {
    // Row counts follow from the combinations: 3 start codes, 3 * 103 = 309 starts with a first
    // symbol, 103 single symbols and 103 * 103 = 10609 pairs.
    const BcPatternTableAccessorCode128 code128Rows(emptyRowsTable({3, 309, 103, 10609}), 16);
    // 100 digit pairs at either end and 100 * 100 = 10000 combinations of two; MSI Plessey below
    // has the same pattern with 10 single digits.
    const BcPatternTableAccessorITF itfRows(emptyRowsTable({100, 100, 10000}), 128);
    const BcPatternTableAccessorMSIPlessey msiRows(emptyRowsTable({10, 10, 100}), 2048);
    using Kind = BcBlurrySymbologyGeometry::FineMatcherKind;
    struct Case {
        const char* name;
        std::shared_ptr<BcBlurrySymbologyGeometry> symbology;
        // A reference, so the accessors are declared before the cases and outlive them.
        const BcIPatternTableAccessor& accessor;
        int32_t startVariants, endVariants;
        Kind kind;
        bool searchesEdges;
    };
    // The symbologies with one start and one stop pattern get the ITF accessor merely to fill the
    // argument: they must answer 1 even though its table has 100 rows for the ends.
    const Case cases[] = {
        // Every start code is a variant of the start; the stop is one pattern.
        {"Code128", std::make_shared<BcBlurrySymbologyCode128>(), code128Rows, 3, 1, Kind::flat, true},
        {"Code39", std::make_shared<BcBlurrySymbologyCode39>(), itfRows, 1, 1, Kind::flat, true},
        {"Code93", std::make_shared<BcBlurrySymbologyCode93>(), itfRows, 1, 1, Kind::flat, true},
        {"ITF", std::make_shared<BcBlurrySymbologyITF>(), itfRows, 100, 100, Kind::flat, true},
        {"MSIPlessey", std::make_shared<BcBlurrySymbologyMSIPlessey>(), msiRows, 10, 10, Kind::flat, false},
        {"EAN13UPCA", std::make_shared<BcBlurrySymbologyEAN13UPCA>(), itfRows, 1, 1, Kind::hierarchical, false},
        {"EAN8", std::make_shared<BcBlurrySymbologyEAN8>(), itfRows, 1, 1, Kind::hierarchical, false},
        {"UPCE", std::make_shared<BcBlurrySymbologyUPCE>(), itfRows, 1, 1, Kind::hierarchical, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag picks the side: true asks for the variants at the start, false for those at the
        // end. Code 128 shows the difference with 3 against 1.
        EXPECT_EQ(c.symbology->startVariantCount(c.accessor, true), c.startVariants);
        EXPECT_EQ(c.symbology->startVariantCount(c.accessor, false), c.endVariants);
        EXPECT_EQ(c.symbology->fineMatcherKind(), c.kind);
        EXPECT_EQ(c.symbology->searchesStartEndEdges(), c.searchesEdges);
    }
}

}  // namespace
