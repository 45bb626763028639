#pragma once

#include "readers/twod/BcIImageBinarizer.h"
#include "readers/twod/BcLocationAwareBinarizer.h"

#include <vector>

// Binarizes the region enlarged to twice its size by bilinear interpolation, with local
// thresholds. At about two pixels per module a direct binarization merges or splits
// modules wherever an edge falls mid-pixel; the enlarged matrix keeps them apart for
// the finder and timing scans. Bit (x, y) stands for region point (x / 2, y / 2).
class BcEnlargedRegionBinarizer : public BcIImageBinarizer {
public:
    static constexpr int scale = 2;

    bool binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) override;

private:
    std::vector<unsigned char> enlarged_;
    zxing::BcLocationAwareBinarizer thresholds_;
};
