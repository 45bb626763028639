#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// Binarises an image at the threshold of Otsu's method into an 8-bit gray
// destination of the same size: 255 where the intensity is above the
// threshold, 0 elsewhere. Images are borrowed.
class KbThresholdImageOtsu : public KbIAlgorithm {
public:
    KbThresholdImageOtsu(const KbIImage* source, KbIImage* destination)
        : source_(source), destination_(destination) {}

    // The intensity that maximises the between-class variance of the image's
    // histogram, the first of equal maxima; 0 when no split separates two
    // classes (a constant or empty image).
    static float computeThreshold(const KbIImage& image);

    // Same width and height, the source of 8-bit samples, the destination an
    // 8-bit gray image.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }
    // False, with nothing written, for invalid input.
    bool run() override;

private:
    const KbIImage* source_;
    KbIImage* destination_;
};
