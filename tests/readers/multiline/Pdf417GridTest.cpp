/*
 * Checks how scanline rows of PDF417 codewords are placed in a grid of rows and columns and what
 * is then drawn from it. The helpers make row indicators and data entries that agree with one
 * fixed shape; addRow() uses them to find the row, or refuses the scanline. The tests then look at
 * the cells, the codewords and erasures collected from them, and the symbol's outline worked out
 * from the indicator points.
 */
#include "engine/BcBarcodeLocation.h"
#include "readers/multiline/BcPDF417CodewordGrid.h"
#include "readers/multiline/BcPdf417Location.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Entry = BcPdf417Codeword;

// Row indicators of a symbol of 6 rows, 2 data columns, error-correction level 1 (grid: 4 columns).
// Row r has cluster (r mod 3) x 3; its left indicator value depends on the cluster.
Entry left(int row) {
    const int group = row / 3 * 30;
    const uint8_t cluster = static_cast<uint8_t>(row % 3 * 3);
    // Cluster 0 carries (rows - 1) / 3, cluster 3 the level times 3 plus (rows - 1) % 3, cluster 6
    // the data columns less one. Row 1 gives 1 * 3 + 2 = 5, row 3 gives 30 + 1 = 31.
    const int v = cluster == 0 ? (6 - 1) / 3 : cluster == 3 ? 1 * 3 + (6 - 1) % 3 : 2 - 1;
    return {static_cast<uint16_t>(group + v), cluster, Entry::kFirstForward};
}

Entry right(int row) {
    const int group = row / 3 * 30;
    const uint8_t cluster = static_cast<uint8_t>(row % 3 * 3);
    // The same three values as on the left, but under other clusters: row 2 has 5 here and 1 on
    // the left.
    const int v = cluster == 0 ? 2 - 1 : cluster == 3 ? (6 - 1) / 3 : 1 * 3 + (6 - 1) % 3;
    return {static_cast<uint16_t>(group + v), cluster, Entry::kFirstBackward};
}

Entry data(int value, int row) { return {static_cast<uint16_t>(value), static_cast<uint8_t>(row % 3 * 3), Entry::kInner}; }

TEST(Pdf417Grid, PlacesRowsReadEitherWayAndAcrossRowChanges) {
    BcPDF417CodewordGrid grid(6, 4, 1);
    EXPECT_TRUE(grid.addRow({left(0), data(10, 0), data(11, 0), right(0)}, {5, 5}, {50, 5}));
    // Read backwards from the right indicator: fills from the last column.
    EXPECT_TRUE(grid.addRow({{Entry::kNoValue, Entry::kNoCluster, Entry::kErasure}, data(21, 1), right(1)},
                            {-1, -1}, {50, 9}));
    // A slanted scanline: starts in row 2 and ends in row 3 after the cluster change.
    EXPECT_TRUE(grid.addRow({left(2), data(30, 2), data(40, 3), right(3)}, {5, 13}, {50, 16}));

    EXPECT_EQ(grid.cell(0, 1).front().value, 10);
    // The row had three entries for four columns. Counted from the right indicator in column 3,
    // the 21 falls in column 2 and column 1 stays empty.
    EXPECT_EQ(grid.cell(1, 2).front().value, 21);
    EXPECT_TRUE(grid.cell(1, 1).empty());
    EXPECT_EQ(grid.cell(2, 1).front().value, 30);
    EXPECT_EQ(grid.cell(3, 2).front().value, 40);
    EXPECT_EQ(grid.rightPoints()[3].size(), 1U);

    std::vector<int32_t> codewords;
    std::vector<int32_t> erasures;
    grid.collectCodewords(codewords, erasures);
    // Six rows of two data columns, row by row without the indicators. Index 2 is row 1, column 1,
    // which was never read: it is collected as 0 and listed as the first erasure.
    ASSERT_EQ(codewords.size(), 12U);
    EXPECT_EQ(codewords[0], 10);
    EXPECT_EQ(codewords[2], 0);
    EXPECT_EQ(erasures.front(), 2);
}

TEST(Pdf417Grid, RefusesRowsThatContradictTheShape) {
    BcPDF417CodewordGrid grid(6, 4, 1);
    Entry wrongLeft = left(0);
    // Row 0 should carry 1; a 2 speaks for another number of rows.
    wrongLeft.value = static_cast<uint16_t>(wrongLeft.value + 1);
    EXPECT_FALSE(grid.addRow({wrongLeft, data(10, 0), data(11, 0), right(0)}, {5, 5}, {50, 5}));
    EXPECT_FALSE(grid.addRow({left(6), data(10, 0)}, {5, 5}, {-1, -1}));  // row beyond the shape
    EXPECT_FALSE(grid.addRow({data(10, 0), data(11, 0)}, {5, 5}, {-1, -1}));  // no indicator at all
    // A refused scanline leaves nothing behind, not even its readable data codewords.
    EXPECT_TRUE(grid.cell(0, 1).empty());
}

TEST(Pdf417Grid, VoteCountersSaturateInsteadOfWrapping) {
    BcPDF417CodewordGrid grid(6, 4, 1);
    // More votes than 8 bits can count: wrapped, 300 would show as 44.
    for (int i = 0; i < 300; ++i)
        grid.addRow({left(0), data(10, 0), data(11, 0), right(0)}, {5, 5}, {50, 5});
    // One vote for a rival value must not displace the 10.
    grid.addRow({left(0), data(99, 0), data(11, 0), right(0)}, {5, 5}, {50, 5});
    EXPECT_EQ(grid.cell(0, 1).front().votes, 255);
    std::vector<int32_t> codewords;
    std::vector<int32_t> erasures;
    grid.collectCodewords(codewords, erasures);
    EXPECT_EQ(codewords[0], 10);
}

TEST(Pdf417Grid, LocatesTheSymbolFromItsIndicatorPoints) {
    BcPDF417CodewordGrid grid(6, 4, 1);
    for (int row = 1; row < 5; ++row)
        grid.addRow({left(row), data(1, row), data(2, row), right(row)}, {100, 100 + 10 * row}, {300, 100 + 10 * row});
    BcPDF417CodewordGrid::IndicatorCorners corners;
    ASSERT_TRUE(grid.indicatorQuadrilateral(corners, true));
    EXPECT_EQ(corners.topLeftRow, 1);
    EXPECT_EQ(corners.bottomRightRow, 4);

    // Rows 1 to 4 lie at y 110 to 140, so rows 0 and 5 of the six are extrapolated to 100 and 150
    // before the half row of 5 is added.
    const auto location = pdf417LocationFromRowQuadrilateral(corners.quadrilateral, {0, 0, 640, 480}, 1, 4, 1, 4, 6);
    ASSERT_TRUE(location);
    // Extended half a row beyond the first and last rows' centres.
    EXPECT_EQ(location->corner(0), (KbVector2<int>{100, 95}));
    EXPECT_EQ(location->corner(2), (KbVector2<int>{300, 155}));

    // The side from the first corner to the second crosses the one from the third to the fourth,
    // so these points enclose no proper quadrilateral.
    const std::array<KbVector2<int>, 4> twisted{{{0, 0}, {10, 10}, {10, 0}, {0, 10}}};
    EXPECT_FALSE(pdf417LocationFromRowQuadrilateral(twisted, {0, 0, 640, 480}, 0, 1, 0, 1, 3));
}

} // namespace
