#pragma once

#include "base/KbHomography.h"
#include "base/KbImageGray8U.h"
#include "readers/twod/BitMatrix.h"

#include <array>
#include <cmath>

// Small symbols as a camera sees them obliquely, in a 64 x 64 picture.
namespace keystoned {

// Where the corners (0, 0), (d, 0), (d, d), (0, d) of a symbol d modules wide lie in the
// picture: seen from the left, two pixels per module on the left side, 1.4 on the right.
inline std::array<KbVector2<float>, 4> cornersOf(int d) {
    const float side = 2 * float(d);
    return {{{20, 20}, {20 + 0.9f * side, 20 + 0.15f * side}, {20 + 0.9f * side, 20 + 0.85f * side}, {20, 20 + side}}};
}

// Where a module point of a symbol d modules wide lies in the picture.
inline KbVector2<float> pictureOf(int d, KbVector2<float> module) {
    const auto c = cornersOf(d);
    const auto toPicture = kbSquareToQuadrilateral(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
    KbVector2<float> p = module * (1 / float(d));
    toPicture->mapPoint(p);
    return p;
}

// The symbol drawn dark 40, light 220 on light ground, each pixel the mean of 4 x 4 samples
// through the keystone.
inline KbImageGray8U drawn(const zxing::BitMatrix& modules) {
    const int d = modules.getWidth();
    const auto c = cornersOf(d);
    const auto toPicture = kbSquareToQuadrilateral(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
    const KbHomography toSymbol = KbHomography::adjugate(*toPicture);
    KbImageGray8U image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    KbVector2<float> p{float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4};
                    toSymbol.mapPoint(p);
                    const int u = int(std::floor(p.x * float(d)));
                    const int v = int(std::floor(p.y * float(d)));
                    const bool dark = u >= 0 && v >= 0 && u < d && v < d && modules.get(u, v);
                    sum += dark ? 40 : 220;
                }
            image.setPixel(x, y, uint8_t(sum / 16));
        }
    return image;
}

} // namespace keystoned
