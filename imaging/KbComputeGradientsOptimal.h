#pragma once

#include "imaging/KbGradientOperator.h"

// Vertical and horizontal derivatives of an image by the 3 x 3 kernel that is
// the outer product of the prefilter (0.229879, 0.540242, 0.229879) and the
// derivative (-0.425287, 0, 0.425287), scaled so that a full 0-to-255 step gives
// 127, rounded half away from zero and clamped into signed 8-bit images of the
// input's size. Its direction estimates are more accurate than those of the
// central differences of KbComputeGradients. The one-pixel border is 0. The
// input is read through its intensities (see KbGrayPixels). Images are borrowed.
class KbComputeGradientsOptimal : public KbGradientOperator {
public:
    KbComputeGradientsOptimal(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX)
        : KbGradientOperator(input, gradientY, gradientX) {}

    // False, with the outputs untouched, unless the input is at least 3 x 3 and
    // both outputs are signed 8-bit images of its size.
    bool run() override;
};
