#pragma once

#include "base/KbIAlgorithm.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"
#include "imaging/KbRoundHalfAway.h"

#include <cstdint>

// The finest HOG grid of a gradient grid: square cells of cellSize pixels, each
// an orientation histogram of binCount bins over [0, pi) weighted by magnitude,
// plus the cell's mean magnitude. A W x H grid gives ceil((W - 1) / cellSize) x
// ceil((H - 1) / cellSize) cells, since the gradient kernels leave the last
// column and row 0; the last cell of a row or column may be narrower. With
// normalize the bins of a cell with any magnitude sum to 1. The gradients and
// the output are borrowed.
class KbExtractHOGLight : public KbIAlgorithm {
public:
    KbExtractHOGLight(const KbDescriptorGradient* gradients, uint16_t binCount, uint16_t cellSize,
                      KbDescriptorHog* output, int32_t normalize)
        : gradients_(gradients), binCount_(binCount), cellSize_(cellSize), output_(output), normalize_(normalize) {}

    bool hasValidInput() const override { return true; }
    // Whether the output already has descriptorSize() values.
    bool hasValidParameters() const override { return output_->size() == descriptorSize(); }
    // Fills the output's values and header (interleaved). False, with the output
    // untouched, for no bins, cells of size 0 or a grid with fewer gradients than
    // its width and height claim.
    bool run() override;

    uint64_t descriptorSize() const;

    // The bin of an angle in (-pi, pi] among binCount bins over [0, pi). Inline: it runs
    // once for every gradient of the grid.
    static int binOf(float angle, int binCount) {
        constexpr float pi = 3.1415927f;
        const float folded = angle + pi * static_cast<float>(angle < 0.0f);
        const int bin = kbRoundHalfAway(static_cast<float>(binCount) * folded / pi);
        // Angles in (-pi, pi] give 0..binCount, binCount being half a turn from bin 0;
        // the division is kept for angles outside that range.
        if (bin >= 0 && bin < binCount)
            return bin;
        if (bin == binCount)
            return 0;
        return (bin % binCount + binCount) % binCount;
    }

private:
    uint64_t cellsAlong(uint64_t pixels) const;

    const KbDescriptorGradient* gradients_;
    uint16_t binCount_;
    uint16_t cellSize_;
    KbDescriptorHog* output_;
    int32_t normalize_;
};
