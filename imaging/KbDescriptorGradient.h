#pragma once

#include "base/KbVector.h"

#include <cstdint>

// One pixel's gradient: the signed direction atan2(vertical, horizontal) in
// (-pi, pi], rows growing downwards, and the magnitude on the 0..255 scale.
// KbGradient{} is the zero gradient. Without member initialisers a grid's buffer is
// not zero-filled when it grows: the grid is remade whenever the frame size changes,
// and every element is written before it is read.
struct KbGradient {
    float angle;
    float magnitude;
};

// The gradients of a width x height grid, element (x, y) at x + y * width. Its
// owner keeps one across frames so that the buffer is reused.
class KbDescriptorGradient : public KbVector<KbGradient> {
public:
    uint64_t width = 0;
    uint64_t height = 0;

    const KbGradient& at(uint64_t x, uint64_t y) const { return (*this)[x + y * width]; }
};
