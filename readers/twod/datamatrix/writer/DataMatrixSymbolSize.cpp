/*
 * Answers which ECC 200 symbol size fits a number of data codewords, and derives the module
 * dimensions and error correction blocks of a size from its row. Lookups scan the current table
 * from its start and return a pointer to the first row that passes shape, limits and capacity, so
 * row order ranks the sizes. The table can be swapped at run time; a mutex guards the pointer and
 * count, while the rows themselves stay with whoever supplied them.
 */
#include "readers/twod/datamatrix/writer/DataMatrixSymbolSize.h"

#include <iterator>
#include <mutex>

namespace zxing::datamatrix {
namespace {

// The ECC 200 sizes, ordered by data capacity; the order decides which size a lookup returns.
constexpr DataMatrixSymbolSize kBuiltInSizes[] = {
    {false, 3, 5, 8, 8, 1, 3, 5},           // 10 x 10
    {false, 5, 7, 10, 10, 1, 5, 7},         // 12 x 12
    {true, 5, 7, 16, 6, 1, 5, 7},           // 8 x 18
    {false, 8, 10, 12, 12, 1, 8, 10},       // 14 x 14
    {true, 10, 11, 14, 6, 2, 10, 11},       // 8 x 32
    {false, 12, 12, 14, 14, 1, 12, 12},     // 16 x 16
    {true, 16, 14, 24, 10, 1, 16, 14},      // 12 x 26
    {false, 18, 14, 16, 16, 1, 18, 14},     // 18 x 18
    {false, 22, 18, 18, 18, 1, 22, 18},     // 20 x 20
    {true, 22, 18, 16, 10, 2, 22, 18},      // 12 x 36
    {false, 30, 20, 20, 20, 1, 30, 20},     // 22 x 22
    {true, 32, 24, 16, 14, 2, 32, 24},      // 16 x 36
    {false, 36, 24, 22, 22, 1, 36, 24},     // 24 x 24
    {false, 44, 28, 24, 24, 1, 44, 28},     // 26 x 26
    {true, 49, 28, 22, 14, 2, 49, 28},      // 16 x 48
    {false, 62, 36, 14, 14, 4, 62, 36},     // 32 x 32
    {false, 86, 42, 16, 16, 4, 86, 42},     // 36 x 36
    {false, 114, 48, 18, 18, 4, 114, 48},   // 40 x 40
    {false, 144, 56, 20, 20, 4, 144, 56},   // 44 x 44
    {false, 174, 68, 22, 22, 4, 174, 68},   // 48 x 48
    {false, 204, 84, 24, 24, 4, 102, 42},   // 52 x 52
    {false, 280, 112, 14, 14, 16, 140, 56}, // 64 x 64
    {false, 368, 144, 16, 16, 16, 92, 36},  // 72 x 72
    {false, 456, 192, 18, 18, 16, 114, 48}, // 80 x 80
    {false, 576, 224, 20, 20, 16, 144, 56}, // 88 x 88
    {false, 696, 272, 22, 22, 16, 174, 68}, // 96 x 96
    {false, 816, 336, 24, 24, 16, 136, 56}, // 104 x 104
    {false, 1050, 408, 18, 18, 36, 175, 68},// 120 x 120
    {false, 1304, 496, 20, 20, 36, 163, 62},// 132 x 132
    {false, 1558, 620, 22, 22, 36, -1, 62}, // 144 x 144
};

// A borrowed view: the rows are neither copied nor freed here.
struct SymbolTable {
    const DataMatrixSymbolSize* rows;
    size_t count;
};

std::mutex gTableMutex;
SymbolTable gTable{kBuiltInSizes, std::size(kBuiltInSizes)};

// Copies pointer and count together under the lock, so a scan never pairs the rows of one table
// with the length of another.
SymbolTable currentTable() {
    const std::lock_guard<std::mutex> lock(gTableMutex);
    return gTable;
}

// 8 blocks of 156 and 2 of 155 make 8 * 156 + 2 * 155 = 1558, the capacity of the 144 x 144 row.
constexpr int kLargestSymbolBlocks = 10;
constexpr int kLargestSymbolLongBlocks = 8;
constexpr int kLargestSymbolLongBlockData = 156;

bool pairApplies(int width, int height) { return width >= 0 && height >= 0; }

} // namespace

int dataRegionColumns(const DataMatrixSymbolSize& row) {
    switch (row.regionCount) {
    case 1: return 1;
    case 2: case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: return 0;
    }
}

int dataRegionRows(const DataMatrixSymbolSize& row) {
    switch (row.regionCount) {
    case 1: case 2: return 1;
    case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: return 0;
    }
}

// The 2 adds the finder and clock border of each region: 2 regions across of width 14 give 2 * (14
// + 2) = 32.
int symbolWidth(const DataMatrixSymbolSize& row) { return dataRegionColumns(row) * (row.regionWidth + 2); }
int symbolHeight(const DataMatrixSymbolSize& row) { return dataRegionRows(row) * (row.regionHeight + 2); }

int interleavedBlockCount(const DataMatrixSymbolSize& row) {
    // For 132 x 132 this is 1304 / 163 = 8; the row with -1 takes the constant instead of a
    // division.
    return row.blockDataCodewords > 0 ? row.dataCapacity / row.blockDataCodewords : kLargestSymbolBlocks;
}

int blockDataCount(const DataMatrixSymbolSize& row, int block) {
    if (row.blockDataCodewords > 0)
        return row.blockDataCodewords;
    return block < kLargestSymbolLongBlocks ? kLargestSymbolLongBlockData : kLargestSymbolLongBlockData - 1;
}

const DataMatrixSymbolSize* findDataMatrixSymbolSize(int count, DataMatrixShape shape,
                                                     const DataMatrixSizeLimits& limits) {
    // Nine codewords give 8 x 32 (capacity 10) for any shape but 16 x 16 (capacity 12) for square,
    // as the eligible rows before them hold too few.
    const SymbolTable table = currentTable();
    for (size_t i = 0; i < table.count; ++i) {
        const DataMatrixSymbolSize& row = table.rows[i];
        if ((shape == DataMatrixShape::square && row.rectangular) ||
            (shape == DataMatrixShape::rectangle && !row.rectangular))
            continue;
        const int width = symbolWidth(row);
        const int height = symbolHeight(row);
        if (pairApplies(limits.minWidth, limits.minHeight) && (width < limits.minWidth || height < limits.minHeight))
            continue;
        if (pairApplies(limits.maxWidth, limits.maxHeight) && (width > limits.maxWidth || height > limits.maxHeight))
            continue;
        // The pointer goes into the table's own rows, so it stays valid after the lock is released
        // but not after a supplied table is freed.
        if (count <= row.dataCapacity)
            return &row;
    }
    return nullptr;
}

const DataMatrixSymbolSize* findDataMatrixSymbolSize(int count, bool rectanglesAllowed) {
    return findDataMatrixSymbolSize(count, rectanglesAllowed ? DataMatrixShape::any : DataMatrixShape::square);
}

void setDataMatrixSymbolTable(const DataMatrixSymbolSize* rows, size_t rowCount) {
    const std::lock_guard<std::mutex> lock(gTableMutex);
    gTable = SymbolTable{rows, rowCount};
}

void resetDataMatrixSymbolTable() { setDataMatrixSymbolTable(kBuiltInSizes, std::size(kBuiltInSizes)); }

} // namespace zxing::datamatrix
