#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbImageGray32F.h"

// Per pixel the magnitude and the direction in [0, 2 pi) of the signed central
// differences of KbComputeGradients. A zero difference counts as float epsilon,
// so a flat area points at pi/4 with a tiny magnitude rather than having no
// direction. Images are borrowed.
class KbComputePolarField : public KbIAlgorithm {
public:
    KbComputePolarField(const KbIImage* input, KbImageGray32F* magnitude, KbImageGray32F* angle)
        : input_(input), magnitude_(magnitude), angle_(angle) {}

    // Input, magnitude and angle images share one size.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }
    // False, with the outputs untouched, when the sizes differ or the gradients fail.
    bool run() override;

private:
    const KbIImage* input_;
    KbImageGray32F* magnitude_;
    KbImageGray32F* angle_;
};
