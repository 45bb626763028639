#pragma once

#include <cstddef>

namespace zxing::datamatrix {

enum class DataMatrixShape { any = 0, square = 1, rectangle = 2 };

// One ECC 200 symbol size. Region sizes exclude the finder and clock border.
struct DataMatrixSymbolSize {
    bool rectangular;
    int dataCapacity;
    int errorCodewords;
    int regionWidth;
    int regionHeight;
    int regionCount;
    // -1 for the 144 x 144 symbol, whose blocks differ in length.
    int blockDataCodewords;
    int blockErrorCodewords;
};

// Symbol size limits in modules; a pair applies only when both its values are 0 or more.
struct DataMatrixSizeLimits {
    int minWidth = -1;
    int minHeight = -1;
    int maxWidth = -1;
    int maxHeight = -1;
};

// Regions across and down; 0 for a region count no symbol has.
int dataRegionColumns(const DataMatrixSymbolSize& row);
int dataRegionRows(const DataMatrixSymbolSize& row);
int symbolWidth(const DataMatrixSymbolSize& row);
int symbolHeight(const DataMatrixSymbolSize& row);
int interleavedBlockCount(const DataMatrixSymbolSize& row);
// Data codewords of one block; only the 144 x 144 symbol has blocks of two lengths.
int blockDataCount(const DataMatrixSymbolSize& row, int block);

// The first row in table order of the given shape, within the limits, that holds count codewords;
// null when none does.
const DataMatrixSymbolSize* findDataMatrixSymbolSize(int count, DataMatrixShape shape = DataMatrixShape::any,
                                                     const DataMatrixSizeLimits& limits = {});
const DataMatrixSymbolSize* findDataMatrixSymbolSize(int count, bool rectanglesAllowed);

// Replaces the table every lookup reads (the rows must outlive their use); reset restores the built-in
// table of the 30 standard sizes ordered by capacity.
void setDataMatrixSymbolTable(const DataMatrixSymbolSize* rows, size_t rowCount);
void resetDataMatrixSymbolTable();

} // namespace zxing::datamatrix
