#pragma once

#include "base/KbVector2.h"

#include <span>

// An axis-aligned box that pattern checks grow ring by ring: each traced
// contour must surround the box of the contour inside it.
struct BcPointBox {
    static BcPointBox fromPoint(KbVector2<float> p) { return {p.x, p.x, p.y, p.y}; }

    // Becomes the points' bounding box; true when that box reaches beyond
    // the old one on all four sides by more than -margin. An empty list
    // leaves the box and fails.
    bool fitToPoints(std::span<const KbVector2<float>> points, float margin);

    float minX = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
};
