/*
 * Fits straight lines in two ways. The segment fit turns points into the caller's basis, minimises
 * deviations in v alone over one or two passes, and turns the end points back; its overloads share
 * one template. The principal-axis fit minimises perpendicular distances instead, so it handles
 * vertical lines without a basis.
 */
#include "base/KbFitLine.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool isIdentity(const std::array<float, 4>& basis) { return basis == std::array<float, 4>{1, 0, 0, 1}; }

template <typename T>
KbVector2<float> toBasis(const std::array<float, 4>& basis, bool identity, const KbVector2<T>& point) {
    const auto x = static_cast<float>(point.x), y = static_cast<float>(point.y);
    if (identity)
        return {x, y};
    return {basis[0] * x + basis[1] * y, basis[2] * x + basis[3] * y};
}

// Multiplies by the transpose. With basis {0, 1, -1, 0} the point (3, 5) turns into u = 5, v = -3,
// and this gives back x = 3, y = 5.
KbVector2<float> fromBasis(const std::array<float, 4>& basis, float u, float v) {
    return {basis[0] * u + basis[2] * v, basis[1] * u + basis[3] * v};
}

// The line v = slope * u + intercept in turned coordinates, with the range of u it was fitted
// over.
struct LinePass {
    float minU = 0, maxU = 0, slope = 0, intercept = 0;
};

// One least-squares pass over the points as `inBasis` turns them; none for no points or all
// at one u.
template <typename Points, typename InBasis>
std::optional<LinePass> fitPass(const Points& points, const InBasis& inBasis) {
    LinePass pass;
    pass.minU = std::numeric_limits<float>::max();
    pass.maxU = std::numeric_limits<float>::lowest();
    float sumU = 0, sumV = 0;
    size_t n = 0;
    for (const auto& point : points) {
        const KbVector2<float> p = inBasis(point);
        pass.minU = std::min(pass.minU, p.x);
        pass.maxU = std::max(pass.maxU, p.x);
        sumU += p.x;
        sumV += p.y;
        ++n;
    }
    if (n == 0)
        return std::nullopt;
    const auto count = static_cast<float>(n);
    const float meanU = sumU / count, meanV = sumV / count;
    float suv = 0, suu = 0;
    for (const auto& point : points) {
        const KbVector2<float> p = inBasis(point);
        suv += (p.x - meanU) * (p.y - meanV);
        suu += (p.x - meanU) * (p.x - meanU);
    }
    // Without spread in u the slope would be a division by zero.
    if (suu == 0)
        return std::nullopt;
    pass.slope = suv / suu;
    pass.intercept = meanV - pass.slope * meanU;
    return pass;
}

template <typename T>
bool fitPoints(const KbFitLine& line, std::span<const KbVector2<T>> points, KbFitLine::Segment<float>& segment,
               uint64_t& inlierCount) {
    const bool identity = isIdentity(line.basis);
    const auto inBasis = [&](const KbVector2<T>& point) { return toBasis(line.basis, identity, point); };
    inlierCount = 0;
    std::optional<LinePass> pass;
    if (line.threshold < 0) {
        // Without rejection one pass over the points as they are, turned on the fly.
        pass = fitPass(points, inBasis);
    } else {
        std::vector<KbVector2<float>> all;
        all.reserve(points.size());
        for (const KbVector2<T>& point : points)
            all.push_back(inBasis(point));
        std::vector<KbVector2<float>> working = all;
        // Both rounds measure all points, so one rejected by the first line can return under the
        // second. The second round's inliers are counted but not fitted again: inlierCount belongs
        // to the final line, while its end points come from the points that line was fitted to.
        for (int round = 0; round < 2; ++round) {
            pass = fitPass(working, [](const KbVector2<float>& p) { return p; });
            // inlierCount keeps the first round's value here: a first line with a single inlier
            // fails in the second round with a count of 1.
            if (!pass)
                return false;
            std::vector<KbVector2<float>> inliers;
            for (const KbVector2<float>& p : all)
                if (std::abs(pass->slope * p.x + pass->intercept - p.y) <= line.threshold)
                    inliers.push_back(p);
            inlierCount = inliers.size();
            // When the first round rejects nothing, a second fit would only repeat it.
            if (inliers.size() == all.size())
                break;
            working = std::move(inliers);
        }
    }
    if (!pass)
        return false;
    const KbVector2<float> start = fromBasis(line.basis, pass->minU, pass->slope * pass->minU + pass->intercept);
    const KbVector2<float> end = fromBasis(line.basis, pass->maxU, pass->slope * pass->maxU + pass->intercept);
    segment = {start.x, start.y, end.x, end.y};
    return true;
}

}  // namespace

bool KbFitLine::fit(const KbFitLine& line, std::span<const KbVector2<float>> points, Segment<float>& segment,
                    uint64_t& inlierCount) {
    return fitPoints(line, points, segment, inlierCount);
}

bool KbFitLine::fit(const KbFitLine& line, std::span<const KbVector2<int>> points, Segment<float>& segment,
                    uint64_t& inlierCount) {
    return fitPoints(line, points, segment, inlierCount);
}

bool KbFitLine::fit(const KbFitLine& line, std::span<const KbVector2<int>> points, Segment<int>& segment,
                    uint64_t& inlierCount) {
    Segment<float> exact;
    if (!fitPoints(line, points, exact, inlierCount))
        return false;
    segment = {kbRoundToInt(exact.x1), kbRoundToInt(exact.y1), kbRoundToInt(exact.x2), kbRoundToInt(exact.y2)};
    return true;
}

KbFittedLine kbFitLineToPoints(std::span<const KbVector2<float>> points) {
    if (points.empty())
        return {{0, 0}, {0, 1}};
    if (points.size() == 1)
        return {points[0], {0, 1}};
    if (points.size() == 2) {
        // Coinciding points get the vertical direction in place of a division by zero.
        const KbVector2<float> d = points[1] - points[0];
        const float length = std::sqrt(kbSquaredLength(d));
        return {points[0], length > 0 ? d * (1 / length) : KbVector2<float>{0, 1}};
    }
    KbVector2<float> mean;
    for (const KbVector2<float>& p : points)
        mean = mean + p;
    mean = mean * (1 / static_cast<float>(points.size()));
    // sxy2 and d describe the spread at twice the axis angle. For (0, 0), (1, 1), (2, 2) they are
    // 4 and 0, so c = 4, s = 4 and the direction is (0.707, 0.707).
    float sxy2 = 0, d = 0;
    for (const KbVector2<float>& p : points) {
        const KbVector2<float> centred = p - mean;
        sxy2 += 2 * centred.x * centred.y;
        d += centred.x * centred.x - centred.y * centred.y;
    }
    // (c, s) points along the doubled angle's half: the principal axis.
    const float c = std::sqrt(sxy2 * sxy2 + d * d) + d;
    // Points spread along y make d negative and c nearly 0; s = 1 then yields (0, 1) where sums
    // such as sxy2 = 0 would give 0 / 0.
    const float s = std::abs(c) < 1e-6f ? 1.0f : sxy2;
    const float length = std::sqrt(c * c + s * s);
    return {mean, {c / length, s / length}};
}
