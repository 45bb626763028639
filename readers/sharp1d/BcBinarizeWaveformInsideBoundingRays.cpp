/*
 * Finds where the lines of two rays cross the scanline's line, turns the crossings into sample
 * counts from either end, and hands the inner binarizer a copy that is white outside them.
 * setRays() and setSegment() come before binarize(), which returns false while the segment is
 * still empty.
 */
#include "readers/sharp1d/BcBinarizeWaveformInsideBoundingRays.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using Point = KbVector2<float>;

constexpr float kParallelCrossing = 1e-5f;
constexpr float kParallelRays = 1e-6f;

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// Where the ray's line crosses the line through s along the unit vector u.
std::optional<Point> crossing(const BcBinarizeWaveformInsideBoundingRays::Ray& ray, Point s, Point u) {
    const Point r = ray.direction;
    const float c = kbCross(u, r);
    // The negated comparison turns away NaN along with near-parallel lines, before the division by
    // c.
    if (!(std::fabs(c) >= kParallelCrossing))
        return std::nullopt;
    const Point o = ray.origin;
    // A negative t is accepted, so a ray counts as a whole line, also behind its origin.
    const float t = ((s.y - o.y) * u.x - (s.x - o.x) * u.y) / c;
    return o + r * t;
}

// Samples covered by the distance from `from` to `to` when the whole segment,
// `length` long, holds n samples; 0 unless `to` projects onto the segment.
long long samplesTo(Point from, Point to, Point s, Point along, float length, long long n) {
    const float projection = kbDot(to - s, along);
    // A crossing beyond either end gives -1, which binarize() takes as nothing to whiten on that
    // side.
    if (!(projection >= 0.0f && projection <= length * length))
        return -1;
    const float distance = std::sqrt(kbSquaredLength(to - from));
    return static_cast<long long>(std::ceil(distance * static_cast<float>(n) / length));
}

} // namespace

void BcBinarizeWaveformInsideBoundingRays::reset() {
    if (inner_ != nullptr)
        inner_->reset();
}

void BcBinarizeWaveformInsideBoundingRays::setRays(const Ray& rayA, const Ray& rayB) {
    rayA_ = rayA;
    rayB_ = rayB;
}

void BcBinarizeWaveformInsideBoundingRays::setSegment(KbVector2<int> start, KbVector2<int> end) {
    segmentStart_ = start;
    segmentEnd_ = end;
}

// binarize() does not call this check itself.
bool BcBinarizeWaveformInsideBoundingRays::hasValidGeometry() const {
    if (segmentStart_ == segmentEnd_)
        return false;
    const bool bZero = rayB_.direction.x == 0.0f && rayB_.direction.y == 0.0f;
    const bool parallel = !bZero && std::fabs(kbCross(rayA_.direction, rayB_.direction)) < kParallelRays;
    if (!parallel)
        return true;
    const Point between = rayB_.origin - rayA_.origin;
    const bool sameOrigin = between.x == 0.0f && between.y == 0.0f;
    const bool oneLine = std::fabs(kbCross(between, rayA_.direction)) < kParallelRays;
    // Parallel rays on two separate lines still enclose a band and pass.
    return !(sameOrigin || oneLine);
}

bool BcBinarizeWaveformInsideBoundingRays::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    if (inner_ == nullptr || segmentStart_ == segmentEnd_)
        return false;
    const Point s = toFloat(segmentStart_);
    const Point e = toFloat(segmentEnd_);
    const Point along = e - s;
    const float length = std::sqrt(kbSquaredLength(along));
    const Point u = along * (1.0f / length);
    const std::optional<Point> a = crossing(rayA_, s, u);
    const std::optional<Point> b = crossing(rayB_, s, u);
    if (!a || !b)
        return false;
    // Ordered along the scanline, so the rays may be set in either order.
    const bool aFirst = kbDot(*b - *a, along) > 0.0f;
    const Point f = aFirst ? *a : *b;
    const Point g = aFirst ? *b : *a;

    const long long n = static_cast<long long>(waveform.size());
    // For a segment 100 long with 200 samples, crossings at 25 and 80 give 50 head and 40 tail
    // samples, leaving samples 50 to 159 as they were.
    const long long headSamples = samplesTo(s, f, s, along, length, n);
    const long long tailSamples = samplesTo(e, g, s, along, length, n);
    // Rounding up in samplesTo() could go past n; the clamp keeps both fills within the copy.
    const long long head = std::clamp(headSamples < 0 ? 0 : headSamples, 0LL, n);
    const long long tailStart = std::clamp(tailSamples < 0 ? n : n - tailSamples, 0LL, n);

    copy_ = waveform;
    std::fill(copy_.begin(), copy_.begin() + head, static_cast<unsigned char>(255));
    std::fill(copy_.begin() + tailStart, copy_.end(), static_cast<unsigned char>(255));
    return inner_->binarize(copy_, out);
}
