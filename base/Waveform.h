#pragma once

#include "base/KbVector.h"

#include <utility>

// An intensity profile: samples along a scanline or an encoded symbol row
// (unsigned char, 0 darkest), or running sums over such profiles (short, int).
template <typename T>
class Waveform : public KbVector<T> {
public:
    using KbVector<T>::KbVector;
    Waveform() = default;
    Waveform(const KbVector<T>& other) : KbVector<T>(other) {}
    Waveform(KbVector<T>&& other) noexcept : KbVector<T>(std::move(other)) {}
};
