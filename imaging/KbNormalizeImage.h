#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// Spreads the intensities of an image over 0..255 into an 8-bit gray
// destination of the same size, which may be the source: mode 0 stretches the
// range linearly (truncating), mode 1 equalises the histogram (the darkest
// value present becomes 0, the brightest 255). A constant image becomes all 0.
// Images are borrowed.
class KbNormalizeImage : public KbIAlgorithm {
public:
    enum Mode { RangeStretch = 0, HistogramEqualisation = 1 };

    KbNormalizeImage(const KbIImage* source, KbIImage* destination, int mode)
        : source_(source), destination_(destination), mode_(mode) {}

    // Same width and height, the destination an 8-bit gray image.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }
    // False, with the destination untouched, for invalid input or a mode
    // other than 0 and 1.
    bool run() override;

private:
    void stretchRange();
    void equaliseHistogram();

    const KbIImage* source_;
    KbIImage* destination_;
    int mode_;
};
