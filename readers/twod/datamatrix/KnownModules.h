#pragma once

#include <optional>

namespace zxing::datamatrix {

// The colour of module (x, y) (y from the symbol's top) where a data region's finder or timing
// fixes it (true: the finder's colour); nothing for a data module. Regions are regionColumns x
// regionRows modules with their borders. The finder runs along a region's left column and bottom
// row, the timing along its top row (starting in the finder's colour at the left) and its right
// column (its top module not in the finder's colour).
inline std::optional<bool> knownModuleColour(int x, int y, int regionColumns, int regionRows) {
    const int u = x % regionColumns;
    const int v = y % regionRows;
    if (u == 0 || v == regionRows - 1)
        return true;
    if (v == 0)
        return u % 2 == 0;
    if (u == regionColumns - 1)
        return v % 2 == 1;
    return std::nullopt;
}

} // namespace zxing::datamatrix
