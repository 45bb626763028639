#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <cmath>

// Module matrices pasted into binarized frames at a position, size, turn and
// tilt, and where a symbol point lands in the frame.
namespace qrframes {

// Clears the n x n modules from (x, y): paints over part of a finder.
inline void paintWhite(zxing::BitMatrix& modules, int x, int y, int n) {
    for (int row = y; row < y + n; ++row)
        for (int column = x; column < x + n; ++column)
            if (modules.get(column, row))
                modules.flip(column, row);
}

// Where a symbol lies in a frame: its centre, module size in pixels, turn
// in degrees (clockwise on screen) and a perspective tilt (0 for none) that
// shrinks the symbol's far side.
struct Placement {
    float centreX = 0;
    float centreY = 0;
    float moduleSize = 4;
    float angle = 0;
    float tilt = 0;
};

// The symbol in a white width x height frame; every pixel takes the module
// under its centre.
inline zxing::Ref<zxing::BitMatrix> renderSymbol(const zxing::BitMatrix& modules, int width, int height,
                                                 const Placement& at) {
    zxing::Ref<zxing::BitMatrix> frame(new zxing::BitMatrix(width, height));
    const float radians = at.angle * 3.14159265f / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float half = float(modules.getWidth()) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = float(x) + 0.5f - at.centreX;
            const float dy = float(y) + 0.5f - at.centreY;
            float u = (c * dx + s * dy) / at.moduleSize;
            float v = (-s * dx + c * dy) / at.moduleSize;
            // A projective tilt about the symbol's centre: rows further down
            // appear smaller.
            const float w = 1 - at.tilt * v / half;
            u /= w;
            v /= w;
            const int mx = int(std::floor(u + half));
            const int my = int(std::floor(v + half));
            if (mx >= 0 && my >= 0 && mx < modules.getWidth() && my < modules.getHeight() && modules.get(mx, my))
                frame->set(x, y);
        }
    }
    return frame;
}

// Where the renderer puts the symbol point (u, v), in modules from the
// symbol's outer top-left corner.
inline KbVector2<float> imagePoint(const zxing::BitMatrix& modules, const Placement& at, float u, float v) {
    const float half = float(modules.getWidth()) / 2;
    u -= half;
    v -= half;
    // Inverse of the tilt: w = 1 - tilt v' / half with v = v' / w.
    const float w = 1 / (1 + at.tilt * v / half);
    u *= w;
    v *= w;
    const float radians = at.angle * 3.14159265f / 180;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {at.centreX + at.moduleSize * (c * u - s * v), at.centreY + at.moduleSize * (s * u + c * v)};
}

}  // namespace qrframes
