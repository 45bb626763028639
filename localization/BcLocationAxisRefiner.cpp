#include "localization/BcLocationAxisRefiner.h"

#include "base/KbIImage.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Point = KbVector2<float>;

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
// The share of the height whose gradients are tried again where the whole location
// shows no single orientation.
constexpr float kMiddleShare = 0.5f;
// Lines averaged into the profile, spread over this share of the height.
constexpr int kProfileLines = 3;
constexpr float kProfileSpread = 0.5f;

Point toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
KbVector2<int> rounded(Point p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

}  // namespace

BcLocationAxisRefiner::BcLocationAxisRefiner(const KbIImage& image, const KbRectangle<int>& area,
                                             float minimumCoherence)
    : gray_(image), bytes_(image.isGray() ? image.data() : nullptr), columnStep_(image.channels()),
      rowStep_(static_cast<std::ptrdiff_t>(image.stride()) * image.channels()), minimumCoherence_(minimumCoherence),
      left_(static_cast<float>(std::max(area.x, 0) + 1)), top_(static_cast<float>(std::max(area.y, 0) + 1)),
      right_(static_cast<float>(std::min(area.x + area.width, image.width()) - 2)),
      bottom_(static_cast<float>(std::min(area.y + area.height, image.height()) - 2)) {}


bool BcLocationAxisRefiner::dominantDirection(Point center, Point along, Point across, float halfLength,
                                              float halfHeight, Point& direction) const {
    const float step = std::max(1.0f, std::sqrt(4.0f * halfLength * halfHeight / kTensorSamples));
    // Integer sums: exact, and the same as sums of doubles would be at these magnitudes.
    int64_t sumXx = 0;
    int64_t sumXy = 0;
    int64_t sumYy = 0;
    // One loop for both ways of reading the neighbours: neighbours(x, y) gives the
    // reader of the pixels around (x, y).
    const auto accumulate = [&](auto neighbours) {
        for (float v = -halfHeight; v <= halfHeight; v += step)
            for (float u = -halfLength; u <= halfLength; u += step) {
                const Point p = center + along * u + across * v;
                if (!inside(p))
                    continue;
                const auto at = neighbours(static_cast<int>(p.x), static_cast<int>(p.y));
                // Scharr weights: plain central differences pull orientations of
                // fine bars towards the diagonals.
                const int64_t gx = 3 * (at(1, -1) - at(-1, -1) + at(1, 1) - at(-1, 1)) + 10 * (at(1, 0) - at(-1, 0));
                const int64_t gy = 3 * (at(-1, 1) - at(-1, -1) + at(1, 1) - at(1, -1)) + 10 * (at(0, 1) - at(0, -1));
                sumXx += gx * gx;
                sumXy += gx * gy;
                sumYy += gy * gy;
            }
    };
    // The pixels straight from memory where the image allows it: eight neighbours of
    // thousands of samples, each read through its own address computation otherwise.
    if (bytes_ != nullptr) {
        accumulate([bytes = bytes_, column = columnStep_, row = rowStep_](int x, int y) {
            const unsigned char* centre = bytes + x * column + y * row;
            return [centre, column, row](int dx, int dy) { return static_cast<int>(centre[dx * column + dy * row]); };
        });
    } else {
        accumulate([this](int x, int y) {
            return [this, x, y](int dx, int dy) { return static_cast<int>(gray_(x + dx, y + dy)); };
        });
    }
    const auto xx = static_cast<double>(sumXx);
    const auto xy = static_cast<double>(sumXy);
    const auto yy = static_cast<double>(sumYy);
    const double trace = xx + yy;
    if (trace <= 0.0)
        return false;
    const double spread = std::sqrt((xx - yy) * (xx - yy) + 4.0 * xy * xy);
    if (spread / trace < minimumCoherence_)
        return false;
    const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
    direction = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    if (kbDot(direction, along) < 0.0f)
        direction = direction * -1.0f;
    return true;
}

