/*
 * Checks erosion and dilation of bit matrices against pictures written as rows of 'X' and '.'. The
 * helpers turn rows into a matrix, run one operation into an output matrix of the same size, and
 * turn that back into rows, so a failed comparison prints the picture. The opening test calls the
 * two operations directly, because the eroded matrix is the input of the dilation.
 */
#include "readers/twod/qrcode/Morphology.h"

#include <gtest/gtest.h>

#include <string>

using zxing::BitMatrix;

namespace {

// The first row gives the width, so there must be at least one row and no later row may be longer.
BitMatrix fromRows(const std::vector<std::string>& rows) {
    BitMatrix matrix(int(rows[0].size()), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == 'X')
                matrix.set(int(x), int(y));
    return matrix;
}

std::vector<std::string> toRows(const BitMatrix& matrix) {
    std::vector<std::string> rows;
    for (int y = 0; y < matrix.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < matrix.getWidth(); ++x)
            row += matrix.get(x, y) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> erode(const std::vector<std::string>& rows, int w, int h) {
    BitMatrix out(int(rows[0].size()), int(rows.size()));
    zxing::erodeBitMatrix(fromRows(rows), w, h, out);
    return toRows(out);
}

std::vector<std::string> dilate(const std::vector<std::string>& rows, int w, int h) {
    BitMatrix out(int(rows[0].size()), int(rows.size()));
    zxing::dilateBitMatrix(fromRows(rows), w, h, out);
    return toRows(out);
}

} // namespace

TEST(Morphology, SingleBitAndClippedBorders) {
    const std::vector<std::string> dot = {".....", ".....", "..X..", ".....", "X...."};
    EXPECT_EQ(erode(dot, 3, 3), std::vector<std::string>(5, "....."));
    // The bit at (2,2) grows to columns 1-3 of rows 1-3, and the one at (0,4) is clipped to
    // columns 0-1 of rows 3-4; they join in row 3 as "XXXX.".
    EXPECT_EQ(dilate(dot, 3, 3), (std::vector<std::string>{".....", ".XXX.", ".XXX.", "XXXX.", "XX..."}));
    // A set edge bit survives erosion when its neighbours inside the matrix are set.
    const std::vector<std::string> corner = {"XX...", "XX...", ".....", ".....", "....."};
    EXPECT_EQ(erode(corner, 3, 3), (std::vector<std::string>{"X....", ".....", ".....", ".....", "....."}));
}

TEST(Morphology, WindowSizesBelowThreeCopyOrDegenerate) {
    const std::vector<std::string> pattern = {"X.X..", ".XX..", "....X"};
    for (const int size : {1, 2}) {
        EXPECT_EQ(erode(pattern, size, size), pattern) << size;
        EXPECT_EQ(dilate(pattern, size, size), pattern) << size;
    }
    // With an empty window erosion sets all bits and dilation clears them, whatever the input
    // held.
    EXPECT_EQ(erode(pattern, 0, 0), std::vector<std::string>(3, "XXXXX"));
    EXPECT_EQ(dilate(pattern, 0, 0), std::vector<std::string>(3, "....."));
}

TEST(Morphology, OpeningKeepsASolidSquareAndRemovesASpeck) {
    const std::vector<std::string> image = {
        "...........", ".XXXXX.....", ".XXXXX.....", ".XXXXX...XX", ".XXXXX...XX", ".XXXXX.....", "...........",
    };
    const std::vector<std::string> expected = {
        "...........", ".XXXXX.....", ".XXXXX.....", ".XXXXX.....", ".XXXXX.....", ".XXXXX.....", "...........",
    };
    // Erosion shrinks the 5x5 square to 3x3 and wipes out the 2x2 speck; dilation then grows the
    // square back to 5x5 but has nothing left of the speck to grow.
    BitMatrix eroded(11, 7);
    BitMatrix opened(11, 7);
    zxing::erodeBitMatrix(fromRows(image), 3, 3, eroded);
    zxing::dilateBitMatrix(eroded, 3, 3, opened);
    EXPECT_EQ(toRows(opened), expected);
}
