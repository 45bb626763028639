#pragma once

#include "base/KbVector.h"

#include <cstdint>
#include <vector>

// Sorts integer values into bins of equal width (value / width, truncated) and
// finds the first bin at which the running count from the lowest bin exceeds a
// threshold: for a threshold below the number of values placed, the bin holding
// the value of that rank. Each bin also lists the positions, in the input, of
// the values it received, in ascending order. The lists keep their room from
// sort to sort, growing by doubling, so repeated sorts seldom allocate.
class BcThresholdedBinSort {
public:
    // A negative bin count gives no bins; an initial length below 1 counts as 1.
    BcThresholdedBinSort(int binCount, int initialBinLength);
    virtual ~BcThresholdedBinSort() = default;

    void setBinWidthAndThreshold(int binWidth, int threshold);
    // Starts from empty bins. Values beyond the last bin, values whose quotient is
    // negative, and every value while the width is not positive are placed nowhere.
    void sort(const KbVector<int>& values);
    // The first bin whose running count exceeds the threshold; the last bin when
    // none does, -1 when there are no bins.
    int findThresholdBin() const;

    // Per bin its room for positions, the first binFill()[i] holding positions, the rest 0.
    const std::vector<std::vector<int32_t>>& bins() const { return bins_; }
    // How many values the last sort placed in each bin.
    const std::vector<int32_t>& binFill() const { return binFill_; }
    int32_t binCount() const { return binCount_; }
    int32_t binSize() const { return binSize_; }
    // How many values the last sort placed in all bins.
    int32_t itemCount() const { return itemCount_; }

private:
    std::vector<std::vector<int32_t>> bins_;
    std::vector<int32_t> binFill_;
    int32_t binCount_;
    int32_t binSize_;
    int32_t binWidth_ = 0;
    int32_t threshold_ = 0;
    int32_t itemCount_ = 0;
};
