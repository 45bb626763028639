#include "localization/BcLocationAxisRefiner.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = KbVector2<float>;

// A code's bars agree on one orientation; below this coherence of the
// structure tensor the region is texture or several codes, and is left alone.
constexpr float kMinCoherence = 0.5f;
// Gradient samples over the location: enough for a stable orientation, few
// enough to stay cheap on large locations. Sparser grids alias with the bars.
constexpr float kTensorSamples = 8000.0f;
// Edges count where the profile's slope reaches this share of the strong slopes
// inside the location, and only where the bars give some contrast at all.
constexpr float kEdgeShare = 0.3f;
constexpr float kMinSlope = 6.0f;
// Fewer edges than this inside the location are no code to follow.
constexpr int kMinEdges = 6;
// A code's widest gap between edges is about four modules, against quiet zones
// of seven and more: the walk ends at a gap this many mean edge spacings long.
constexpr float kGapSpacings = 4.0f;
constexpr float kMinGap = 5.0f;
// Lines averaged into the profile, spread over this share of the height.
constexpr int kProfileLines = 3;
constexpr float kProfileSpread = 0.5f;

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
KbVector2<int> rounded(Point p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

}  // namespace

BcLocationAxisRefiner::BcLocationAxisRefiner(const KbIImage& image)
    : image_(image), width_(image.width()), height_(image.height()) {}

bool BcLocationAxisRefiner::inside(Point p) const {
    return p.x >= 1.0f && p.y >= 1.0f && p.x < static_cast<float>(width_ - 2) && p.y < static_cast<float>(height_ - 2);
}

float BcLocationAxisRefiner::sample(Point p) const {
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    const float fx = p.x - static_cast<float>(x);
    const float fy = p.y - static_cast<float>(y);
    const auto at = [this](int px, int py) { return static_cast<float>(image_.getPixel(px, py)); };
    const float top = at(x, y) + fx * (at(x + 1, y) - at(x, y));
    const float bottom = at(x, y + 1) + fx * (at(x + 1, y + 1) - at(x, y + 1));
    return top + fy * (bottom - top);
}

bool BcLocationAxisRefiner::dominantDirection(Point center, Point along, Point across, float halfLength,
                                              float halfHeight, Point& direction) const {
    const float step = std::max(1.0f, std::sqrt(4.0f * halfLength * halfHeight / kTensorSamples));
    double xx = 0.0;
    double xy = 0.0;
    double yy = 0.0;
    for (float v = -halfHeight; v <= halfHeight; v += step)
        for (float u = -halfLength; u <= halfLength; u += step) {
            const Point p = center + along * u + across * v;
            if (!inside(p))
                continue;
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            // Scharr weights: plain central differences pull orientations of
            // fine bars towards the diagonals.
            const auto at = [this, x, y](int dx, int dy) { return static_cast<double>(image_.getPixel(x + dx, y + dy)); };
            const double gx = 3.0 * (at(1, -1) - at(-1, -1) + at(1, 1) - at(-1, 1)) + 10.0 * (at(1, 0) - at(-1, 0));
            const double gy = 3.0 * (at(-1, 1) - at(-1, -1) + at(1, 1) - at(1, -1)) + 10.0 * (at(0, 1) - at(0, -1));
            xx += gx * gx;
            xy += gx * gy;
            yy += gy * gy;
        }
    const double trace = xx + yy;
    if (trace <= 0.0)
        return false;
    const double spread = std::sqrt((xx - yy) * (xx - yy) + 4.0 * xy * xy);
    if (spread / trace < kMinCoherence)
        return false;
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    direction = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    if (kbDot(direction, along) < 0.0f)
        direction = direction * -1.0f;
    return true;
}

