#pragma once

#include "base/KbVector.h"

// Smooths a byte profile with the 7-tap kernel (2, 9, 19, 25, 19, 9, 2) / 85,
// truncating, the end samples repeated beyond the ends. `output` is grown to the
// input's length when it is shorter; an empty input writes nothing.
void smoothGaussian7Tap(const KbVector<unsigned char>& input, KbVector<unsigned char>& output);
