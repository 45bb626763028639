#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// The derivative of KbComputeGradientsOptimal without its scaling, as two
// separable float correlations per component (border pixels replicated) whose
// result is rounded and clamped into signed 8-bit images of the input's size: a
// full 0-to-255 step gives 108. Images are borrowed.
class KbComputeGradientsOptimalLegacy : public KbIAlgorithm {
public:
    KbComputeGradientsOptimalLegacy(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX)
        : input_(input), gradientX_(gradientX), gradientY_(gradientY) {}

    // As KbComputeGradients: a non-empty input, outputs of one size no larger than it.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }
    // False, with the outputs untouched, unless both outputs are signed 8-bit
    // images of the input's size and every filter pass succeeds.
    bool run() override;

private:
    const KbIImage* input_;
    KbIImage* gradientX_;
    KbIImage* gradientY_;
};
