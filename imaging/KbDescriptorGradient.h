#pragma once

#include "base/KbVector.h"

#include <cstdint>

// One pixel's gradient: the signed direction atan2(vertical, horizontal) in
// (-pi, pi], rows growing downwards, and the magnitude on the 0..255 scale.
struct KbGradient {
    float angle = 0.0f;
    float magnitude = 0.0f;
};

// The gradients of a width x height grid, element (x, y) at x + y * width. Its
// owner keeps one across frames so that the buffer is reused.
class KbDescriptorGradient : public KbVector<KbGradient> {
public:
    uint64_t width = 0;
    uint64_t height = 0;

    const KbGradient& at(uint64_t x, uint64_t y) const { return (*this)[x + y * width]; }
};
