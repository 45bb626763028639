/*
 * Extends a polygon to the outline of the code it touches. Each polygon edge is scanned for colour
 * changes, and from each change a wall-following walk runs along the border, pixel by pixel, until
 * it returns to its start or enters the polygon. Sides shared with a pixel of the other colour are
 * recorded as points in one ordered set, shared by all walks, so duplicates vanish.
 */
#include "readers/twod/datamatrix/CodeBorderTracer.h"

#include "readers/twod/PixelLine.h"

namespace zxing::datamatrix {
namespace {

constexpr KbVector2<int> directionSteps[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

bool byXThenY(const KbVector2<float>& a, const KbVector2<float>& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

KbVector2<int> neighbour(KbVector2<int> p, int direction) {
    const KbVector2<int> d = directionSteps[((direction % 4) + 4) % 4];
    return {p.x + d.x, p.y + d.y};
}

} // namespace

std::vector<CodeBorderTracer::Point> CodeBorderTracer::trace() const {
    PointSet points(byXThenY);
    const std::vector<Point>& vertices = polygon_.corners();
    if (vertices.empty())
        return {};
    // Starting from the last vertex makes the first edge the one that closes the polygon.
    Point previous = vertices.back();
    for (const Point& vertex : vertices) {
        const PixelLine line(image_, previous, vertex);
        points.insert(vertex);
        if (line.stepEnter() < line.stepLeave() - 1)
            for (int i = 0; i < line.stepCount(); ++i)
                if (line.isBlackAtClamped(i) != line.isBlackAtClamped(i + 1))
                    traceFrom({line.getXAt(i), line.getYAt(i)}, points);
        previous = vertex;
    }
    return {points.begin(), points.end()};
}

bool CodeBorderTracer::traceFrom(KbVector2<int> start, PointSet& points) const {
    if (!inImage(start))
        return false;
    const bool colour = image_.get(start.x, start.y);
    int startDirection = -1;
    for (int d = 0; d < 4 && startDirection < 0; ++d) {
        const KbVector2<int> n = neighbour(start, d);
        if (inImage(n) && image_.get(n.x, n.y) != colour)
            startDirection = d;
    }
    if (startDirection < 0)
        return false;
    // The other colour lies at startDirection, so heading one direction further keeps it on the
    // walk's right hand.
    int direction = startDirection + 1;
    KbVector2<int> current = start;
    // A border can be no longer than the image's pixel count; the bound guards
    // against a walk that never meets its stop test.
    const long long limit = 4LL * image_.getWidth() * image_.getHeight() + 4;
    // Each round tries right, straight on, left and back, in that order, which hugs the border;
    // the empty branch keeps the heading. A pixel with no neighbour of its colour fails all four,
    // stays at the start and so ends the walk at once.
    for (long long steps = 1; steps <= limit; ++steps) {
        if (step(current, direction - 1, colour, points))
            direction -= 1;
        else if (step(current, direction, colour, points)) {
        } else if (step(current, direction + 1, colour, points))
            direction += 1;
        else if (step(current, direction + 2, colour, points))
            direction += 2;
        direction = ((direction % 4) + 4) % 4;
        if (isTraceFinished(start, current))
            return true;
    }
    return true;
}

bool CodeBorderTracer::step(KbVector2<int>& current, int direction, bool colour, PointSet& points) const {
    const KbVector2<int> next = neighbour(current, direction);
    // The image's edge stops the walk like a wall but leaves no point.
    if (!inImage(next))
        return false;
    if (image_.get(next.x, next.y) == colour) {
        current = next;
        return true;
    }
    points.insert(edgePoint(current, next));
    return false;
}

// Gives one end of the side the two pixels share, with pixel centres at whole coordinates. For
// pixel (3, 5) the neighbours right, up, left and down give (3.5, 4.5), (2.5, 4.5), (2.5, 5.5) and
// (3.5, 5.5), its four corners.
CodeBorderTracer::Point CodeBorderTracer::edgePoint(KbVector2<int> inside, KbVector2<int> outside) {
    const float mx = float(inside.x + outside.x) / 2;
    const float my = float(inside.y + outside.y) / 2;
    if (outside.x > inside.x)
        return {mx, my - 0.5f};
    if (outside.y < inside.y)
        return {mx - 0.5f, my};
    if (outside.x < inside.x)
        return {mx, my + 0.5f};
    if (outside.y > inside.y)
        return {mx + 0.5f, my};
    return {float(inside.x), float(inside.y)};
}

bool CodeBorderTracer::isTraceFinished(KbVector2<int> start, KbVector2<int> current) const {
    if (current == start)
        return true;
    const Point p{float(current.x), float(current.y)};
    const std::vector<Point>& vertices = polygon_.corners();
    bool inside = false;
    for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
        if (vertices[i] == p)
            return true;
        const Point& a = vertices[i];
        const Point& b = vertices[j];
        // Even-odd test: each edge crossed to the right of the point flips the result. Level edges
        // fail the first condition, which also keeps the division from having a zero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace zxing::datamatrix
