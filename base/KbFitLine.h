#pragma once

#include "base/KbVector2.h"

#include <array>
#include <cstdint>
#include <span>

// Least-squares fit of a line segment to points, with optional rejection of
// outliers in a second pass. The fit works in a basis whose first row is the
// axis the line runs along (u) and whose second row the axis deviations are
// measured in (v); the identity basis fits y as a function of x. End points
// are turned back with the transposed basis, which undoes a rotation only.
struct KbFitLine {
    template <typename T>
    struct Segment {
        T x1{};
        T y1{};
        T x2{};
        T y2{};
    };

    std::array<float, 4> basis{1, 0, 0, 1};
    // The largest accepted absolute deviation in v; negative disables rejection.
    float threshold = -1;

    // The segment spans the extreme u of the points the final pass fitted.
    // inlierCount is the number of input points within the threshold (0 when
    // rejection is disabled). False for no points or all points at one u.
    static bool fit(const KbFitLine& line, std::span<const KbVector2<float>> points, Segment<float>& segment,
                    uint64_t& inlierCount);
    static bool fit(const KbFitLine& line, std::span<const KbVector2<int>> points, Segment<float>& segment,
                    uint64_t& inlierCount);
    // End points rounded to the nearest integer, halves away from zero.
    static bool fit(const KbFitLine& line, std::span<const KbVector2<int>> points, Segment<int>& segment,
                    uint64_t& inlierCount);
};

// A line through `point` with unit `direction`.
struct KbFittedLine {
    KbVector2<float> point;
    KbVector2<float> direction;
};

// The principal axis through the mean of the points (total least squares).
// Two points give the line from the first to the second; one point (or none,
// at the origin) gives a vertical direction.
KbFittedLine kbFitLineToPoints(std::span<const KbVector2<float>> points);
