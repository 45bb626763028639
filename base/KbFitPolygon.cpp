/*
 * Finds a convex hull, thins its edges to a wanted number of corners, and pulls those edges onto
 * the outline points. Between these steps edges are lines with a point and a unit direction, and
 * corners come back by intersecting neighbouring lines. Refinement needs a polygon that already
 * has corners, so the combined fit runs the reduction first. The error measure changes nothing and
 * takes any polygon.
 */
#include "base/KbFitPolygon.h"

#include "base/KbFitLine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Point = KbVector2<float>;

// Compared with the cross product of unit vectors, which is the sine of the angle between them:
// about 0.0006 degrees.
constexpr float kParallel = 1e-5f;

Point unit(Point d) {
    // A zero vector stays zero rather than turning into NaN; refineEdges recognises repeated
    // corners by it.
    const float length = std::sqrt(kbSquaredLength(d));
    return length > 0 ? d * (1 / length) : Point{};
}

enum class Meeting { sameLine, onePoint, never };

// Where two lines (point, unit direction) meet; the point is set for onePoint.
Meeting intersect(const KbFittedLine& a, const KbFittedLine& b, Point& where) {
    const Point offset = b.point - a.point;
    // Dividing by a cross product this small would throw the corner far away. The offset is
    // normalised, so whether parallel lines coincide is judged by an angle, not by their distance.
    if (std::abs(kbCross(b.direction, a.direction)) < kParallel) {
        const bool sameLine = offset == Point{} || std::abs(kbCross(unit(offset), a.direction)) < kParallel;
        return sameLine ? Meeting::sameLine : Meeting::never;
    }
    where = a.point + a.direction * (kbCross(offset, b.direction) / kbCross(a.direction, b.direction));
    return Meeting::onePoint;
}

// Corner k is where line k-1 (the last one for k = 0) meets line k.
bool cornersOfLines(const std::vector<KbFittedLine>& lines, std::vector<Point>& corners) {
    corners.clear();
    corners.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const KbFittedLine& previous = lines[k == 0 ? lines.size() - 1 : k - 1];
        Point corner;
        // A single line meets itself as sameLine and so fails. Corners gathered before a failure
        // stay in the vector, and the callers discard them.
        if (intersect(previous, lines[k], corner) != Meeting::onePoint)
            return false;
        corners.push_back(corner);
    }
    return true;
}

// Removes edges until at most cornerCount remain; false when two
// neighbouring edges are parallel without being one line.
bool reduceEdges(std::vector<KbFittedLine>& edges, std::size_t cornerCount) {
    // One edge goes per pass, because its removal moves the corners of its neighbours. Take a 10
    // by 10 square cut between (9, 10) and (10, 9), with cornerCount 4: the cut has squared length
    // 2 against 81 or 100 for the others, and once it is gone the lines x = 10 and y = 10 meet at
    // (10, 10).
    while (edges.size() > cornerCount) {
        const std::size_t count = edges.size();
        std::size_t shortest = count;
        float shortestLength = 0;
        bool removedCollinear = false;
        for (std::size_t k = 0; k < count && !removedCollinear; ++k) {
            const std::size_t j = (k + 1) % count, g = (j + 1) % count;
            Point start, end;
            const Meeting before = intersect(edges[k], edges[j], start);
            const Meeting after = intersect(edges[j], edges[g], end);
            // A neighbour on the same line adds no corner, so edge j goes at once, whatever its
            // length. Testing this first lets a duplicate line be removed even when the other
            // neighbour is parallel.
            if (before == Meeting::sameLine || after == Meeting::sameLine) {
                edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(j));
                removedCollinear = true;
                continue;
            }
            if (before == Meeting::never || after == Meeting::never)
                return false;
            const float length = kbSquaredLength(end - start);
            // shortest == count means no candidate yet; equal lengths keep the earlier one.
            if (shortest == count || length < shortestLength) {
                shortest = j;
                shortestLength = length;
            }
        }
        if (!removedCollinear)
            edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(shortest));
    }
    return true;
}

