#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/ResultPoint.h"

#include <optional>
#include <vector>

namespace zxing {

// Finds the region a symbol occupies when nothing else is known: grows a window
// until every border runs through white, trims it at white gaps, and returns the
// outermost black point near each corner. The matrix must outlive the detector.
class WhiteRectangleDetector : public Counted {
public:
    static constexpr int defaultInitSize = 10;

    // A window of the default size around the image centre.
    explicit WhiteRectangleDetector(const BitMatrix& image);
    // A window of initSize around (x, y).
    WhiteRectangleDetector(const BitMatrix& image, int initSize, int x, int y);

    // Whether the initial window lies inside the image; test before detect.
    bool isValid() const;
    // The corners [top-left, bottom-left, top-right, bottom-right]; nothing when no
    // rectangle is found. Leaves the evenly grown window as the next initial window.
    std::optional<std::vector<Ref<ResultPoint>>> detect();

    // The first set pixel on the digital line from a to b; null when none.
    Ref<ResultPoint> getBlackPointOnSegment(float aX, float aY, float bX, float bY) const;
    // [t, z, x, y] as new points.
    static std::vector<Ref<ResultPoint>> centerEdges(const Ref<ResultPoint>& y, const Ref<ResultPoint>& z,
                                                     const Ref<ResultPoint>& x, const Ref<ResultPoint>& t);
    // Whether the row (horizontal) or column `fixed` over a..b holds enough set pixels
    // to count as black.
    bool containsBlackPoint(int a, int b, int fixed, bool horizontal) const;

private:
    const BitMatrix& image_;
    int width_;
    int height_;
    int leftInit_;
    int rightInit_;
    int downInit_;
    int upInit_;
};

} // namespace zxing
