#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// An edge detector from a gray image to an 8-bit edge image of its size: 255 on
// edge pixels, 0 elsewhere. Both images are borrowed.
class KbIDetectEdges : public KbIAlgorithm {
public:
    KbIDetectEdges(const KbIImage* input, KbIImage* output) : input_(input), output_(output) {}

    // Input and output have one size.
    bool hasValidInput() const override {
        return input_->width() == output_->width() && input_->height() == output_->height();
    }
    bool hasValidParameters() const override { return true; }

protected:
    const KbIImage* input_;
    KbIImage* output_;
};
