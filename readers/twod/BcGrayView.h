#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

// The grey picture a binarized matrix was made from: matrix point p (bit (x, y) covering
// [x, x + 1) x [y, y + 1)) lies at picture point p * scale + origin, in pixel edges.
struct BcGrayView {
    const KbIImage* image = nullptr;
    KbVector2<float> origin{};
    float scale = 1;
};
