/*
 * Ranks values by counting how many fall in each bin, so the bin of a wanted rank comes from a
 * running sum instead of a full ordering. The width starts at 0, which places nothing, so
 * setBinWidthAndThreshold has to come before sort, and findThresholdBin reads the counts the last
 * sort left.
 */
#include "readers/sharp1d/BcThresholdedBinSort.h"

#include <algorithm>
#include <cstddef>

BcThresholdedBinSort::BcThresholdedBinSort(int binCount, int initialBinLength)
    : bins_(static_cast<std::size_t>(std::max(binCount, 0)),
            std::vector<int32_t>(static_cast<std::size_t>(std::max(initialBinLength, 1)), 0)),
      binFill_(static_cast<std::size_t>(std::max(binCount, 0)), 0), binCount_(std::max(binCount, 0)),
      binSize_(std::max(initialBinLength, 1)) {}

void BcThresholdedBinSort::setBinWidthAndThreshold(int binWidth, int threshold) {
    binWidth_ = binWidth;
    threshold_ = threshold;
}

void BcThresholdedBinSort::sort(const KbVector<int>& values) {
    std::fill(binFill_.begin(), binFill_.end(), 0);
    for (std::vector<int32_t>& list : bins_)
        std::fill(list.begin(), list.end(), 0);
    itemCount_ = 0;
    if (binWidth_ <= 0)
        return;
    for (std::size_t p = 0; p < values.size(); ++p) {
        // Truncation puts values just below 0 into bin 0 as well.
        const int bin = values[p] / binWidth_;
        if (bin < 0 || bin >= binCount_)
            continue;
        std::vector<int32_t>& list = bins_[static_cast<std::size_t>(bin)];
        int32_t& count = binFill_[static_cast<std::size_t>(bin)];
        // This slot exists because a list starts with at least one entry and doubles once full:
        // length 1 becomes 2 after the first position and 4 after the second.
        list[static_cast<std::size_t>(count)] = static_cast<int32_t>(p);
        ++count;
        ++itemCount_;
        // Keep one free entry beyond the count.
        if (static_cast<std::size_t>(count) >= list.size())
            list.resize(list.size() * 2, 0);
    }
}

int BcThresholdedBinSort::findThresholdBin() const {
    int32_t running = 0;
    for (int32_t i = 0; i < binCount_; ++i) {
        running += binFill_[static_cast<std::size_t>(i)];
        // With fills 2, 3, 1 and threshold 2 the sums run 2, 5, so bin 1 is returned.
        if (running > threshold_)
            return i;
    }
    return binCount_ - 1;
}
