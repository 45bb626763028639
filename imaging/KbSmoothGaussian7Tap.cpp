/*
 * Smooths a byte sequence with a symmetric seven-tap integer filter, repeating the end samples
 * beyond the borders. The ends go through smoothedAt(), the middle through an unrolled sum with
 * the same weights.
 */
#include "imaging/KbSmoothGaussian7Tap.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

constexpr int kTaps[] = {2, 9, 19, 25, 19, 9, 2};
// Must equal the sum of kTaps, so that a constant input is unchanged: 200 * 85 / 85 = 200.
constexpr int kSum = 85;

unsigned char smoothedAt(const unsigned char* samples, std::ptrdiff_t n, std::ptrdiff_t i) {
    int sum = 0;
    for (std::ptrdiff_t k = 0; k < 7; ++k)
        sum += kTaps[k] * samples[std::clamp<std::ptrdiff_t>(i + k - 3, 0, n - 1)];
    return static_cast<unsigned char>(sum / kSum);
}

}  // namespace

void smoothGaussian7Tap(const KbIVector<unsigned char>& input, KbVector<unsigned char>& output) {
    const auto n = static_cast<std::ptrdiff_t>(input.size());
    if (n == 0)
        return;
    // In place, the samples would be overwritten before the later taps read them.
    std::vector<unsigned char> copy;
    const unsigned char* samples = input.data();
    if (static_cast<const void*>(&input) == static_cast<const void*>(&output)) {
        copy.assign(input.begin(), input.end());
        samples = copy.data();
    }
    // Must precede output.data(), since resizing may move the storage. A longer output keeps its
    // size and its tail.
    if (output.size() < input.size())
        output.resize(input.size());
    unsigned char* smoothed = output.data();
    // Only the three samples at each end need their neighbours repeated.
    const std::ptrdiff_t edge = std::min<std::ptrdiff_t>(3, n);
    for (std::ptrdiff_t i = 0; i < edge; ++i)
        smoothed[i] = smoothedAt(samples, n, i);
    for (std::ptrdiff_t i = 3; i < n - 3; ++i) {
        const unsigned char* s = samples + i - 3;
        const int sum = 2 * (s[0] + s[6]) + 9 * (s[1] + s[5]) + 19 * (s[2] + s[4]) + 25 * s[3];
        smoothed[i] = static_cast<unsigned char>(sum / kSum);
    }
    // Starting no earlier than edge avoids repeats in short inputs: for n = 5 it begins at 3, not
    // 2.
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(edge, n - 3); i < n; ++i)
        smoothed[i] = smoothedAt(samples, n, i);
}
