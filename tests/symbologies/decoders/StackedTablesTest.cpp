/*
 * Checks the PDF417 codeword patterns and the MicroPDF417 row address patterns, first by shape and
 * then by use. The shape tests cover module count, distinctness and, for codewords, the cluster
 * that the widths encode. The other tests read symbols of an encoder through the tables and
 * compare row indicators, row addresses and error correction with what the symbol's size demands.
 * A misplaced entry can pass the shape tests and then shows up where a dump uses it.
 */
#include "symbologies/decoders/Pdf417ErrorCorrection.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"
#include "symbologies/tables/MicroPdf417RowAddressPatterns.h"
#include "symbologies/tables/PatternDigits.h"
#include "symbologies/tables/Pdf417CodewordPatterns.h"

#include "symbologies/decoders/StackedSymbolReading.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

namespace {

template <size_t N>
int modulesOf(const std::array<int32_t, N>& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0);
}

TEST(Pdf417CodewordPatterns, FormThreeClustersOfDistinctSeventeenModulePatterns) {
    for (int cluster = 0; cluster < 3; ++cluster) {
        const auto& patterns = pdf417CodewordPatterns[cluster];
        EXPECT_EQ(std::set<uint32_t>(patterns.begin(), patterns.end()).size(), 929u);
        for (const uint32_t pattern : patterns) {
            const auto w = patternWidths<8>(pattern);
            ASSERT_EQ(modulesOf(w), 17) << pattern;
            for (const int32_t element : w)
                ASSERT_TRUE(element >= 1 && element <= 6) << pattern;
            // The first four bar widths give the cluster: 51111125 has 5 - 1 + 1 - 2 = 3, cluster
            // 1, and 21111155 has 2 - 1 + 1 - 5 = -3, which becomes 6, cluster 2. Adding 9 is
            // enough, since 17 modules allow no sum below -9.
            ASSERT_EQ((w[0] - w[2] + w[4] - w[6] + 9) % 9, 3 * cluster) << pattern;
        }
    }
    // Fixed entries tie down the order of the tables, to which the checks above are blind within a
    // cluster.
    EXPECT_EQ(pdf417CodewordPatterns[0][0], 31111136u);
    EXPECT_EQ(pdf417CodewordPatterns[1][0], 51111125u);
    EXPECT_EQ(pdf417CodewordPatterns[2][0], 21111155u);
}

// The codewords read with the table from an encoder's symbols carry consistent row
// indicators, a length descriptor and error correction without a single error.
TEST(Pdf417CodewordPatterns, ReadSymbolsOfAnEncoder) {
    for (const auto& code : zintcodes::kPdf417) {
        const stacked::Pdf417Symbol symbol = stacked::readPdf417(code);
        const int rows = static_cast<int>(code.rows.size());
        for (int r = 0; r < rows; ++r) {
            // The indicators spread row count, security level and column count over three
            // successive rows, with the right side one step behind the left. For 7 rows, 2 columns
            // and level 1 the parts are 2, 3 and 1, so row 4 has 30 + 3 on the left and 30 + 2 on
            // the right.
            const std::array<int32_t, 3> parts = {(rows - 1) / 3, code.securityLevel * 3 + (rows - 1) % 3,
                                                  code.columns - 1};
            const int32_t base = 30 * (r / 3);
            EXPECT_EQ(symbol.rowIndicators[r][0], base + parts[r % 3]) << code.text << " row " << r;
            EXPECT_EQ(symbol.rowIndicators[r][1], base + parts[(r + 2) % 3]) << code.text << " row " << r;
        }
        const int64_t k = int64_t{2} << code.securityLevel;
        std::vector<int32_t> out;
        // Zero corrections without erasures means that the codewords are valid exactly as read.
        EXPECT_EQ(correctPdf417Codewords(symbol.codewords, {}, k, out), 0) << code.text;
        EXPECT_EQ(symbol.codewords.front(), static_cast<int32_t>(symbol.codewords.size() - k)) << code.text;
    }
}

TEST(MicroPdf417RowAddressPatterns, AreDistinctTenModulePatterns) {
    for (const auto* patterns : {&microPdf417SideRowAddressPatterns, &microPdf417CentreRowAddressPatterns}) {
        EXPECT_EQ(std::set<uint32_t>(patterns->begin(), patterns->end()).size(), 52u);
        for (const uint32_t pattern : *patterns)
            EXPECT_EQ(modulesOf(patternWidths<6>(pattern)), 10) << pattern;
    }
    EXPECT_EQ(microPdf417SideRowAddressPatterns[0], 221311u);
    EXPECT_EQ(microPdf417SideRowAddressPatterns[1], 311311u);
    EXPECT_EQ(microPdf417CentreRowAddressPatterns[0], 112231u);
}

// Each row address column counts up by one per row from the start address of the
// symbol size (1 x 11: left 1, right 9; 2 x 23: 9 and 17; 4 x 44: 1, 25 and 49), and the
// codewords read with the PDF417 table pass the error correction of the size.
TEST(MicroPdf417RowAddressPatterns, ReadSymbolsOfAnEncoder) {
    // Keyed by columns, then rows; a start of 0 means no centre column. at() throws for other
    // sizes, so a dump of a new size needs an entry here.
    const std::map<std::pair<int, int>, std::array<int32_t, 3>> kStarts = {
        {{1, 11}, {1, 0, 9}}, {{2, 23}, {9, 0, 17}}, {{4, 44}, {1, 25, 49}}};
    for (const auto& code : zintcodes::kMicroPdf417) {
        const int rows = static_cast<int>(code.rows.size());
        const stacked::MicroPdf417Symbol symbol = stacked::readMicroPdf417(code);
        const std::array<int32_t, 3> start = kStarts.at({code.columns, rows});
        for (int r = 0; r < rows; ++r)
            for (int column = 0; column < 3; ++column) {
                // Addresses wrap from 52 to 1: with start 49, row 3 has 52 and row 4 has (48 + 4)
                // % 52 + 1 = 1.
                const int32_t expected = start[column] == 0 ? 0 : (start[column] - 1 + r) % 52 + 1;
                EXPECT_EQ(symbol.rowAddresses[r][column], expected) << code.text << " row " << r;
            }
        // Rows come first here, the reverse of the key order above.
        const std::optional<int32_t> k = microPdf417ErrorCorrectionCount(rows, code.columns);
        ASSERT_TRUE(k);
        std::vector<int32_t> out;
        EXPECT_EQ(correctPdf417Codewords(symbol.codewords, {}, *k, out), 0) << code.text;
    }
}

} // namespace
