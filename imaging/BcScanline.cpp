/*
 * Converts between sample indices and image points along a line whose first sample belongs to
 * start_ and whose last belongs to end_. pointAt goes from index to point and indexOfPoint from
 * point to index. Both depend on the samples and the end points changing direction together, as
 * reverse does.
 */
#include "imaging/BcScanline.h"

#include <algorithm>
#include <cmath>
#include <utility>

BcScanline::BcScanline(const Waveform<unsigned char>& samples, const BcScanlineSegment& segment)
    : samples_(samples), start_(segment.start), end_(segment.end) {}

BcScanline::BcScanline(const BcScanlineSegment& points, const Waveform<unsigned char>& samples, bool inverted)
    : samples_(samples), start_(points.start), end_(points.end), inverted_(inverted) {}

KbVector2<float> BcScanline::pointAt(int i) const {
    // Dividing by size() - 1 puts the last sample on end_: with 11 samples from x = 0 to x = 10,
    // sample 5 lies at 5. A single sample divides by 1 instead of 0.
    const float steps = size() > 1 ? static_cast<float>(size() - 1) : 1.0f;
    const float f = static_cast<float>(i) / steps;
    return {static_cast<float>(start_.x) + static_cast<float>(end_.x - start_.x) * f,
            static_cast<float>(start_.y) + static_cast<float>(end_.y - start_.y) * f};
}

int BcScanline::indexOfPoint(KbVector2<int> p) const {
    const auto toFloat = [](KbVector2<int> v) { return KbVector2<float>{static_cast<float>(v.x), static_cast<float>(v.y)}; };
    const KbVector2<float> s = toFloat(start_);
    const KbVector2<float> e = toFloat(end_);
    const KbVector2<float> d = e - s;
    const float length = std::sqrt(kbSquaredLength(d));
    // A line of one point has no direction; every point projects onto sample 0.
    if (length == 0.0f || size() == 0)
        return 0;
    const KbVector2<float> u = d * (1.0f / length);
    // The fraction of the way along the line, 0 at start and 1 at end; how far p lies to the side
    // drops out.
    const float t = (kbDot(u, toFloat(p)) - kbDot(u, s)) / (kbDot(u, e) - kbDot(u, s));
    // Written as a negation so that a NaN also gives 0.
    if (!(t >= 0.0f))
        return 0;
    const float i = std::roundf(static_cast<float>(size()) * t);
    // A point at or beyond the end would round to size() or more, so the index is capped at the
    // last sample.
    const float last = static_cast<float>(size() - 1);
    return static_cast<int>(std::min(i, last));
}

int BcScanline::distanceFromStart(KbVector2<int> p) const {
    const int dx = start_.x - p.x;
    const int dy = start_.y - p.y;
    return static_cast<int>(std::roundf(std::sqrt(static_cast<float>(dx * dx + dy * dy))));
}

void BcScanline::reverse() {
    std::reverse(samples_.begin(), samples_.end());
    std::swap(start_, end_);
    reversed_ = !reversed_;
}