float BcLocationAxisRefiner::profileMean(Point center, Point direction, float halfHeight, int t, bool& inside) const {
    const Point across{-direction.y, direction.x};
    float sum = 0.0f;
    for (int line = 0; line < kProfileLines; ++line) {
        const float offset = halfHeight * kProfileSpread *
                             (2.0f * static_cast<float>(line) / static_cast<float>(kProfileLines - 1) - 1.0f);
        const Point p = center + direction * static_cast<float>(t) + across * offset;
        if (!this->inside(p)) {
            inside = false;
            return 0.0f;
        }
        sum += sample(p);
    }
    inside = true;
    return sum / static_cast<float>(kProfileLines);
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
    // A blurred code keeps little of its bars but the border of its dark band, whose
    // top and bottom edges cross them; the middle of the band shows the bars alone.
    Point direction;
    const Point normal{-along.y, along.x};
    if (!dominantDirection(center, along, normal, halfLength, halfHeight, direction) &&
        !dominantDirection(center, along, normal, halfLength, kMiddleShare * halfHeight, direction))
        return false;

    // The profile each way from the centre, sampled as far as the walk asks;
    // index k of side s lies s * k pixels along the direction.
    std::vector<float> sides[2];
    bool ended[2] = {false, false};
    const auto reach = [&](int side, int k) {
        std::vector<float>& values = sides[side];
        while (!ended[side] && static_cast<int>(values.size()) <= k) {
            bool inside = false;
            const float mean =
                profileMean(center, direction, halfHeight, (side == 0 ? -1 : 1) * static_cast<int>(values.size()), inside);
            if (inside)
                values.push_back(mean);
            else
                ended[side] = true;
        }
        return static_cast<int>(values.size()) > k;
    };
    // Slopes are taken across k - 1 and k + 1, so index k needs k + 1 sampled.
    const int inner = static_cast<int>(halfLength);
    if (!reach(0, inner + 1) || !reach(1, inner + 1))
        return false;
    std::vector<float> innerSlopes;
    for (int side = 0; side < 2; ++side)
        for (int k = 1; k <= inner; ++k)
            innerSlopes.push_back(std::abs(sides[side][static_cast<size_t>(k + 1)] - sides[side][static_cast<size_t>(k - 1)]));
    const auto high = innerSlopes.begin() + static_cast<std::ptrdiff_t>(innerSlopes.size() * 9 / 10);
    std::nth_element(innerSlopes.begin(), high, innerSlopes.end());
    const float threshold = std::max(kMinSlope, kEdgeShare * *high);
    const auto slopeAt = [&](int side, int k) {
        return std::abs(sides[side][static_cast<size_t>(k + 1)] - sides[side][static_cast<size_t>(k - 1)]);
    };
    const auto isEdge = [&](int side, int k) {
        if (!reach(side, k + 2))
            return false;
        const float here = slopeAt(side, k);
        return here >= threshold && here >= (k > 1 ? slopeAt(side, k - 1) : 0.0f) && here > slopeAt(side, k + 1);
    };
    int innerEdges = 0;
    for (int side = 0; side < 2; ++side)
        for (int k = 1; k <= inner - 1; ++k)
            innerEdges += isEdge(side, k) ? 1 : 0;
    if (innerEdges < kMinEdges)
        return false;
    const float spacing = 2.0f * static_cast<float>(inner) / static_cast<float>(innerEdges);
    const int gap = static_cast<int>(std::max(kMinGap, kGapSpacings * spacing));
    const auto walk = [&](int side) {
        int lastEdge = 0;
        for (int k = 1; k - lastEdge <= gap && reach(side, k + 2); ++k)
            if (isEdge(side, k))
                lastEdge = k;
        return static_cast<float>(lastEdge);
    };
    const float margin = spacing;
    const float walkedFrom = -walk(0) - margin;
    const float walkedTo = walk(1) + margin;
    if (walkedTo - walkedFrom < 2.0f * margin + static_cast<float>(kMinEdges))
        return false;
    // The ends only grow: what lies beyond a quiet zone, such as an add-on, stays
    // covered where the working image saw it.
    const float from = std::min(walkedFrom, kbDot(start - center, direction));
    const float to = std::max(walkedTo, kbDot(end - center, direction));

    const Point across{-direction.y, direction.x};
    const Point newStart = center + direction * from;
    const Point newEnd = center + direction * to;
    location.setCorner(0, rounded(newStart - across * halfHeight));
    location.setCorner(1, rounded(newEnd - across * halfHeight));
    location.setCorner(2, rounded(newEnd + across * halfHeight));
    location.setCorner(3, rounded(newStart + across * halfHeight));
    return true;
}
