#pragma once

#include "imaging/KbIDetectEdges.h"

// Canny edges: derivatives of a Gaussian of sigma sqrt(2) (16 taps), magnitudes
// scaled to [0, 1], thin ridges kept by non-maximum suppression along the
// gradient, and hysteresis from pixels above the high threshold through
// 8-connected pixels above the low one. The high threshold is the first of 64
// levels below which more than highRatio of all pixels lie; the low one is
// lowRatio of it. The outermost rows and columns are never edges.
class KbDetectEdgesCanny : public KbIDetectEdges {
public:
    KbDetectEdgesCanny(const KbIImage* input, KbIImage* output) : KbIDetectEdges(input, output) {}

    // False, with the output untouched, for images of different sizes, an output
    // that is not plain 8-bit gray, or an input that cannot be read as gray.
    bool run() override;

    // Set by every run (-1 before the first); the oriented detector keeps them.
    float lowThreshold = -1.0f;
    float highThreshold = -1.0f;
    float highRatio = 0.7f;
    float lowRatio = 0.4f;

protected:
    // Which way the gradient at a pixel points, in the order the cases are tried:
    // nearer the horizontal (vertical edges) for 1 and 4, nearer the vertical for
    // 2 and 3; 1 and 2 for gradients of opposite sign, 3 and 4 for equal signs.
    enum class Direction { None, Case1, Case2, Case3, Case4 };

    // Whether a local maximum of this direction and ratio (smaller over larger
    // gradient component) is kept.
    virtual bool keeps(Direction direction, float ratio) const;
    // Whether the run works out the thresholds (or uses those already set).
    virtual bool computesThresholds() const { return true; }
};
