#pragma once

#include "base/KbPolygon.h"
#include "base/KbVector2.h"

#include <cstddef>
#include <span>

// Fits a polygon of few corners to the outline points of a shape (a finder
// ring, for example). Each operation replaces the polygon's corners on
// success; after a failure the polygon holds what the last successful step
// left (the hull when only the reduction failed).
class KbFitPolygon {
public:
    // Graham scan. The hull starts with its last corner in angle order around
    // the lowest point (smallest y, the first of equal ones), then that point
    // and the further corners; collinear points are dropped. False for fewer
    // than two points or a point that is not finite.
    static bool convexHull(std::span<const KbVector2<float>> points, KbPolygon<float>& polygon);

    // The hull reduced to at most cornerCount corners (0 keeps the whole
    // hull) by repeatedly dropping the edge whose neighbours meet closest to
    // each other; corner k is where edge k starts.
    static bool fitToConvexHull(std::span<const KbVector2<float>> points, KbPolygon<float>& polygon,
                                std::size_t cornerCount);

    // Refits every edge to the points nearest to its line and intersects
    // neighbouring fitted lines. False when an edge attracts fewer than two
    // points or two neighbouring lines are parallel.
    static bool refineEdges(std::span<const KbVector2<float>> points, KbPolygon<float>& polygon);

    // fitToConvexHull, then refineEdges; true only when both succeed.
    static bool fit(std::span<const KbVector2<float>> points, KbPolygon<float>& polygon, std::size_t cornerCount);

    // The sum of the points' distances to the polygon's outline, divided by the
    // polygon's width plus height; +infinity for a polygon without extent.
    static float fitError(std::span<const KbVector2<float>> points, const KbPolygon<float>& polygon);
};
