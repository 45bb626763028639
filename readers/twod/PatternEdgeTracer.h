#pragma once

#include "readers/twod/BinaryEdgeTracer.h"

#include <cstdint>
#include <vector>

// Traces the concentric borders of a pattern (a finder or alignment pattern,
// a bulls-eye): from a start pixel it walks along a fixed direction (+x) to
// each colour change and traces the border of the region it leaves. A trace
// gives up once it strays farther than a limit from the first start.
class PatternEdgeTracer : private zxing::common::detector::BinaryEdgeTracer {
public:
    explicit PatternEdgeTracer(const zxing::BitMatrix& image);

    // The border of the region holding start; false when the walk leaves the
    // image before the colour changes or the trace cannot start.
    bool traceFirstEdge(KbVector2<int> start, uint64_t maxDistance);
    // The border of the next region outward along the walk.
    bool traceNextEdge(uint64_t maxDistance);

    bool colour = false;                 // colour of the region traced last (true: black)
    std::vector<KbVector2<float>> points;  // its border pixels

private:
    bool isDone(Point start, Point current) override;
    KbVector2<float> edgePoint(Point inside, Point outside) override;
    bool isInside(Point p) const;
    // Moves current to the last pixel of its colour run along the walk.
    bool walkToRunEnd();

    uint64_t maxDistance_ = 0;
    Point reference_;
    Point current_;
    Point step_{1, 0};
};
