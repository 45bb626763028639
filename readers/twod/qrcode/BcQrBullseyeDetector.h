#pragma once

#include "readers/twod/BitMatrix.h"

#include <optional>
#include <vector>

// Measures a finder pattern's two outer borders from its centre: the outer
// border of the white ring and that of the black ring, each fitted with a
// quadrilateral, the second rotated to start at the corner nearest the
// first one's first corner.
class BcQrBullseyeDetector {
public:
    using Ring = std::vector<KbVector2<float>>;

    BcQrBullseyeDetector(const zxing::BitMatrix& image, KbVector2<float> centre);

    bool detect();
    // Four corners when a quadrilateral fits the contour within 2.0.
    std::optional<Ring> fitRing(const std::vector<KbVector2<float>>& contour) const;
    // The border reached just before the n-th colour change on the centre's
    // row to the right, fitted.
    std::optional<Ring> traceRingFromRay(int n, KbVector2<float> start) const;
    static void alignCornerOrder(KbVector2<float> reference, Ring& corners);

    const zxing::BitMatrix& image;
    KbVector2<float> centre;
    Ring innerCorners;  // white ring's outer border, 2.5 modules from the centre
    Ring outerCorners;  // black ring's outer border, 3.5 modules from the centre
};
