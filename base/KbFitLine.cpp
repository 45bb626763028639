#include "base/KbFitLine.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

bool isIdentity(const std::array<float, 4>& basis) { return basis == std::array<float, 4>{1, 0, 0, 1}; }

template <typename T>
std::vector<KbVector2<float>> toBasis(const std::array<float, 4>& basis, std::span<const KbVector2<T>> points) {
    std::vector<KbVector2<float>> rotated;
    rotated.reserve(points.size());
    const bool identity = isIdentity(basis);
    for (const KbVector2<T>& point : points) {
        const auto x = static_cast<float>(point.x), y = static_cast<float>(point.y);
        if (identity)
            rotated.push_back({x, y});
        else
            rotated.push_back({basis[0] * x + basis[1] * y, basis[2] * x + basis[3] * y});
    }
    return rotated;
}

KbVector2<float> fromBasis(const std::array<float, 4>& basis, float u, float v) {
    return {basis[0] * u + basis[2] * v, basis[1] * u + basis[3] * v};
}

template <typename T>
bool fitPoints(const KbFitLine& line, std::span<const KbVector2<T>> points, KbFitLine::Segment<float>& segment,
               uint64_t& inlierCount) {
    const std::vector<KbVector2<float>> all = toBasis(line.basis, points);
    std::vector<KbVector2<float>> working = all;
    const int passes = line.threshold >= 0 ? 2 : 1;
    inlierCount = 0;
    float minU = 0, maxU = 0, slope = 0, intercept = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (working.empty())
            return false;
        minU = std::numeric_limits<float>::max();
        maxU = std::numeric_limits<float>::lowest();
        float sumU = 0, sumV = 0;
        for (const KbVector2<float>& p : working) {
            minU = std::min(minU, p.x);
            maxU = std::max(maxU, p.x);
            sumU += p.x;
            sumV += p.y;
        }
        const auto count = static_cast<float>(working.size());
        const float meanU = sumU / count, meanV = sumV / count;
        float suv = 0, suu = 0;
        for (const KbVector2<float>& p : working) {
            suv += (p.x - meanU) * (p.y - meanV);
            suu += (p.x - meanU) * (p.x - meanU);
        }
        if (suu == 0)
            return false;
        slope = suv / suu;
        intercept = meanV - slope * meanU;

        std::vector<KbVector2<float>> inliers;
        for (const KbVector2<float>& p : all)
            if (std::abs(slope * p.x + intercept - p.y) <= line.threshold)
                inliers.push_back(p);
        inlierCount = inliers.size();
        if (inliers.size() == all.size())
            break;
        working = std::move(inliers);
    }
    const KbVector2<float> start = fromBasis(line.basis, minU, slope * minU + intercept);
    const KbVector2<float> end = fromBasis(line.basis, maxU, slope * maxU + intercept);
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
        const KbVector2<float> d = points[1] - points[0];
        const float length = std::sqrt(kbSquaredLength(d));
        return {points[0], length > 0 ? d * (1 / length) : KbVector2<float>{0, 1}};
    }
    KbVector2<float> mean;
    for (const KbVector2<float>& p : points)
        mean = mean + p;
    mean = mean * (1 / static_cast<float>(points.size()));
    float sxy2 = 0, d = 0;
    for (const KbVector2<float>& p : points) {
        const KbVector2<float> centred = p - mean;
        sxy2 += 2 * centred.x * centred.y;
        d += centred.x * centred.x - centred.y * centred.y;
    }
    // (c, s) points along the doubled angle's half: the principal axis.
    const float c = std::sqrt(sxy2 * sxy2 + d * d) + d;
    const float s = std::abs(c) < 1e-6f ? 1.0f : sxy2;
    const float length = std::sqrt(c * c + s * s);
    return {mean, {c / length, s / length}};
}
