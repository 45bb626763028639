/*
 * Refits a box to a contour's points and tells whether it got round the previous box.
 */
#include "readers/twod/qrcode/BcPointBox.h"

#include <algorithm>
#include <limits>

bool BcPointBox::fitToPoints(std::span<const KbVector2<float>> points, float margin) {
    if (points.empty())
        return false;
    constexpr float largest = std::numeric_limits<float>::max();
    BcPointBox box{largest, 0, largest, 0};
    for (const auto& p : points) {
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    // Must run before the members are overwritten. With margin 1 and an old maxX of 10, a new maxX
    // of 9.5 passes and 9 fails; the new box is stored either way.
    const bool surrounds = box.maxX > maxX - margin && box.minX < minX + margin && box.maxY > maxY - margin &&
                           box.minY < minY + margin;
    *this = box;
    return surrounds;
}
