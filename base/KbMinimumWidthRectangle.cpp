/*
 * Tries each edge of the convex hull as a side of the rectangle: the corner farthest from the
 * edge's line gives the width, and the smallest width wins. A second pass over the corners
 * measures their extent along and across the winning edge and turns it into four corners.
 */
#include "base/KbMinimumWidthRectangle.h"

#include "base/KbFitPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

std::optional<KbQuadrilateral<float>> kbMinimumWidthRectangle(std::span<const KbVector2<float>> points) {
    using Point = KbVector2<float>;
    KbPolygon<float> hull;
    if (!KbFitPolygon::fitToConvexHull(points, hull, 0) || hull.size() == 0)
        return std::nullopt;
    const std::vector<Point>& corners = hull.corners();

    // The hull turns counter-clockwise in a y-up frame, so every corner lies
    // on the positive cross side of each edge.
    std::size_t best = 0;
    Point bestDirection;
    float bestWidth = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Point e = corners[(i + 1) % corners.size()] - corners[i];
        const float length = std::sqrt(kbSquaredLength(e));
        if (length > 0)
            e = e * (1 / length);
        float width = 0;
        for (const Point& p : corners)
            width = std::max(width, kbCross(e, p - corners[i]));
        // The test for i == 0 lets the first edge win whatever its width, so bestDirection is set;
        // on a tie the earlier edge stays.
        if (i == 0 || width < bestWidth) {
            best = i;
            bestDirection = e;
            bestWidth = width;
        }
    }

    const Point origin = corners[best];
    const Point e = bestDirection;
    // e after a quarter turn, so that moving along n by some amount raises the cross product with
    // e by that amount.
    const Point n{-e.y, e.x};
    float minAlong = std::numeric_limits<float>::infinity(), maxAlong = -minAlong;
    float minAcross = minAlong, maxAcross = -minAlong;
    for (const Point& p : corners) {
        const float along = kbDot(e, p - origin), across = kbCross(e, p - origin);
        minAlong = std::min(minAlong, along);
        maxAlong = std::max(maxAlong, along);
        minAcross = std::min(minAcross, across);
        maxAcross = std::max(maxAcross, across);
    }
    // For a hull (0, 0), (4, 0), (4, 2), (0, 2) the first edge wins with width 2, and the corners
    // come out as (4, 2), (4, 0), (0, 0), (0, 2).
    const auto at = [&](float along, float across) { return origin + e * along + n * across; };
    return KbQuadrilateral<float>(at(maxAlong, maxAcross), at(maxAlong, minAcross), at(minAlong, minAcross),
                                  at(minAlong, maxAcross));
}
