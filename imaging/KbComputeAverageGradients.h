#pragma once

#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"
#include "imaging/KbRoundHalfAway.h"

#include <cstdint>
#include <vector>

// The dominant gradient direction of a HOG cell: the magnitude-weighted mean of
// the angles of the cell's pixels whose orientation bin lies within 2 bins of
// the cell's peak bin. Orientations repeat every `period` radians: pi for 1D
// codes (fold 1), pi/2 for 2D codes, whose two edge directions are perpendicular
// (fold 2). Results are cached per cell until the next setInput.
class KbComputeAverageGradients {
public:
    struct Entry {
        bool computed = false;
        float angle = 0.0f;   // radians in [0, period)
        float weight = 0.0f;  // the summed magnitudes that entered the mean
    };

    virtual ~KbComputeAverageGradients() = default;

    // Binds the per-pixel gradients and the cell grid (both borrowed) and forgets
    // every cached cell.
    void setInput(const KbDescriptorGradient* gradients, const KbDescriptorHog* hog);

    // The cell's mean direction and weight, computed on first request. The grid
    // needs at least `fold` orientation bins.
    // Inline, as are the two below: region growing asks for them at every cell it judges.
    const Entry& averageGradientAt(uint64_t cellX, uint64_t cellY) {
        Entry& entry = cache_[cellX + cellY * hog_->cellsX];
        if (!entry.computed)
            entry = compute(cellX, cellY);
        return entry;
    }

    uint64_t orientationBinCount() const { return hog_->cellLength - 1; }

    // Reduces angle below period (written back) and gives its bin among binCount.
    void angleToBin(float& angle, int& bin, int binCount) const {
        while (angle > period)
            angle -= period;
        // Rounded as std::round would, without its library call at every pixel of a cell.
        bin = kbRoundHalfAway(static_cast<float>(binCount) * angle / period) % binCount;
    }
    // Moves an angle in the upper half of the period down by one period when the
    // peak bin lies within margin bins of either end, so that a mean across the
    // wrap-around does not land halfway round.
    void wrapBorderAngle(float& angle, int peakBin, int binCount, int margin) const {
        const bool nearEnd = peakBin < margin || binCount - 1 - peakBin < margin;
        if (nearEnd && angle > period / 2)
            angle -= period;
    }

    // Set together by the owner: period = pi / fold.
    uint32_t fold = 1;
    float period = 3.1415927f;

private:
    Entry compute(uint64_t cellX, uint64_t cellY);

    const KbDescriptorGradient* gradients_ = nullptr;
    const KbDescriptorHog* hog_ = nullptr;
    std::vector<Entry> cache_;
    // The bins of the cell being computed: kept, so that a frame's thousands of cells allocate nothing.
    std::vector<float> cellBins_;
};
