#pragma once

#include "readers/twod/BcIImageBinarizer.h"

#include <cstdint>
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
    // As binarize, but where the grey varies strongly within a few pixels (modules of a pixel
    // and a half) each pixel's threshold leans halfway towards the mean around it: there a
    // light module between dark ones never reaches the middle of the block's range.
    bool binarizeFineDetail(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out);

private:
    struct Extremes {
        int low = 255;
        int high = 0;
    };

    bool binarizeWith(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out, bool fineDetail);
    // Per block of the region: -1 where the neighbourhood lacks contrast (all white).
    void computeThresholds(const KbIImage& image, const KbRectangle<int>& region);
    // Per region pixel, in sixteenths of a grey level (-1 for none).
    void computeFineThresholds(const KbIImage& image, const KbRectangle<int>& region);
    static const uint8_t* regionRow(const KbIImage& image, const KbRectangle<int>& region, int y,
                                    std::vector<uint8_t>& copy);

    int blockColumns_ = 0;
    std::vector<int> thresholds_;
    // The grey range around each block, beside its threshold.
    std::vector<int> ranges_;
    // Work space kept from region to region.
    std::vector<Extremes> blocks_;
    std::vector<int16_t> fineThresholds_;
    // Over each pixel's row window: the sum and the extremes of its grey.
    std::vector<int> windowSums_;
    std::vector<Extremes> windowExtremes_;
    // In quarters of a grey level, the region's rows mixed as an enlarged row needs them,
    // and the enlarged row's thresholds in sixteenths (-1 for none): both fit 16 bits.
    std::vector<int16_t> mixedRow_;
    std::vector<int16_t> enlargedThresholds_;
    std::vector<uint8_t> rowCopy_;
};
