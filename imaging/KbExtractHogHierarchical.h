#pragma once

#include "base/KbIAlgorithm.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"

#include <cstdint>
#include <vector>

// A whole HOG pyramid in one run: one grid per cell size, in ascending order.
// A level whose cell size is a multiple of an earlier one's sums the raw cells
// of the nearest such level instead of reading the gradients again; every
// histogram is normalised to sum 1 (or 0 for a cell without magnitude) at the end.
class KbExtractHogHierarchical : public KbIAlgorithm {
public:
    KbExtractHogHierarchical(const KbDescriptorGradient* gradients, uint16_t binCount,
                             std::vector<uint16_t> cellSizes);

    bool hasValidInput() const override { return true; }
    // At least one bin and no cell size of 0.
    bool hasValidParameters() const override;
    // False, with the descriptors untouched, for invalid parameters.
    bool run() override;

    const std::vector<uint16_t>& cellSizes() const { return cellSizes_; }
    const std::vector<KbDescriptorHog>& descriptors() const { return descriptors_; }

private:
    void sumFinerLevel(const KbDescriptorHog& fine, uint64_t factor, KbDescriptorHog& coarse) const;

    const KbDescriptorGradient* gradients_;
    uint16_t binCount_;
    std::vector<uint16_t> cellSizes_;
    std::vector<KbDescriptorHog> descriptors_;
};
