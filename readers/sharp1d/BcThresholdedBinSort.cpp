#include "readers/sharp1d/BcThresholdedBinSort.h"

#include <algorithm>
#include <cstddef>

BcThresholdedBinSort::BcThresholdedBinSort(int binCount, int binSize)
    // A negative count or size makes empty storage rather than a failed allocation.
    : bins_(static_cast<std::size_t>(std::max(binCount, 0)), std::vector<int32_t>(static_cast<std::size_t>(std::max(binSize, 0)), 0)),
      binFill_(static_cast<std::size_t>(std::max(binCount, 0)), 0), binCount_(binCount), binSize_(binSize) {}
