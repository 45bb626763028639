#pragma once

#include "base/KbVector2.h"

#include <optional>
#include <vector>

namespace zxing {
class BitMatrix;
}

namespace zxing::common::detector {

// Walks the 4-connected border of the black or white area that holds a start
// pixel and records a point between every inside pixel and each outside
// neighbour it passes. Derived tracers decide where a walk ends and where an
// edge point lies.
class BinaryEdgeTracer {
public:
    using Point = KbVector2<int>;

    // The image must outlive the tracer.
    BinaryEdgeTracer(const BitMatrix& image, bool turn);

    // The neighbour `step` pixels away in direction dir (0: +x, 1: -y, 2: -x,
    // 3: +y; dir is taken modulo 4), if it lies inside the image.
    std::optional<Point> neighbour(Point point, int dir, int step) const;
    // The first direction with a pixel of the other colour next to point, or
    // failing that two pixels away, in which case point moves one step there.
    bool findStartDirection(Point& point, int& dir) const;
    // Appends the border's edge points to out; false when the start lies
    // outside the image or has no pixel of the other colour within two steps.
    bool traceBorder(Point start, std::vector<KbVector2<float>>& out);
    std::optional<std::vector<KbVector2<float>>> traceFrom(Point start);
    // One move of the walk: onto a neighbour of the colour, or else an edge
    // point towards a neighbour of the other colour.
    bool tryStep(Point& point, int dir, bool colour, std::vector<KbVector2<float>>& out);

    const BitMatrix& image;
    int maxSteps = -1;  // -1: no limit
    bool turn = false;  // true follows the border in the opposite sense

protected:
    virtual bool isDone(Point start, Point current);
    virtual KbVector2<float> edgePoint(Point inside, Point outside);

private:
    bool colourAt(Point p) const;
};

}  // namespace zxing::common::detector
