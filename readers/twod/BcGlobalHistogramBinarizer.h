#pragma once

#include "readers/twod/BcIImageBinarizer.h"

#include <vector>

// One threshold for the region: the valley between the two peaks of a 32-bin
// histogram of four sample rows. Fails when the peaks lie too close together.
class BcGlobalHistogramBinarizer : public BcIImageBinarizer {
public:
    BcGlobalHistogramBinarizer() : histogram_(32, 0) {}

    bool binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) override;

private:
    std::vector<int> histogram_;
};

// One threshold from a 64-bin histogram of a sparse sample of the region's centre;
// a pixel is black when at least 5 pixels of its 7 x 7 neighbourhood lie below it.
class BcBiModalBinarizer : public BcIImageBinarizer {
public:
    BcBiModalBinarizer() : histogram_(64, 0) {}

    bool binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) override;

private:
    std::vector<int> histogram_;
};
