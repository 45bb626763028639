#include "localization/BcLocationAxisRefiner.h"

#include "base/KbIImage.h"
#include "base/KbSegmentGeometry.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Sums of the squared gradients and their product over the samples.
struct TensorSums {
    int64_t xx = 0;
    int64_t xy = 0;
    int64_t yy = 0;
};

#if defined(__SSE2__)
// Adds the tensor sums over the samples (center + along * u) + across * v for the count values u of us
// (padded to a multiple of four) on one v, four at a time, of a gray image of one byte per pixel whose
// rows lie rowStep apart. A sample counts where it lies in bounds, [left, right) x [top, bottom), which
// keeps its neighbours and the byte past the right one inside the image: each row of neighbours is read
// as four bytes at once.
void addTensorAlong(const float* us, int count, float v, Point center, Point along, Point across,
                    const float bounds[4], const unsigned char* bytes, std::ptrdiff_t rowStep, TensorSums& sums) {
    const __m128 offsetX = _mm_set1_ps(across.x * v);
    const __m128 offsetY = _mm_set1_ps(across.y * v);
    // Each lane's gradient products of one group stay below 2^25; lanes are added up every
    // 32 groups, long before they could overflow.
    __m128i xx = _mm_setzero_si128();
    __m128i xy = _mm_setzero_si128();
    __m128i yy = _mm_setzero_si128();
    const auto flush = [&] {
        alignas(16) int32_t lanes[3][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), xx);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), xy);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), yy);
        for (int k = 0; k < 4; ++k) {
            sums.xx += lanes[0][k];
            sums.xy += lanes[1][k];
            sums.yy += lanes[2][k];
        }
        xx = xy = yy = _mm_setzero_si128();
    };
    const auto times3 = [](__m128i a) { return _mm_add_epi32(a, _mm_slli_epi32(a, 1)); };
    const auto times10 = [](__m128i a) { return _mm_add_epi32(_mm_slli_epi32(a, 3), _mm_slli_epi32(a, 1)); };
    const __m128i lowByte = _mm_set1_epi32(0xff);
    const auto byteOf = [lowByte](__m128i words, int k) { return _mm_and_si128(_mm_srli_epi32(words, 8 * k), lowByte); };
    for (int i = 0, group = 0; i < count; i += 4, ++group) {
        const __m128 u = _mm_loadu_ps(us + i);
        const __m128 x = _mm_add_ps(_mm_add_ps(_mm_set1_ps(center.x), _mm_mul_ps(_mm_set1_ps(along.x), u)), offsetX);
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_set1_ps(center.y), _mm_mul_ps(_mm_set1_ps(along.y), u)), offsetY);
        const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(bounds[0])), _mm_cmpge_ps(y, _mm_set1_ps(bounds[1]))),
                                     _mm_and_ps(_mm_cmplt_ps(x, _mm_set1_ps(bounds[2])), _mm_cmplt_ps(y, _mm_set1_ps(bounds[3]))));
        const __m128i live =
            _mm_and_si128(_mm_castps_si128(in), _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(count - i)));
        const int inside = _mm_movemask_ps(_mm_castsi128_ps(live));
        if (inside == 0)
            continue;
        alignas(16) int32_t columns[4];
        alignas(16) int32_t rows[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(columns), _mm_cvttps_epi32(x));
        _mm_store_si128(reinterpret_cast<__m128i*>(rows), _mm_cvttps_epi32(y));
        // Lanes outside read a live lane's neighbours, and count nothing.
        if (inside != 0xF) {
            const int kept = std::countr_zero(static_cast<unsigned>(inside));
            for (int k = 0; k < 4; ++k)
                if ((inside >> k & 1) == 0) {
                    columns[k] = columns[kept];
                    rows[k] = rows[kept];
                }
        }
        const unsigned char* lefts[4];
        for (int k = 0; k < 4; ++k)
            lefts[k] = bytes + columns[k] - 1 + rows[k] * rowStep;
        const auto wordsAt = [&lefts](std::ptrdiff_t shift) {
            int32_t words[4];
            for (int k = 0; k < 4; ++k)
                std::memcpy(&words[k], lefts[k] + shift, 4);
            return _mm_setr_epi32(words[0], words[1], words[2], words[3]);
        };
        const __m128i a = wordsAt(-rowStep);
        const __m128i m = wordsAt(0);
        const __m128i b = wordsAt(rowStep);
        const __m128i gx = _mm_add_epi32(
            times3(_mm_add_epi32(_mm_sub_epi32(byteOf(a, 2), byteOf(a, 0)), _mm_sub_epi32(byteOf(b, 2), byteOf(b, 0)))),
            times10(_mm_sub_epi32(byteOf(m, 2), byteOf(m, 0))));
        const __m128i gy = _mm_add_epi32(
            times3(_mm_add_epi32(_mm_sub_epi32(byteOf(b, 0), byteOf(a, 0)), _mm_sub_epi32(byteOf(b, 2), byteOf(a, 2)))),
            times10(_mm_sub_epi32(byteOf(b, 1), byteOf(a, 1))));
        // Both fit 16 bits (at most 4080 in size): products of 16-bit lanes against zero high halves.
        const __m128i packed = _mm_packs_epi32(_mm_and_si128(gx, live), _mm_and_si128(gy, live));
        const __m128i gx16 = _mm_unpacklo_epi16(packed, _mm_setzero_si128());
        const __m128i gy16 = _mm_unpackhi_epi16(packed, _mm_setzero_si128());
        xx = _mm_add_epi32(xx, _mm_madd_epi16(gx16, gx16));
        xy = _mm_add_epi32(xy, _mm_madd_epi16(gx16, gy16));
        yy = _mm_add_epi32(yy, _mm_madd_epi16(gy16, gy16));
        if (group % 32 == 31)
            flush();
    }
    flush();
}
#endif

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
    // Integer sums: exact in any order, and the same as sums of doubles would be at these magnitudes.
    TensorSums sums;
    int64_t& sumXx = sums.xx;
    int64_t& sumXy = sums.xy;
    int64_t& sumYy = sums.yy;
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
#if defined(__SSE2__)
    if (bytes_ != nullptr && columnStep_ == 1) {
        std::vector<float> us;
        for (float u = -halfLength; u <= halfLength; u += step)
            us.push_back(u);
        const int count = static_cast<int>(us.size());
        us.resize((us.size() + 3) / 4 * 4, 0.0f);
        const float bounds[4] = {left_, top_, right_, bottom_};
        for (float v = -halfHeight; v <= halfHeight; v += step)
            addTensorAlong(us.data(), count, v, center, along, across, bounds, bytes_, rowStep_, sums);
    } else
