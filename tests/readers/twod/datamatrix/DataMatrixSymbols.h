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

#include "base/KbImageGray8U.h"

#include <cmath>
#include <memory>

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

// A symbol marked `ink` darker than a surface whose brightness runs from `left` to
// `right` across the image (low contrast, uneven light), centred at `scale` pixels per
// module. Modules are dots of the given radius (in modules; 0.71 and more fills the
// square).
inline std::unique_ptr<KbImageGray8U> markedImage(const zxing::BitMatrix& symbol, int width, int height, float scale,
                                                  int left, int right, int ink, float radius) {
    auto image = std::make_unique<KbImageGray8U>(width, height);
    const float originX = (float(width) - scale * float(symbol.getWidth())) / 2;
    const float originY = (float(height) - scale * float(symbol.getHeight())) / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float surface = float(left) + float(right - left) * float(x) / float(width - 1);
            const float u = (float(x) + 0.5f - originX) / scale;
            const float v = (float(y) + 0.5f - originY) / scale;
            bool dot = false;
            if (u >= 0 && v >= 0 && u < float(symbol.getWidth()) && v < float(symbol.getHeight()) &&
                symbol.get(int(u), int(v))) {
                const float du = u - std::floor(u) - 0.5f;
                const float dv = v - std::floor(v) - 0.5f;
                dot = du * du + dv * dv <= radius * radius;
            }
            image->setPixel(x, y, uint8_t(std::lround(dot ? surface - float(ink) : surface)));
        }
    return image;
}

// A mark made for one direct-part-marking mode: dots of `radius` modules, `ink` darker
// than a surface lit from `left` to `right`. Modes 1 and 3 blur separate dots together;
// mode 2 reads marks whose modules touch.
struct DirectPartMark {
    int mode;
    float radius;
    int left;
    int right;
    int ink;
};
inline constexpr DirectPartMark kDirectPartMarks[] = {
    {1, 0.42f, 90, 200, 35}, {3, 0.42f, 90, 200, 35}, {1, 0.8f, 40, 230, 12},
    {2, 0.8f, 40, 230, 12},  {3, 0.8f, 40, 230, 12},
};
// The text the marks hold.
inline constexpr const char* kDirectPartMarkText = "DPM-4711";

} // namespace dmtest
