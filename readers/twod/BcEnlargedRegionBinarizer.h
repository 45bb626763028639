#pragma once

#include "readers/twod/BcIImageBinarizer.h"

#include <vector>

// Binarizes the region enlarged to twice its size by bilinear interpolation. At about two
// pixels per module a direct binarization merges or splits modules wherever an edge falls
// mid-pixel; the enlarged matrix keeps them apart for the finder and timing scans. The
// threshold is the middle of the darkest and lightest grey around each block of the region:
// a mean would lean towards the lighter ground and widen every dark module.
// Bit (x, y) stands for region point (x / 2, y / 2).
class BcEnlargedRegionBinarizer : public BcIImageBinarizer {
public:
    static constexpr int scale = 2;

    bool binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) override;

private:
    // Per block of the region: -1 where the neighbourhood lacks contrast (all white).
    void computeThresholds(const KbIImage& image, const KbRectangle<int>& region);

    int blockColumns_ = 0;
    std::vector<int> thresholds_;
};
