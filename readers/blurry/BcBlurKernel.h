#pragma once

#include "base/KbVector.h"

#include <cstdint>

// A blur kernel of the device settings, defined for 5 pixels per module, together with
// its copy resampled to another module width and normalised to taps summing to 2^19.
struct BcBlurKernel {
    static constexpr int32_t tapSum = 1 << 19;

    BcBlurKernel() = default;
    BcBlurKernel(const KbVector<int>& kernel, int32_t moduleWidth);

    KbVector<int> scaled;
    KbVector<int> unscaled;
    int32_t moduleWidth = 1;
};

// Resamples the vector in place to count entries by linear interpolation.
void resampleLinear(KbVector<int>& vector, size_t count);
