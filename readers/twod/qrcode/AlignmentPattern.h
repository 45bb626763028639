#pragma once

#include <cmath>

namespace zxing::qrcode {

// An alignment-pattern centre (x the column, y the row) and the module size
// measured there.
struct AlignmentPattern {
    float x = 0;
    float y = 0;
    float estimatedModuleSize = 0;

    bool isNear(float size, float i, float j) const {
        if (std::abs(i - y) > size || std::abs(j - x) > size)
            return false;
        const float d = std::abs(size - estimatedModuleSize);
        return d <= 1.0f || d <= estimatedModuleSize;
    }
    // A plain average, not weighted by how often either was seen.
    AlignmentPattern averagedWith(float i, float j, float size) const {
        return {(x + j) / 2.0f, (y + i) / 2.0f, (estimatedModuleSize + size) / 2.0f};
    }
};

}  // namespace zxing::qrcode