float distanceToSegment(Point p, Point start, Point end) {
    const Point d = end - start;
    const float squaredLength = kbSquaredLength(d);
    if (squaredLength == 0)
        return std::sqrt(kbSquaredLength(p - start));
    // t places the foot of the perpendicular along the segment. For p = (5, 3) and a segment from
    // (0, 0) to (4, 0), t = 20 / 16 = 1.25, so the end is nearest and the distance is about 3.16.
    const float t = kbDot(p - start, d) / squaredLength;
    const Point nearest = t < 0 ? start : t > 1 ? end : start + d * t;
    return std::sqrt(kbSquaredLength(p - nearest));
}

}  // namespace

bool KbFitPolygon::convexHull(std::span<const Point> points, KbPolygon<float>& polygon) {
    if (points.size() < 2)
        return false;
    // A NaN angle or distance would break the strict ordering that the sort needs.
    if (!std::all_of(points.begin(), points.end(), [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
        return false;
    std::vector<Point> sorted(points.begin(), points.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i].y < sorted[0].y)
            std::swap(sorted[0], sorted[i]);
    // A pivot with lowest points on both sides is no hull corner, and the scan
    // would keep it and lose a true corner; the leftmost lowest point is one.
    bool lowestToTheLeft = false, lowestToTheRight = false;
    std::size_t leftmost = 0;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].y != sorted[0].y)
            continue;
        lowestToTheLeft = lowestToTheLeft || sorted[i].x < sorted[0].x;
        lowestToTheRight = lowestToTheRight || sorted[i].x > sorted[0].x;
        if (sorted[i].x < sorted[leftmost].x)
            leftmost = i;
    }
    if (lowestToTheLeft && lowestToTheRight)
        std::swap(sorted[0], sorted[leftmost]);
    const Point pivot = sorted[0];
    struct Keyed {
        float angle;
        float distance;
        Point point;
    };
    std::vector<Keyed> others;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const Point d = sorted[i] - pivot;
        others.push_back({std::atan2(d.y, d.x), std::sqrt(kbSquaredLength(d)), sorted[i]});
    }
    // Angles run from 0 to pi because no point lies below the pivot. Within one angle nearer
    // points come first, so a farther one can displace them in the scan.
    std::stable_sort(others.begin(), others.end(), [](const Keyed& a, const Keyed& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.distance < b.distance);
    });

    // P[0] is a sentinel (the last point in angle order) that closes the scan.
    const std::size_t n = points.size();
    std::vector<Point> p(n + 1);
    p[0] = others.back().point;
    p[1] = pivot;
    for (std::size_t i = 0; i < others.size(); ++i)
        p[i + 2] = others[i].point;
    std::size_t m = 1;
    for (std::size_t i = 2; i <= n; ++i) {
        // p[1] to p[m] is the hull so far. A cross product of 0 or less pops p[m]; the pivot
        // cannot be popped, so point i is skipped instead. For (0, 0), (1, 0), (2, 0) the scan
        // skips (1, 0), stops at i = n and leaves the two ends (2, 0), (0, 0).
        while (kbCross(p[m] - p[m - 1], p[i] - p[m - 1]) <= 0) {
            if (m > 1)
                --m;
            else if (i == n)
                break;
            else
                ++i;
        }
        ++m;
        std::swap(p[m], p[i]);
    }
    // p[m] is now the last point in angle order, already present as the sentinel p[0], so it is
    // cut off.
    p.resize(m);
    polygon.setCorners(std::move(p));
    return true;
}

