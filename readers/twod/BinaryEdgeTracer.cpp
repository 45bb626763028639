/*
 * Follows the outline of a one-coloured area pixel by pixel and collects a point at each crossing
 * to the other colour. traceFrom starts an empty list; traceBorder takes a start pixel and heading
 * from findStartDirection, then calls tryStep in turning order until isDone or maxSteps ends the
 * walk. A tryStep that fails on a pixel of the other colour is what adds a point, so the order of
 * the tries is also the order of the points.
 */
#include "readers/twod/BinaryEdgeTracer.h"

#include "readers/twod/BitMatrix.h"

namespace zxing::common::detector {

BinaryEdgeTracer::BinaryEdgeTracer(const BitMatrix& image, bool turn) : image(image), turn(turn) {}

bool BinaryEdgeTracer::colourAt(Point p) const { return image.get(p.x, p.y); }

std::optional<BinaryEdgeTracer::Point> BinaryEdgeTracer::neighbour(Point point, int dir, int step) const {
    // Adding 4 first admits directions down to -4, which the walk's sums such as dir + f can
    // produce: -1 becomes 3.
    switch ((dir + 4) % 4) {
    case 0:
        if (point.x + step < image.getWidth())
            return Point{point.x + step, point.y};
        break;
    case 1:
        if (point.y >= step)
            return Point{point.x, point.y - step};
        break;
    case 2:
        if (point.x >= step)
            return Point{point.x - step, point.y};
        break;
    case 3:
        if (point.y + step < image.getHeight())
            return Point{point.x, point.y + step};
        break;
    default:  // a direction below -4 leaves a negative remainder
        break;
    }
    return std::nullopt;
}

bool BinaryEdgeTracer::findStartDirection(Point& point, int& dir) const {
    const bool colour = colourAt(point);
    for (int step = 1; step <= 2; ++step) {
        for (int d = 0; d < 4; ++d) {
            const auto next = neighbour(point, d, step);
            if (!next || colourAt(*next) == colour)
                continue;
            dir = d;
            // Distance 1 was searched in full before, so the pixel in between has the start's
            // colour, and from it the other colour is directly adjacent.
            if (step == 2)
                point = *neighbour(point, d, 1);
            return true;
        }
    }
    return false;
}

bool BinaryEdgeTracer::tryStep(Point& point, int dir, bool colour, std::vector<KbVector2<float>>& out) {
    const auto next = neighbour(point, dir, 1);
    if (!next)
        return false;
    if (colourAt(*next) == colour) {
        point = *next;
        return true;
    }
    out.push_back(edgePoint(point, *next));
    return false;
}

bool BinaryEdgeTracer::traceBorder(Point start, std::vector<KbVector2<float>>& out) {
    if (start.x < 0 || start.x >= image.getWidth() || start.y < 0 || start.y >= image.getHeight())
        return false;
    int startDir = 0;
    if (!findStartDirection(start, startDir))
        return false;
    // The outside pixel lies in startDir and the first heading is a quarter turn from it. With
    // startDir 0 and f 1 the walk faces 1, and its first try, dir - f, is 0 again, which records
    // that edge.
    const int f = turn ? -1 : 1;
    // Truncating remainders, as the walk's turning rule expects: -1 can occur.
    int dir = (startDir + f) % 4;
    const bool colour = colourAt(start);
    Point current = start;
    // A walk visits each (pixel, direction) state at most once before it
    // closes; more steps than states means it can never close.
    const long long stateCount = 4LL * image.getWidth() * image.getHeight() + 4;
    for (long long step = 1;; ++step) {
        if (step > stateCount)
            return false;
        // Prefer turning towards the outside, then straight on, then away,
        // then back: that keeps the outside on one hand.
        if (tryStep(current, dir - f, colour, out))
            dir = (dir - f + 4) % 4;
        else if (tryStep(current, dir, colour, out))
            ;
        else if (tryStep(current, dir + f, colour, out))
            dir = (dir + f) % 4;
        else if (tryStep(current, dir + 2, colour, out))
            dir = (dir + 2) % 4;
        // A lone pixel fails all four tries and stays put, so it finishes here after one step.
        if (isDone(start, current))
            return true;
        // Reaching the limit counts as success, with the outline left open.
        if (maxSteps >= 0 && step >= maxSteps)
            return true;
    }
}

std::optional<std::vector<KbVector2<float>>> BinaryEdgeTracer::traceFrom(Point start) {
    std::vector<KbVector2<float>> points;
    if (!traceBorder(start, points))
        return std::nullopt;
    return points;
}

bool BinaryEdgeTracer::isDone(Point start, Point current) { return current == start; }

// Halfway between the two pixels: inside (3, 5) and outside (4, 5) give (3.5, 5).
KbVector2<float> BinaryEdgeTracer::edgePoint(Point inside, Point outside) {
    return {(inside.x + outside.x) * 0.5f, (inside.y + outside.y) * 0.5f};
}

}  // namespace zxing::common::detector
