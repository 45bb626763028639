#include "imaging/KbSmoothGaussian7Tap.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void smoothGaussian7Tap(const KbIVector<unsigned char>& input, KbVector<unsigned char>& output) {
    constexpr int kTaps[] = {2, 9, 19, 25, 19, 9, 2};
    constexpr int kSum = 85;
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
    if (output.size() < input.size())
        output.resize(input.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        int sum = 0;
        for (std::ptrdiff_t k = 0; k < 7; ++k)
            sum += kTaps[k] * samples[std::clamp<std::ptrdiff_t>(i + k - 3, 0, n - 1)];
        output[static_cast<std::size_t>(i)] = static_cast<unsigned char>(sum / kSum);
    }
}
