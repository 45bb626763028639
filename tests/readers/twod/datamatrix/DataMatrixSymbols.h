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

#include <cmath>

namespace dmtest {

// The symbol drawn into a binarized image of the given size, centred, at `scale`
// pixels per module and turned by `degrees`; mirrored flips it left to right first.
inline zxing::Ref<zxing::BitMatrix> drawSymbol(const zxing::BitMatrix& symbol, int width, int height, float scale,
                                               float degrees, bool mirrored = false) {
    zxing::Ref<zxing::BitMatrix> image(new zxing::BitMatrix(width, height));
    const float angle = degrees * 3.14159265f / 180;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float dx = float(x) + 0.5f - float(width) / 2;
            const float dy = float(y) + 0.5f - float(height) / 2;
            const float u = (c * dx + s * dy) / scale + float(symbol.getWidth()) / 2;
            const float v = (-s * dx + c * dy) / scale + float(symbol.getHeight()) / 2;
            if (u < 0 || v < 0 || u >= float(symbol.getWidth()) || v >= float(symbol.getHeight()))
                continue;
            const int column = mirrored ? symbol.getWidth() - 1 - int(u) : int(u);
            if (symbol.get(column, int(v)))
                image->set(x, y);
        }
    return image;
}

} // namespace dmtest
