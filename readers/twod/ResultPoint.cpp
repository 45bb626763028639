/*
 * Straight-line distance between two points; the helper takes both x values first, then both y
 * values.
 */
#include "readers/twod/ResultPoint.h"

#include <cmath>

namespace zxing {

float ResultPoint::distance(const Ref<ResultPoint>& a, const Ref<ResultPoint>& b) {
    return MathUtils::distance(a->x_, b->x_, a->y_, b->y_);
}

float MathUtils::distance(float p, float q, float r, float s) {
    const float dx = p - q;
    const float dy = r - s;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace zxing
