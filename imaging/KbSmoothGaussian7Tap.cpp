#include "imaging/KbSmoothGaussian7Tap.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::array<unsigned, 7> kKernel{2, 9, 19, 25, 19, 9, 2};
constexpr unsigned kKernelSum = 85;

} // namespace

void smoothGaussian7Tap(const KbVector<unsigned char>& input, KbVector<unsigned char>& output) {
    const std::size_t n = input.size();
    if (n == 0)
        return;
    if (output.size() < n)
        output.resize(n);
    const auto at = [&input, n](std::ptrdiff_t i) {
        return unsigned{input[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))]};
    };
    for (std::size_t i = 0; i < n; ++i) {
        unsigned sum = 0;
        for (std::size_t k = 0; k < kKernel.size(); ++k)
            sum += kKernel[k] * at(static_cast<std::ptrdiff_t>(i + k) - 3);
        output[i] = static_cast<unsigned char>(sum / kKernelSum);
    }
}
