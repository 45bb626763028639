/*
 * Builds a symbol's location from four corners measured at known rows: it checks that they form a
 * convex shape, lengthens the left and right sides to the outer row edges and passes the new
 * corners on. The axis between the midpoints of the top and bottom sides, clipped to the image
 * where possible, becomes the location's top and bottom.
 */
#include "readers/multiline/BcPdf417Location.h"

#include "engine/BcBarcodeLocation.h"
#include "imaging/BcScanlineSegment.h"

#include <cmath>
#include <vector>

namespace {

// The products are formed in 64 bits, since those of large coordinates could overflow an int.
int64_t cross(KbVector2<int> a, KbVector2<int> b, KbVector2<int> c) {
    const int64_t ux = a.x - b.x;
    const int64_t uy = a.y - b.y;
    const int64_t vx = c.x - b.x;
    const int64_t vy = c.y - b.y;
    return ux * vy - uy * vx;
}

// All four turns must have the same sign, so either winding passes. A zero turn counts as
// positive.
bool isConvex(const std::array<KbVector2<int>, 4>& q) {
    const bool positive = cross(q[0], q[1], q[2]) >= 0;
    for (std::size_t i = 1; i < q.size(); ++i)
        if ((cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]) >= 0) != positive)
            return false;
    return true;
}

int roundAway(double value) { return static_cast<int>(std::lround(value)); }

// The side through `top` at row a and `bottom` at row b, stretched to the outer
// edges of the first and last rows.
void extendSide(KbVector2<int>& top, KbVector2<int>& bottom, int32_t a, int32_t b, int32_t rowCount) {
    if (a == b)
        return;
    // The pixels per row along this side. Each corner is taken to lie at the middle of its row,
    // hence the half rows below. With y 100 at row 2, y 160 at row 8 and 12 rows, the step is 10,
    // the top moves up 2.5 rows to 75 and the bottom down 3.5 rows to 195: 12 rows of 10.
    const double stepX = static_cast<double>(bottom.x - top.x) / (b - a);
    const double stepY = static_cast<double>(bottom.y - top.y) / (b - a);
    const double above = a + 0.5;
    const double below = rowCount - b - 0.5;
    top = {roundAway(top.x - above * stepX), roundAway(top.y - above * stepY)};
    bottom = {roundAway(bottom.x + below * stepX), roundAway(bottom.y + below * stepY)};
}

} // namespace

std::shared_ptr<BcBarcodeLocation> pdf417LocationFromRowQuadrilateral(const std::array<KbVector2<int>, 4>& quadrilateral,
                                                                      const KbRectangle<int>& imageRect,
                                                                      int32_t topLeftRow, int32_t bottomLeftRow,
                                                                      int32_t topRightRow, int32_t bottomRightRow,
                                                                      int32_t rowCount) {
    if (!isConvex(quadrilateral))
        return nullptr;
    KbVector2<int> topLeft = quadrilateral[0];
    KbVector2<int> topRight = quadrilateral[1];
    KbVector2<int> bottomRight = quadrilateral[2];
    KbVector2<int> bottomLeft = quadrilateral[3];
    extendSide(topLeft, bottomLeft, topLeftRow, bottomLeftRow, rowCount);
    extendSide(topRight, bottomRight, topRightRow, bottomRightRow, rowCount);

    const BcScanlineSegment axis{{(topLeft.x + topRight.x) / 2, (topLeft.y + topRight.y) / 2},
                                 {(bottomLeft.x + bottomRight.x) / 2, (bottomLeft.y + bottomRight.y) / 2}};
    BcScanlineSegment clipped;
    // An axis that cannot be clipped is used as it is. The corners are not clipped in either case.
    if (!clipSegmentToRect(axis, imageRect, clipped))
        clipped = axis;
    auto location = std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{topLeft, topRight, bottomRight, bottomLeft});
    location->setTopAndBottom(clipped.start, clipped.end);
    return location;
}
