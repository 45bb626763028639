#pragma once

#include <cstdint>
#include <vector>

// Storage of a bin sort: binCount bins of binSize items each, and a fill count per bin.
class BcThresholdedBinSort {
public:
    BcThresholdedBinSort(int binCount, int binSize);
    virtual ~BcThresholdedBinSort() = default;

    const std::vector<std::vector<int32_t>>& bins() const { return bins_; }
    const std::vector<int32_t>& binFill() const { return binFill_; }
    int32_t binCount() const { return binCount_; }
    int32_t binSize() const { return binSize_; }
    int32_t itemCount() const { return itemCount_; }

private:
    std::vector<std::vector<int32_t>> bins_;
    std::vector<int32_t> binFill_;
    int32_t binCount_;
    int32_t binSize_;
    int32_t itemCount_ = 0;
};
