/*
 * Gathers the bits of a sampled module matrix into six-bit codewords. Constant layout tables
 * describe where the codewords lie; buildPlacement expands them once into a grid that gives each
 * module its bit number, 6 * codeword + bit, or -1. readCodewords then walks the modules, looks up
 * each number and sets that bit where the module is dark.
 */
#include "readers/twod/maxicode/BitMatrixParser.h"

#include <algorithm>
#include <array>

namespace zxing::maxicode {

namespace {

using PlacementTable = std::array<std::array<int, symbolColumns>, symbolRows>;

// A run of consecutive codewords in three-row blocks two columns wide.
struct BlockRun {
    // Codeword k of the run has its left column at firstColumn + k * columnStep; a negative step
    // runs from right to left.
    int firstCodeword;
    int count;
    int row;
    int firstColumn;
    int columnStep;
};

// The first two runs show the pattern: codewords 20 to 33 go rightwards over columns 0 to 27, 34
// to 47 come back leftwards three rows lower.
constexpr BlockRun secondaryRuns[] = {
    {20, 14, 0, 0, 2},   {34, 14, 3, 26, -2}, {48, 14, 6, 0, 2},   {62, 3, 9, 26, -2},  {65, 4, 9, 6, -2},
    {69, 3, 12, 0, 2},   {72, 3, 12, 22, 2},  {75, 3, 15, 26, -2}, {78, 3, 15, 4, -2},  {81, 3, 18, 0, 2},
    {84, 3, 18, 22, 2},  {87, 3, 21, 26, -2}, {90, 4, 21, 6, -2},  {94, 14, 24, 0, 2},  {108, 14, 27, 26, -2},
    {122, 14, 30, 0, 2},
};

// Codewords 9 to 19 of the primary message, each one block.
constexpr BlockRun primaryBlocks[] = {
    {9, 1, 12, 8, 0},  {10, 1, 18, 8, 0},  {11, 1, 21, 18, 0}, {12, 1, 21, 8, 0},
    {13, 1, 9, 8, 0},  {14, 1, 12, 20, 0}, {15, 1, 18, 20, 0}, {16, 1, 18, 6, 0},
    {17, 1, 12, 6, 0}, {18, 1, 9, 20, 0},  {19, 1, 21, 20, 0},
};

struct Module {
    int row;
    int column;
};

// Codewords 0 to 8 wrap around the bull's-eye; their bits 0 to 5 lie scattered.
constexpr Module scatteredCodewords[9][6] = {
    {{15, 19}, {17, 19}, {9, 16}, {10, 16}, {11, 17}, {11, 16}},
    {{22, 13}, {22, 12}, {23, 13}, {23, 12}, {21, 17}, {22, 16}},
    {{9, 13}, {9, 12}, {10, 13}, {10, 12}, {12, 10}, {20, 10}},
    {{20, 18}, {12, 19}, {12, 18}, {13, 19}, {13, 18}, {14, 19}},
    {{23, 15}, {23, 14}, {18, 19}, {19, 19}, {19, 18}, {20, 19}},
    {{15, 8}, {17, 8}, {21, 10}, {23, 11}, {22, 15}, {22, 14}},
    {{9, 15}, {9, 14}, {10, 15}, {10, 14}, {10, 10}, {11, 10}},
    {{17, 21}, {9, 19}, {9, 18}, {10, 19}, {11, 19}, {11, 18}},
    {{15, 6}, {16, 6}, {17, 7}, {17, 6}, {15, 21}, {15, 20}},
};

// Codewords 136 to 143 run down the two right-hand columns, four rows each.
constexpr int edgeCodewordsFirst = 136;
// Rows count from the top of the codeword's own four rows, columns from the symbol's left edge.
constexpr Module edgeCodewordShape[6] = {{0, 28}, {1, 29}, {1, 28}, {2, 28}, {3, 29}, {3, 28}};

PlacementTable buildPlacement() {
    PlacementTable table;
    // Modules that no table below names keep -1, which readCodewords skips.
    for (auto& row : table)
        row.fill(-1);
    const auto placeRun = [&table](const BlockRun& run) {
        for (int k = 0; k < run.count; ++k) {
            const int codeword = run.firstCodeword + k;
            const int column = run.firstColumn + k * run.columnStep;
            // Bits go two to a row, the right-hand module first: codeword 20 puts bit 120 at row
            // 0, column 1, bit 121 at column 0 and bit 122 at row 1, column 1.
            for (int b = 0; b < 6; ++b)
                table[size_t(run.row + b / 2)][size_t(column + 1 - b % 2)] = 6 * codeword + b;
        }
    };
    for (const BlockRun& run : secondaryRuns)
        placeRun(run);
    for (const BlockRun& block : primaryBlocks)
        placeRun(block);
    for (int k = 0; k < 9; ++k)
        for (int b = 0; b < 6; ++b)
            table[size_t(scatteredCodewords[k][b].row)][size_t(scatteredCodewords[k][b].column)] = 6 * k + b;
    // The offset of 1 leaves row 0 out: codeword 136 starts at row 1, and 143 at row 29 ends on
    // the last row, 32.
    for (int j = 0; j < 8; ++j)
        for (int b = 0; b < 6; ++b)
            table[size_t(1 + 4 * j + edgeCodewordShape[b].row)][size_t(edgeCodewordShape[b].column)] =
                6 * (edgeCodewordsFirst + j) + b;
    return table;
}

const PlacementTable& placement() {
    static const PlacementTable table = buildPlacement();
    return table;
}

} // namespace

int BitMatrixParser::bitNumberAt(int row, int column) {
    if (row < 0 || row >= symbolRows || column < 0 || column >= symbolColumns)
        return -1;
    return placement()[size_t(row)][size_t(column)];
}

ArrayRef<char> BitMatrixParser::readCodewords() const {
    ArrayRef<char> codewords(codewordCount);
    // A matrix smaller than the symbol is read as far as it goes; the bits beyond it stay 0.
    const int rows = std::min(symbolRows, bits_->getHeight());
    const int columns = std::min(symbolColumns, bits_->getWidth());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const int n = bitNumberAt(r, c);
            // The lowest number in a codeword is its top bit: n = 121 is bit 1 of codeword 20 and
            // adds 1 << 4, that is 16.
            if (n >= 0 && bits_->get(c, r))
                codewords[n / 6] = char(codewords[n / 6] | (1 << (5 - n % 6)));
        }
    return codewords;
}

} // namespace zxing::maxicode
