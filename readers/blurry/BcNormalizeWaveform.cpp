/*
 * Rescales a window in three passes over it, for the mean, the deviation and the clamped output.
 */
#include "readers/blurry/BcNormalizeWaveform.h"

#include <algorithm>
#include <cmath>

void normalizeWaveformWindow(const unsigned char* samples, size_t count, KbVector<unsigned char>& out) {
    out.resize(count);
    if (count == 0)
        return;
    float sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += samples[i];
    const float mean = sum / static_cast<float>(count);
    float squares = 0;
    for (size_t i = 0; i < count; ++i)
        squares += (samples[i] - mean) * (samples[i] - mean);
    const float deviation = count > 1 ? std::sqrt(squares / static_cast<float>(count - 1)) : 0.0f;
    // A zero scale avoids dividing by zero and leaves 127. Samples 10 and 20 have deviation 7.07
    // and become 94 and 160.
    const float scale = deviation == 0 ? 0.0f : 1.0f / deviation;
    for (size_t i = 0; i < count; ++i) {
        const long level = std::lround((samples[i] - mean) * scale * 47 + 127);
        out[i] = static_cast<unsigned char>(std::clamp(level, 0L, 255L));
    }
}
