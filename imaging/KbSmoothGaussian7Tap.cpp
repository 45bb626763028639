#include "imaging/KbSmoothGaussian7Tap.h"

#include <algorithm>
#include <cstdint>
#include <vector>

void smoothGaussian7Tap(const KbIVector<unsigned char>& input, KbVector<unsigned char>& output) {
    constexpr int kTaps[] = {2, 9, 19, 25, 19, 9, 2};
    constexpr int kSum = 85;
    const std::vector<unsigned char> samples(input.begin(), input.end());
    const auto n = static_cast<int64_t>(samples.size());
    if (output.size() < samples.size())
        output.resize(samples.size());
    for (int64_t i = 0; i < n; ++i) {
        int sum = 0;
        for (int k = 0; k < 7; ++k)
            sum += kTaps[k] * samples[size_t(std::clamp<int64_t>(i + k - 3, 0, n - 1))];
        output[size_t(i)] = static_cast<unsigned char>(sum / kSum);
    }
}
