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

}  // namespace

void upsampleByteVectorLinear(KbVector<unsigned char>& samples, size_t length) {
    const size_t old = samples.size();
    if (old == 0 || old == length)
        return;
    const float ratio = static_cast<float>(old) / static_cast<float>(length);
    KbVector<unsigned char> out(length);
    for (size_t i = 0; i < length; ++i) {
        const float x = static_cast<float>(i) * ratio;
        const auto p = static_cast<size_t>(std::floor(x));
        if (p + 1 < old) {
            const float value = static_cast<float>(samples[p + 1]) * (x - static_cast<float>(p)) +
                                static_cast<float>(samples[p]) * (static_cast<float>(p + 1) - x);
            out[i] = static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
        } else {
            out[i] = samples[std::min(p, old - 1)];
        }
    }
    samples = std::move(out);
}

void resampleByteVector(KbVector<unsigned char>& samples, size_t length) {
    const size_t old = samples.size();
    if (old == 0 || length == 0) {
        samples.resize(length);
        std::fill_n(samples.data(), length, static_cast<unsigned char>(0));
        return;
    }
    const float ratio = static_cast<float>(old) / static_cast<float>(length);
    if (ratio == 1.0f)
        return;
    if (ratio < 1.0f) {
        upsampleByteVectorLinear(samples, length);
        return;
    }
    KbVector<unsigned char> out(length);
    for (size_t i = 0; i < length; ++i) {
        float x = static_cast<float>(i) * ratio;
        if (x >= static_cast<float>(old))
            x = static_cast<float>(old - 1);
        const auto first = static_cast<size_t>(std::floor(x));
        // The window never reaches past the input, whatever the rounding of x + ratio.
        const auto end = std::min(static_cast<size_t>(std::ceil(x + ratio)), old);
        if (end <= first) {
            out[i] = 0;
            continue;
        }
        const size_t width = end - first;
        uint32_t sum = 0;
        uint32_t weights = 0;
        for (size_t k = 0; k < width; ++k) {
            const uint32_t weight = windowWeight(k, width);
            sum += weight * samples[first + k];
            weights += weight;
        }
        out[i] = static_cast<unsigned char>(sum / weights);
    }
    samples = std::move(out);
}
