#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbRectangle.h"

// Copies the pixels of one image into another of the same size, converting
// the pixel kind on the way. The destination is allocated by the caller with
// the wanted kind and size. run() is false, leaving the destination untouched,
// for a pair of kinds it does not convert and for images of different sizes.
class KbConvertImage : public KbIAlgorithm {
public:
    KbConvertImage(const KbIImage* source, KbIImage* destination)
        : source_(source), destination_(destination) {}

    bool hasValidInput() const override;
    bool hasValidParameters() const override { return hasValidInput(); }
    bool run() override;

    // Copies the region of the source into the 8-bit gray destination, which
    // is at least region-sized. The region is not checked against the source.
    static void extractGrayRegion(const KbIImage& source, const KbRectangle<int>& region,
                                  KbIImage& destination);

private:
    const KbIImage* source_;
    KbIImage* destination_;
};