#endif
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

bool BcLocationAxisRefiner::axisInside(Point start, Point end, float& entry, float& exit) const {
    // A profile's slopes read a sample a pixel beyond its ends: two pixels within the bounds
    // keep that sample inside on both sides, however the centre rounds.
    constexpr float margin = 2.0f;
    return clipParameterRange(start.x, end.x, left_ + margin, right_ - margin, entry, exit) &&
           clipParameterRange(start.y, end.y, top_ + margin, bottom_ - margin, entry, exit);
}

bool BcLocationAxisRefiner::refine(BcBarcodeLocation& location) const {
    const Point along = location.getDirection();
    if (kbSquaredLength(along) == 0.0f)
        return false;
    const Point start = toFloat(location.getStartPoint());
    const Point end = toFloat(location.getEndPoint());
    // A location found on a code cut tight at the picture's edge reaches past it: the
    // profiles about its centre need samples each way, so the walk starts from the
    // stretch of its axis that lies inside.
    float entry = 0.0f;
    float exit = 1.0f;
    if (!axisInside(start, end, entry, exit))
        return false;
    const Point center = (start + (end - start) * entry + start + (end - start) * exit) * 0.5f;
    const float halfLength = 0.5f * static_cast<float>(location.getLength()) * (exit - entry);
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
