#pragma once

#include "base/KbVector.h"

#include <cstddef>

// Resamples a profile in place to length samples. Shrinking averages each output's window of
// the input with weights that double towards the window's middle (at most 8); growing
// interpolates linearly. The vector owns its new buffer afterwards.
void resampleByteVector(KbVector<unsigned char>& samples, std::size_t length);

// The output samples [first, end) of resampling `old` samples to length (first <= end <=
// length), as resampleByteVector gives them, without working out the others.
void resampleByteRange(const unsigned char* samples, std::size_t old, std::size_t length, std::size_t first,
                       std::size_t end, unsigned char* out);

// Linear interpolation between neighbouring samples; nothing happens to an empty vector or
// an unchanged length.
void upsampleByteVectorLinear(KbVector<unsigned char>& samples, std::size_t length);
