/*
 * Finds nested borders by alternating two moves: step right to the last pixel of a colour run,
 * then have the base class trace the border from there. The walk position and the first start
 * persist between calls, so traceNextEdge needs a successful traceFirstEdge before it.
 */
#include "readers/twod/PatternEdgeTracer.h"

#include "readers/twod/BitMatrix.h"

#include <algorithm>
#include <cstdlib>

PatternEdgeTracer::PatternEdgeTracer(const zxing::BitMatrix& image) : BinaryEdgeTracer(image, false) {}

bool PatternEdgeTracer::isInside(Point p) const {
    return p.x >= 0 && p.y >= 0 && p.x < image.getWidth() && p.y < image.getHeight();
}

// True ends the trace, either because it closed or because it strayed too far. The distance is the
// larger of the x and y offsets, so the limit is a square around the first start.
bool PatternEdgeTracer::isDone(Point start, Point current) {
    if (current == start)
        return true;
    const int farthest = std::max(std::abs(current.x - reference_.x), std::abs(current.y - reference_.y));
    return uint64_t(farthest) > maxDistance_;
}

KbVector2<float> PatternEdgeTracer::edgePoint(Point inside, Point) { return {float(inside.x), float(inside.y)}; }

bool PatternEdgeTracer::walkToRunEnd() {
    for (;;) {
        const Point next = current_ + step_;
        if (!isInside(next))
            return false;
        if (image.get(next.x, next.y) != colour)
            return true;
        current_ = next;
    }
}

bool PatternEdgeTracer::traceFirstEdge(KbVector2<int> start, uint64_t maxDistance) {
    reference_ = start;
    maxDistance_ = maxDistance;
    if (!isInside(start))
        return false;
    colour = image.get(start.x, start.y);
    current_ = start;
    if (!walkToRunEnd())
        return false;
    // Cleared only after the walk succeeds, so a failed walk leaves the earlier points in place.
    points.clear();
    return traceBorder(current_, points);
}

bool PatternEdgeTracer::traceNextEdge(uint64_t maxDistance) {
    // The pixel after the last run's end has the other colour: the walk
    // stopped there.
    colour = !colour;
    maxDistance_ = maxDistance;
    // If black ends at x = 13 and white spans 14 to 16, this steps to 14 and the walk stops at 16.
    current_ = current_ + step_;
    if (!walkToRunEnd())
        return false;
    points.clear();
    return traceBorder(current_, points);
}
