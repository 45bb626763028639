#pragma once

#include "imaging/KbIDetectEdges.h"

// Edges where the Sobel magnitude (divided by 8, so at most 255 on 8-bit input)
// exceeds a threshold: the given one, or, when negative, sqrt(scale * mean
// squared magnitude), twice the RMS magnitude with the default scale of 4. thin
// keeps only pixels not exceeded along both a row and a column neighbour.
// Border pixels see their clamped neighbours.
class KbDetectEdgesSobel : public KbIDetectEdges {
public:
    KbDetectEdgesSobel(const KbIImage* input, KbIImage* output) : KbIDetectEdges(input, output) {}

    // False, with the output untouched, for images of different sizes or an
    // output that is not plain 8-bit gray.
    bool run() override;

    float threshold = -1.0f;
    float scale = 4.0f;
    bool thin = false;
};
