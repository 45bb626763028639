#include "imaging/KbDetectOrientedEdgesCanny.h"

namespace {

// tan(26.6 degrees): gradients closer to the axis than this are kept.
constexpr float kMaxRatio = 0.5f;

}  // namespace

bool KbDetectOrientedEdgesCanny::keeps(Direction direction, float ratio) const {
    if (orientation < 0)
        return true;
    if (ratio > kMaxRatio)
        return false;
    const bool nearHorizontalGradient = direction == Direction::Case1 || direction == Direction::Case4;
    if (orientation == 0)
        return nearHorizontalGradient;
    if (orientation == 90)
        return !nearHorizontalGradient;
    return true;
}
