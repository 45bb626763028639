#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <algorithm>
#include <cmath>

namespace zxing::datamatrix {

// The bit under a point, with the point clamped onto the image; a point that is not
// finite, or an empty image, reads as clear so that no probe can fault.
inline bool isSetAt(const BitMatrix& image, KbVector2<float> p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || image.getWidth() == 0 || image.getHeight() == 0)
        return false;
    // Clamped as floats first: a far point must not overflow the int.
    const int x = int(std::clamp(std::floor(p.x), 0.0f, float(image.getWidth() - 1)));
    const int y = int(std::clamp(std::floor(p.y), 0.0f, float(image.getHeight() - 1)));
    return image.get(x, y);
}

} // namespace zxing::datamatrix
