#pragma once

#include "imaging/KbGradientOperator.h"

// The derivative of KbComputeGradientsOptimal without its scaling, as two
// separable float correlations per component (border pixels replicated) whose
// result is rounded and clamped into signed 8-bit images of the input's size: a
// full 0-to-255 step gives 108. Images are borrowed.
class KbComputeGradientsOptimalLegacy : public KbGradientOperator {
public:
    KbComputeGradientsOptimalLegacy(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX)
        : KbGradientOperator(input, gradientY, gradientX) {}

    // False, with the outputs untouched, unless both outputs are signed 8-bit
    // images of the input's size and every filter pass succeeds.
    bool run() override;
};
