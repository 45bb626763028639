#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// What the gradient algorithms share: a borrowed input and two borrowed outputs,
// vertical and horizontal, checked alike.
class KbGradientOperator : public KbIAlgorithm {
public:
    // A non-empty input, a vertical output no larger than it and a horizontal
    // output of the vertical output's size.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }

protected:
    KbGradientOperator(const KbIImage* input, KbIImage* gradientY, KbIImage* gradientX)
        : input_(input), gradientX_(gradientX), gradientY_(gradientY) {}

    // Both outputs are signed 8-bit images of the input's size.
    bool outputsAreSignedOfInputSize() const;

    const KbIImage* input_;
    KbIImage* gradientX_;
    KbIImage* gradientY_;
};
