#pragma once

#include "imaging/KbDetectEdgesCanny.h"

#include <cstdint>

// Canny edges of one orientation: 0 keeps vertical edges, 90 horizontal ones,
// another non-negative value both, each only where the gradient lies within
// about 26.6 degrees of the axis; a negative value keeps every edge. Thresholds
// set before the run (or by an earlier run) are used as they are.
class KbDetectOrientedEdgesCanny : public KbDetectEdgesCanny {
public:
    KbDetectOrientedEdgesCanny(const KbIImage* input, KbIImage* output) : KbDetectEdgesCanny(input, output) {
        highRatio = 0.5f;
    }

    int32_t orientation = -1;

protected:
    bool keeps(Direction direction, float ratio) const override;
    bool computesThresholds() const override { return lowThreshold < 0.0f || highThreshold < 0.0f; }
};
