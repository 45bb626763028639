#pragma once

#include "base/KbPolygon.h"
#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"

#include <set>
#include <vector>

namespace zxing::datamatrix {

// Grows a region polygon to the outline of the code inside it: wherever an edge of
// the polygon crosses a colour change, the black/white border is followed outside
// the polygon, collecting the pixel-edge points on the way.
class CodeBorderTracer {
public:
    using Point = KbVector2<float>;
    using PointSet = std::set<Point, bool (*)(const Point&, const Point&)>;

    CodeBorderTracer(const BitMatrix& image, KbPolygon<float> polygon)
        : image_(image), polygon_(std::move(polygon)) {}

    // The polygon's vertices and every traced border point, ordered by x then y.
    std::vector<Point> trace() const;

    // Directions: 0 = +x, 1 = -y, 2 = -x, 3 = +y.
    bool traceFrom(KbVector2<int> start, PointSet& points) const;

    static Point edgePoint(KbVector2<int> inside, KbVector2<int> outside);
    bool isTraceFinished(KbVector2<int> start, KbVector2<int> current) const;

private:
    bool inImage(KbVector2<int> p) const {
        return p.x >= 0 && p.y >= 0 && p.x < image_.getWidth() && p.y < image_.getHeight();
    }
    bool step(KbVector2<int>& current, int direction, bool colour, PointSet& points) const;

    const BitMatrix& image_;
    KbPolygon<float> polygon_;
};

} // namespace zxing::datamatrix
