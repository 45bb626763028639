/*
 * Refits the two sides of a code from the points where scanlines met its start and end, and moves
 * the location's corners onto them. Confirmed points give a first line per side, unconfirmed
 * points near that line join them, and a second fit over the joined set decides. The corners are
 * written only after both final fits succeed, so an early return leaves the location as it was.
 */
#include "readers/sharp1d/BcFitLocationSides.h"

#include "base/KbFitLine.h"
#include "engine/BcBarcodeLocation.h"

#include <cmath>
#include <optional>

namespace {

using Point = KbVector2<float>;

struct Segment {
    Point a;
    Point b;
};

// A fitted side must run along the bars, within about 37 degrees.
constexpr float kMinimumAlignment = 0.8f;

float length(Point p) { return std::sqrt(kbSquaredLength(p)); }

// Needs at least one point, as it divides by the count; the caller returns early when a side has
// none.
Point mean(const std::vector<Point>& points) {
    Point sum{};
    for (const Point& p : points)
        sum = sum + p;
    return sum * (1.0f / static_cast<float>(points.size()));
}

// The fitted segment turned to run along `along`; none when the fit fails or runs across the bars.
std::optional<Segment> fitSide(const std::vector<Point>& points, Point along, Point across, float threshold) {
    KbFitLine line;
    line.basis = {along.x, along.y, across.x, across.y};
    line.threshold = threshold;
    KbFitLine::Segment<float> fitted;
    uint64_t inliers = 0;
    if (!KbFitLine::fit(line, points, fitted, inliers))
        return std::nullopt;
    Segment s{{fitted.x1, fitted.y1}, {fitted.x2, fitted.y2}};
    // Both sides must run the same way, or the corners set from them would cross over.
    if (kbDot(s.b - s.a, along) < 0.0f)
        std::swap(s.a, s.b);
    const float l = length(s.b - s.a);
    if (l <= 0.0f || std::fabs(kbDot(s.b - s.a, along)) / l <= kMinimumAlignment)
        return std::nullopt;
    return s;
}

// Measures to the endless line through the segment, so the segment's length does not limit which
// points count as near.
float distanceToLine(Point p, const Segment& line) {
    const Point d = line.b - line.a;
    const float l = length(d);
    return l > 0.0f ? std::fabs(kbCross(d, p - line.a)) / l : length(p - line.a);
}

// Adds the unconfirmed points near the line to the confirmed ones.
void addPointsNearLine(const Segment& line, const std::vector<BcEdgePoint>& points, std::vector<Point>& out,
                       float maxDistance) {
    for (const BcEdgePoint& p : points)
        if (!p.confirmed && distanceToLine(p.point, line) <= maxDistance)
            out.push_back(p.point);
}

std::vector<Point> confirmed(const std::vector<BcEdgePoint>& points) {
    std::vector<Point> out;
    for (const BcEdgePoint& p : points)
        if (p.confirmed)
            out.push_back(p.point);
    return out;
}

KbVector2<int> rounded(Point p) { return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))}; }

} // namespace

int fitLocationSidesToEdgePoints(const BcLocationSideFitSettings& settings, const std::vector<BcEdgePoint>& startPoints,
                                 const std::vector<BcEdgePoint>& endPoints, BcBarcodeLocation& location,
                                 bool& success) {
    success = false;
    std::vector<Point> starts = confirmed(startPoints);
    std::vector<Point> ends = confirmed(endPoints);
    if (starts.empty() || ends.empty())
        return 0;
    const Point direction = location.getDirection();
    const float projection = kbDot(mean(ends) - mean(starts), direction);
    // Points from the start side to the end side, even when the code was read against the
    // location's direction.
    const Point forward = projection >= 0.0f ? direction : direction * -1.0f;
    const Point along{-forward.y, forward.x};
    const float distance = std::fabs(projection);
    // With a distance of 200 and the default factor of 0.05, the fit threshold is 10.
    const float threshold = settings.fitResidualFactor * distance;

    const auto firstLine = [&](const std::vector<Point>& points) {
        const Point m = mean(points);
        // When the first fit fails, a line through the mean point along the bars stands in, so
        // unconfirmed points can still be gathered.
        return fitSide(points, along, forward, threshold).value_or(Segment{m - along, m + along});
    };
    addPointsNearLine(firstLine(starts), startPoints, starts, settings.nearLineFactor * distance);
    addPointsNearLine(firstLine(ends), endPoints, ends, settings.nearLineFactor * distance);
    if (starts.size() < settings.minPoints || ends.size() < settings.minPoints)
        return 0;
    const std::optional<Segment> start = fitSide(starts, along, forward, threshold);
    const std::optional<Segment> end = fitSide(ends, along, forward, threshold);
    if (!start || !end)
        return 0;

    const Point m1 = (start->a + start->b) * 0.5f;
    const Point m2 = (end->a + end->b) * 0.5f;
    const float l1 = length(start->b - start->a);
    const float l2 = length(end->b - end->a);
    // Half the mean side length: sides of 40 and 60 give 25, so both come out 50 long around their
    // own middles.
    const float h = (l1 + l2) / 4.0f;
    const Point h1 = (start->b - start->a) * (h / l1);
    const Point h2 = (end->b - end->a) * (h / l2);
    location.setCorner(0, rounded(m1 - h1));
    location.setCorner(1, rounded(m2 - h2));
    location.setCorner(2, rounded(m2 + h2));
    location.setCorner(3, rounded(m1 + h1));
    success = true;
    return 1;
}
