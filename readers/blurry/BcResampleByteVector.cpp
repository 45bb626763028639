#include "readers/blurry/BcResampleByteVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// 1, 2, 4, 8, ... towards the middle of a window of the given width, capped at 8: the
// weights of windows up to 7 samples, and a plateau for the wider windows of large codes.
uint32_t windowWeight(size_t index, size_t width) {
    const size_t steps = std::min<size_t>(std::min(index, width - 1 - index), 3);
    return 1u << steps;
}

// std::lround of a value that is not negative, without the library call: the fraction of a
// float below 2^23 is exact, so halves round up as lround rounds them.
long roundNonNegative(float value) {
    const auto whole = static_cast<long>(value);
    return value - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

// Output i of growing `old` samples by the ratio old / new length (below 1).
unsigned char interpolated(const unsigned char* samples, size_t old, float ratio, size_t i) {
    const float x = static_cast<float>(i) * ratio;
    const auto p = static_cast<size_t>(x);
    if (p + 1 >= old)
        return samples[std::min(p, old - 1)];
    // A blend of two bytes with weights that are not negative.
    const float value = static_cast<float>(samples[p + 1]) * (x - static_cast<float>(p)) +
                        static_cast<float>(samples[p]) * (static_cast<float>(p + 1) - x);
    return static_cast<unsigned char>(std::clamp(roundNonNegative(value), 0L, 255L));
}

// Output i of shrinking `old` samples by the ratio old / new length (above 1).
unsigned char averaged(const unsigned char* samples, size_t old, float ratio, size_t i) {
    float x = static_cast<float>(i) * ratio;
    if (x >= static_cast<float>(old))
        x = static_cast<float>(old - 1);
    const auto first = static_cast<size_t>(x);
    // The window never reaches past the input, whatever the rounding of x + ratio.
    const auto end = std::min(static_cast<size_t>(std::ceil(x + ratio)), old);
    if (end <= first)
        return 0;
    const size_t width = end - first;
    uint32_t sum = 0;
    uint32_t weights = 0;
    for (size_t k = 0; k < width; ++k) {
        const uint32_t weight = windowWeight(k, width);
        sum += weight * samples[first + k];
        weights += weight;
    }
    return static_cast<unsigned char>(sum / weights);
}

void interpolateRange(const unsigned char* samples, size_t old, size_t length, size_t first, size_t end,
                      unsigned char* out) {
    const float ratio = static_cast<float>(old) / static_cast<float>(length);
    for (size_t i = first; i < end; ++i)
        out[i - first] = interpolated(samples, old, ratio, i);
}

}  // namespace

void upsampleByteVectorLinear(KbVector<unsigned char>& samples, size_t length) {
    const size_t old = samples.size();
    if (old == 0 || old == length)
        return;
    KbVector<unsigned char> out(length);
    interpolateRange(samples.data(), old, length, 0, length, out.data());
    samples = std::move(out);
}

void resampleByteRange(const unsigned char* samples, size_t old, size_t length, size_t first, size_t end,
                       unsigned char* out) {
    if (old == 0 || length == 0) {
        std::fill(out, out + (end - first), static_cast<unsigned char>(0));
        return;
    }
    if (old == length) {
        std::copy(samples + first, samples + end, out);
        return;
    }
    const float ratio = static_cast<float>(old) / static_cast<float>(length);
    if (ratio < 1.0f) {
        interpolateRange(samples, old, length, first, end, out);
        return;
    }
    for (size_t i = first; i < end; ++i)
        out[i - first] = averaged(samples, old, ratio, i);
}

void resampleByteVector(KbVector<unsigned char>& samples, size_t length) {
    const size_t old = samples.size();
    if (old != 0 && length != 0 && static_cast<float>(old) / static_cast<float>(length) == 1.0f)
        return;
    KbVector<unsigned char> out(length);
    resampleByteRange(samples.data(), old, length, 0, length, out.data());
    samples = std::move(out);
}
