#pragma once

#include "base/KbVector.h"

#include <cstddef>

// Resamples a profile in place to length samples. Shrinking averages each output's window of
// the input with weights that double towards the window's middle (at most 8); growing
// interpolates linearly. The vector owns its new buffer afterwards.
void resampleByteVector(KbVector<unsigned char>& samples, std::size_t length);

// Linear interpolation between neighbouring samples; nothing happens to an empty vector or
// an unchanged length.
void upsampleByteVectorLinear(KbVector<unsigned char>& samples, std::size_t length);
