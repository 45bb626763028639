#pragma once

#include "readers/twod/ZintDump.h"

#include <string>

namespace dmtest {

// A Data Matrix symbol drawn by zint. The bottom row is the solid side of the L
// finder, so its dark modules count the symbol's width.
inline zxing::Ref<zxing::BitMatrix> zintDataMatrix(const std::string& arguments) {
    const std::vector<std::string> rows = twodtest::zintDumpRows("-b 71 " + arguments);
    if (rows.empty())
        return {};
    int width = 0;
    for (const char digit : rows.back())
        if (digit != ' ')
            width += __builtin_popcount(unsigned(std::stoi(std::string(1, digit), nullptr, 16)));
    return twodtest::zintMatrix("-b 71 " + arguments, width);
}

} // namespace dmtest
