/*
 * Decides whether a new measurement belongs to a known finder centre, merges it as a running mean,
 * and names the three patterns of a symbol by position.
 */
#include "readers/twod/qrcode/FinderPattern.h"

#include <cmath>

namespace zxing::qrcode {

bool FinderPattern::aboutEquals(float moduleSize, float i, float j) const {
    // Written as "size at least the offset" so that a NaN anywhere rejects the match.
    if (!(std::abs(i - y_) <= moduleSize) || !(std::abs(j - x_) <= moduleSize))
        return false;
    const float diff = std::abs(moduleSize - estimatedModuleSize_);
    // With an own size of 3, a measured 6 still matches and 6.5 does not.
    return diff <= 1.0f || diff <= estimatedModuleSize_;
}

Ref<FinderPattern> FinderPattern::combineEstimate(float i, float j, float newModuleSize) const {
    const auto weight = static_cast<float>(count_);
    const float combinedCount = weight + 1.0f;
    // A count of 2 at x 10 merged with 13 gives 11.
    const float combinedX = (weight * x_ + j) / combinedCount;
    const float combinedY = (weight * y_ + i) / combinedCount;
    const float combinedModuleSize = (weight * estimatedModuleSize_ + newModuleSize) / combinedCount;
    return Ref<FinderPattern>(new FinderPattern(combinedX, combinedY, combinedModuleSize, count_ + 1));
}

// A list shorter than three makes at() throw.
FinderPatternInfo::FinderPatternInfo(const std::vector<Ref<FinderPattern>>& patterns)
    : bottomLeft_(patterns.at(0)), topLeft_(patterns.at(1)), topRight_(patterns.at(2)) {}

} // namespace zxing::qrcode
