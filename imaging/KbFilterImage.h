#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbIMatrix.h"
#include "imaging/KbBorderMode.h"

// Correlates an image with a caller's float kernel (see kbCorrelate). An 8-bit
// gray, RGB or bi-planar YUV input goes into a float gray image through its
// intensities; otherwise input and output have one kind and every channel is
// filtered. 8-bit outputs take the sum truncated toward zero and clamped to
// 0..255. Images and kernel are borrowed and must outlive the filter.
class KbFilterImage : public KbIAlgorithm {
public:
    KbFilterImage(const KbIImage* input, KbIImage* output, const KbIMatrix<float>* kernel,
                  KbBorderMode borderMode)
        : input_(input), output_(output), kernel_(kernel), borderMode_(borderMode) {}

    // Both images hold pixels and have one size, and either the input is 8-bit
    // gray, RGB or bi-planar YUV and the output a float gray image, or they are
    // two different images of one kind. Filtering in place is refused: the
    // output is written while the input is still read.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    // False, with nothing written, for invalid input, a missing kernel, a pair
    // of kinds it does not filter or a border mode outside the three.
    bool run() override;

private:
    const KbIImage* input_;
    KbIImage* output_;
    const KbIMatrix<float>* kernel_;
    KbBorderMode borderMode_;
};
