#pragma once

#include "base/KbIVector.h"
#include "base/KbVector.h"

// Smooths a byte profile with the 7 taps 2 9 19 25 19 9 2 (sum 85), the end
// samples repeated beyond either end, truncating. The output grows to the
// input's length when shorter, and may be the input itself.
void smoothGaussian7Tap(const KbIVector<unsigned char>& input, KbVector<unsigned char>& output);