std::vector<float> BcLocationAxisRefiner::profile(Point center, Point direction, float halfHeight, int limit,
                                                  int& origin) const {
    const Point across{-direction.y, direction.x};
    const auto meanAt = [&](float t, float& mean) {
        float sum = 0.0f;
        for (int line = 0; line < kProfileLines; ++line) {
            const float offset = halfHeight * kProfileSpread *
                                 (2.0f * static_cast<float>(line) / static_cast<float>(kProfileLines - 1) - 1.0f);
            const Point p = center + direction * t + across * offset;
            if (!inside(p))
                return false;
            sum += sample(p);
        }
        mean = sum / static_cast<float>(kProfileLines);
        return true;
    };
    std::vector<float> backwards;
    float mean = 0.0f;
    for (int t = 1; t <= limit && meanAt(-static_cast<float>(t), mean); ++t)
        backwards.push_back(mean);
    std::vector<float> values(backwards.rbegin(), backwards.rend());
    origin = static_cast<int>(values.size());
    for (int t = 0; t <= limit && meanAt(static_cast<float>(t), mean); ++t)
        values.push_back(mean);
    return values;
}

bool BcLocationAxisRefiner::refine(BcBarcodeLocation& location) const {
    const Point along = location.getDirection();
    if (kbSquaredLength(along) == 0.0f)
        return false;
    const Point start = toFloat(location.getStartPoint());
    const Point end = toFloat(location.getEndPoint());
    const Point center = (start + end) * 0.5f;
    const float halfLength = 0.5f * static_cast<float>(location.getLength());
    const float halfHeight = 0.5f * static_cast<float>(location.getHeight());
    if (halfLength < 1.0f || halfHeight < 1.0f)
        return false;
    Point direction;
    if (!dominantDirection(center, along, Point{-along.y, along.x}, halfLength, halfHeight, direction))
        return false;

    int origin = 0;
    const int limit = std::max(width_, height_);
    const std::vector<float> values = profile(center, direction, halfHeight, limit, origin);
    const int count = static_cast<int>(values.size());
    if (count < 3)
        return false;
    std::vector<float> slopes(values.size(), 0.0f);
    for (int i = 1; i + 1 < count; ++i)
        slopes[static_cast<size_t>(i)] = std::abs(values[static_cast<size_t>(i + 1)] - values[static_cast<size_t>(i - 1)]);

    // The threshold comes from the part the working image already saw as code.
    const int first = std::max(1, origin - static_cast<int>(halfLength));
    const int last = std::min(count - 2, origin + static_cast<int>(halfLength));
    if (last - first < 2)
        return false;
    std::vector<float> inner(slopes.begin() + first, slopes.begin() + last + 1);
    const auto high = inner.begin() + static_cast<std::ptrdiff_t>(inner.size() * 9 / 10);
    std::nth_element(inner.begin(), high, inner.end());
    const float threshold = std::max(kMinSlope, kEdgeShare * *high);
    std::vector<bool> edge(values.size(), false);
    int innerEdges = 0;
    for (int i = 1; i + 1 < count; ++i) {
        const auto k = static_cast<size_t>(i);
        edge[k] = slopes[k] >= threshold && slopes[k] >= slopes[k - 1] && slopes[k] > slopes[k + 1];
        if (edge[k] && i >= first && i <= last)
            ++innerEdges;
    }
    if (innerEdges < kMinEdges)
        return false;
    const float spacing = static_cast<float>(last - first) / static_cast<float>(innerEdges);
    const int gap = static_cast<int>(std::max(kMinGap, kGapSpacings * spacing));

    const auto walk = [&](int step) {
        int lastEdge = origin;
        for (int i = origin; i >= 0 && i < count && std::abs(i - lastEdge) <= gap; i += step)
            if (edge[static_cast<size_t>(i)])
                lastEdge = i;
        return lastEdge;
    };
    const float margin = spacing;
    const float from = static_cast<float>(walk(-1) - origin) - margin;
    const float to = static_cast<float>(walk(1) - origin) + margin;
    if (to - from < 2.0f * margin + static_cast<float>(kMinEdges))
        return false;

    const Point across{-direction.y, direction.x};
    const Point newStart = center + direction * from;
    const Point newEnd = center + direction * to;
    location.setCorner(0, rounded(newStart - across * halfHeight));
    location.setCorner(1, rounded(newEnd - across * halfHeight));
    location.setCorner(2, rounded(newEnd + across * halfHeight));
    location.setCorner(3, rounded(newStart + across * halfHeight));
    return true;
}
