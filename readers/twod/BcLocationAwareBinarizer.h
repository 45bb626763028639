#pragma once

#include "readers/twod/BcIImageBinarizer.h"

#include <cstdint>
#include <vector>

namespace zxing {

// Local thresholds on a grid of sample discs centred on the region, interpolated
// bilinearly over blocks of a quarter cell. Cells without contrast take the mean of
// their neighbours; a region without any contrast stays white. Never fails.
class BcLocationAwareBinarizer : public BcIImageBinarizer {
public:
    bool binarize(const KbIImage& image, const KbRectangle<int>& region, BitMatrix& out) override;

    int cellSize() const { return cellSize_; }
    int extent() const { return extent_; }
    int gridSize() const { return gridSize_; }

private:
    void configure(int width, int height);
    void thresholdRow(const KbIImage& image, const KbRectangle<int>& region, int y, BitMatrix& out) const;

    int centreX_ = 0;
    int centreY_ = 0;
    int cellSize_ = 0;
    int extent_ = 0;
    int gridSize_ = 0;
    // The threshold of each sample disc's cell, and whether the disc had too little contrast.
    std::vector<int> cellThresholds_;
    std::vector<uint8_t> cellMissing_;
    // The threshold of each column of the band of blocks being binarized.
    std::vector<uint8_t> columnThresholds_;
};

} // namespace zxing
