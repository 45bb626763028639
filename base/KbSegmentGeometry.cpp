/*
 * Measures distances to segments, intersects them with the line through a ray, and clips parameter
 * ranges. Integer end points are converted to float for the geometry, and positions are expressed
 * as a share of the way along a line. Near-parallel directions are sorted out before anything is
 * divided by their cross product.
 */
#include "base/KbSegmentGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this, directions count as parallel.
constexpr float kParallel = 1e-5f;

KbVector2<float> toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

float lengthOf(KbVector2<float> v) { return std::sqrt(kbSquaredLength(v)); }

} // namespace

float distancePointToSegment(const KbSegment& segment, KbVector2<int> p) {
    const KbVector2<int> ab = segment.second - segment.first;
    const KbVector2<int> ap = p - segment.first;
    // Widened before multiplying, because the square of a difference above 46340 no longer fits in
    // 32 bits.
    const long long squared = static_cast<long long>(ab.x) * ab.x + static_cast<long long>(ab.y) * ab.y;
    if (squared == 0)
        return lengthOf(toFloat(ap));
    // The share of the way at which p projects onto the segment. From (0, 0) to (10, 0) with p =
    // (3, 4) it is 30 / 100 = 0.3, so the nearest point is (3, 0) and the distance 4.
    const float t = static_cast<float>(static_cast<long long>(ab.x) * ap.x + static_cast<long long>(ab.y) * ap.y) /
                    static_cast<float>(squared);
    if (t < 0.0f)
        return lengthOf(toFloat(ap));
    if (t > 1.0f)
        return lengthOf(toFloat(p - segment.second));
    const KbVector2<float> nearest = toFloat(segment.first) + toFloat(ab) * t;
    return lengthOf(toFloat(p) - nearest);
}

KbRaySegmentIntersection intersectRayWithSegment(const KbRay& ray, const KbSegment& segment) {
    const KbVector2<float> origin = toFloat(ray.origin);
    const KbVector2<float> first = toFloat(segment.first);
    const KbVector2<float> along = toFloat(segment.second) - first;
    const float length = lengthOf(along);
    KbRaySegmentIntersection result;
    if (length == 0.0f) {
        // A segment of one point: met when the ray's line runs through it.
        if (std::fabs(kbCross(ray.direction, first - origin)) < kParallel)
            result = {KbRaySegmentIntersection::crossing, first};
        return result;
    }
    const KbVector2<float> unit = along * (1.0f / length);
    // With both vectors of unit length this is the sine of the angle between them, so the
    // threshold does not depend on the segment's length.
    const float crossing = kbCross(ray.direction, unit);
    if (std::fabs(crossing) < kParallel) {
        const KbVector2<float> toFirst = first - origin;
        const float distance = lengthOf(toFirst);
        // A distance of 0 means the origin is the segment's first point, which leaves no direction
        // to normalize.
        if (distance == 0.0f || std::fabs(kbCross(ray.direction, toFirst * (1.0f / distance))) < kParallel)
            result.kind = KbRaySegmentIntersection::collinear;
        return result;
    }
    // origin + t direction = first + s along.
    const float t = kbCross(first - origin, along) / kbCross(ray.direction, along);
    const KbVector2<float> point = origin + ray.direction * t;
    // This is the share along the segment times its squared length, so the range test below needs
    // no division.
    const float projection = kbDot(point - first, along);
    if (projection >= 0.0f && projection <= kbSquaredLength(along))
        result = {KbRaySegmentIntersection::crossing, point};
    return result;
}

bool clipParameterRange(float p0, float p1, float low, float high, float& entry, float& exit) {
    // Without movement on this axis the range stays as it is, and only the position of p0 decides.
    if (p0 == p1)
        return p0 >= low && p0 <= high;
    const float delta = p1 - p0;
    const float toLow = (low - p0) / delta;
    const float toHigh = (high - p0) / delta;
    // Moving downwards reaches high first, so the bounds swap roles. From 0 to 10 with the band
    // [2, 5], a range of [0, 1] becomes [0.2, 0.5].
    entry = std::max(entry, p0 < p1 ? toLow : toHigh);
    exit = std::min(exit, p0 < p1 ? toHigh : toLow);
    return entry <= 1.0f && exit >= 0.0f && entry <= exit;
}
