#pragma once

#include "base/KbBitMatrix.h"
#include "tests/readers/twod/ZintDump.h"

#include <string>

// DotCode dot grids drawn by zint, the independent encoder the tests check against.
namespace dotcodetest {

// The symbol of `zint -b 115 <arguments> --cols=<columns>` as a grid, a set bit a dot.
inline KbBitMatrix zintGrid(const std::string& arguments, int columns) {
    const std::string command = "-b 115 --cols=" + std::to_string(columns) + " " + arguments;
    const int rows = int(twodtest::zintDumpRows(command).size());
    const auto matrix = twodtest::zintMatrix(command, columns);
    KbBitMatrix grid(columns, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            if (matrix->get(x, y))
                grid.set(x, y);
    return grid;
}

inline KbBitMatrix transposed(const KbBitMatrix& grid) {
    KbBitMatrix out(grid.height, grid.width);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            if (grid.get(x, y))
                out.set(y, x);
    return out;
}

} // namespace dotcodetest
