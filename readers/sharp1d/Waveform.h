#pragma once

#include "base/KbVector.h"

#include <cstddef>
#include <utility>

// An intensity profile: samples along a scanline (unsigned char, 0 darkest),
// or running sums over such profiles (short, int).
template <typename T>
class Waveform : public KbVector<T> {
public:
    using KbVector<T>::KbVector;
    Waveform() = default;
    Waveform(const KbVector<T>& other) : KbVector<T>(other) {}
    Waveform(KbVector<T>&& other) noexcept : KbVector<T>(std::move(other)) {}
};

// The first difference of a profile, offset so that a flat profile gives 127:
// out[i - 1] = (in[i] + 255 - in[i - 1]) / 2. Fewer than two samples give an
// empty output.
void computeWaveformDerivative(const KbVector<unsigned char>& in, Waveform<unsigned char>& out);
