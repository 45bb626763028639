#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"

// Resizes an image into a caller's destination of another size. The source
// position of destination column j is (source width / destination width) * j,
// likewise for rows: the top-left corners of the pixels coincide.
// Mode 0 takes the nearest sample at the rounded position, mode 1 at the
// floored position, mode 2 interpolates bilinearly (rounded, clamped to
// 0..255, also for float samples). Colour and YUV sources resize into 8-bit
// gray destinations through their intensities; other pairs copy or
// interpolate every channel of one sample kind. Images are borrowed.
class KbResizeImage : public KbIAlgorithm {
public:
    enum Mode { NearestRounded = 0, NearestFloored = 1, Bilinear = 2 };

    KbResizeImage(const KbIImage* source, KbIImage* destination, int mode)
        : source_(source), destination_(destination), mode_(mode) {}

    // True for a gray or colour source into an 8-bit gray destination in mode
    // 0 or 2, or two images of one kind with 8-bit or float samples.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    // False, with nothing written, for a mode outside 0..2, an empty source
    // with a non-empty destination, or a pair of images it cannot resize.
    bool run() override;

private:
    bool nearestToGray();
    bool bilinearToGray();
    bool general();

    const KbIImage* source_;
    KbIImage* destination_;
    int mode_;
};
