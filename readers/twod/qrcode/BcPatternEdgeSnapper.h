#pragma once

#include "base/KbVector2.h"

#include <utility>

namespace zxing {
class BitMatrix;
}

// Slides a predicted corner of a finder or alignment ring onto the ring's
// real edges: along each side in turn, to where a cross segment as long as
// the other side turns at least half of the wanted colour.
struct BcPatternEdgeSnapper {
    explicit BcPatternEdgeSnapper(const zxing::BitMatrix* image) : image(image) {}

    // Leaves the point alone unless both module sizes are positive and
    // finite and both sides have a finite, non-zero length.
    void snapPoint(KbVector2<float>& point, bool colour, KbVector2<float> sideB, KbVector2<float> sideC) const;
    void slideToColourEdge(KbVector2<float>& point, bool colour, KbVector2<float> unitDirection,
                           KbVector2<float> crossVector, float moduleSize) const;
    // Steps of the pixel line from..to and the share of them of the colour
    // (coordinates rounded down); 0 for a line without steps.
    std::pair<int, float> colourFraction(KbVector2<float> from, KbVector2<float> to, bool colour) const;
    bool isInside(KbVector2<float> point) const;

    const zxing::BitMatrix* image;
    float moduleSizeA = -1;  // along the second side
    float moduleSizeB = -1;  // along the first side
};