bool KbFitPolygon::fitToConvexHull(std::span<const Point> points, KbPolygon<float>& polygon,
                                   std::size_t cornerCount) {
    if (!convexHull(points, polygon))
        return false;
    // A reference into the polygon: hull has to be read before setCorners replaces the corners.
    const std::vector<Point>& hull = polygon.corners();
    if (cornerCount == 0 || cornerCount >= hull.size())
        return true;
    std::vector<KbFittedLine> edges;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        // Edge i ends at hull[i] and starts at the corner before it, the same numbering that
        // refineEdges uses.
        const Point previous = hull[i == 0 ? hull.size() - 1 : i - 1];
        edges.push_back({hull[i], unit(hull[i] - previous)});
    }
    std::vector<Point> corners;
    if (!reduceEdges(edges, cornerCount) || !cornersOfLines(edges, corners))
        return false;
    polygon.setCorners(std::move(corners));
    return true;
}

bool KbFitPolygon::refineEdges(std::span<const Point> points, KbPolygon<float>& polygon) {
    const std::vector<Point>& corners = polygon.corners();
    const std::size_t count = corners.size();
    if (count == 0)
        return false;
    std::vector<KbFittedLine> edges;
    edges.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const Point start = corners[k == 0 ? count - 1 : k - 1];
        edges.push_back({start, unit(corners[k] - start)});
    }
    // Directions have squared length near 1 or exactly 0. Two equal corners give 0, and the cross
    // product would then be 0 for each point and draw them all to that edge; the distance to the
    // corner is used instead.
    constexpr float kNoDirection = 1.0f / 8388608.0f;  // 2^-23
    // Per point its nearest edge; each edge's points are then gathered in turn into one
    // list, in their order.
    std::vector<std::size_t> nearest;
    nearest.reserve(points.size());
    for (const Point& p : points) {
        std::size_t best = 0;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (std::size_t k = 0; k < count; ++k) {
            const Point offset = p - edges[k].point;
            const float distance = kbSquaredLength(edges[k].direction) < kNoDirection
                                       ? std::sqrt(kbSquaredLength(offset))
                                       : std::abs(kbCross(edges[k].direction, offset));
            if (distance < bestDistance) {
                best = k;
                bestDistance = distance;
            }
        }
        nearest.push_back(best);
    }
    std::vector<KbFittedLine> lines;
    lines.reserve(count);
    std::vector<Point> edgePoints;
    edgePoints.reserve(points.size());
    for (std::size_t k = 0; k < count; ++k) {
        edgePoints.clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (nearest[i] == k)
                edgePoints.push_back(points[i]);
        // From one point or none kbFitLineToPoints would return a vertical line that says nothing
        // about the edge.
        if (edgePoints.size() < 2)
            return false;
        lines.push_back(kbFitLineToPoints(edgePoints));
    }
    std::vector<Point> refined;
    if (!cornersOfLines(lines, refined))
        return false;
    polygon.setCorners(std::move(refined));
    return true;
}

bool KbFitPolygon::fit(std::span<const Point> points, KbPolygon<float>& polygon, std::size_t cornerCount) {
    return fitToConvexHull(points, polygon, cornerCount) && refineEdges(points, polygon);
}

float KbFitPolygon::fitError(std::span<const Point> points, const KbPolygon<float>& polygon) {
    const std::vector<Point>& corners = polygon.corners();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    if (corners.empty())
        return kInfinity;
    const auto [minX, maxX] = std::minmax_element(corners.begin(), corners.end(),
                                                  [](Point a, Point b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(corners.begin(), corners.end(),
                                                  [](Point a, Point b) { return a.y < b.y; });
    // Dividing by this makes the error independent of scale: 30 points at distance 2 from a 40 by
    // 20 outline give 60 / 60 = 1. The sum is not averaged, so it grows with the number of points.
    const float extent = (maxX->x - minX->x) + (maxY->y - minY->y);
    if (extent == 0)
        return kInfinity;
    float sum = 0;
    for (const Point& p : points) {
        float distance = kInfinity;
        for (std::size_t k = 0; k < corners.size(); ++k)
            distance = std::min(distance, distanceToSegment(p, corners[k == 0 ? corners.size() - 1 : k - 1],
                                                            corners[k]));
        sum += distance;
    }
    return sum / extent;
}
