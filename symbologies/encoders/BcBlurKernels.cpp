/*
 * Selects a standard blur kernel and applies a kernel to a waveform in fixed-point arithmetic.
 */
#include "symbologies/encoders/BcBlurKernels.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int kFractionBits = 19;

// sum x 2^-19, rounded half away from zero.
int64_t roundFixedPoint(int64_t sum) {
    // Rounding the magnitude treats both signs alike: 1.5 x 2^19 gives 2 and its negative -2.
    const int64_t magnitude = (std::llabs(sum) + (int64_t{1} << (kFractionBits - 1))) >> kFractionBits;
    return sum < 0 ? -magnitude : magnitude;
}

} // namespace

std::span<const int32_t> standardBlurKernel1D(int32_t level) {
    if (level < 0 || level >= static_cast<int32_t>(kStandardBlurKernels1D.size()))
        return {};
    const auto row = static_cast<size_t>(level);
    // The unused slots must go, because the filter takes its centre from the kernel's length.
    return std::span<const int32_t>(kStandardBlurKernels1D[row])
        .first(static_cast<size_t>(kStandardBlurKernelLengths1D[row]));
}

void filterWaveformWithKernel(Waveform<unsigned char>& waveform, std::span<const int32_t> kernel) {
    const size_t n = waveform.size();
    if (n == 0 || kernel.empty())
        return;
    const size_t half = (kernel.size() - 1) / 2;
    // The padded copy keeps the source samples intact while the row is overwritten. With 4 samples
    // and half = 1 it holds samples 0, 0, 1, 2, 3, 3.
    std::vector<int32_t> padded(n + 2 * half);
    for (size_t i = 0; i < padded.size(); ++i) {
        const size_t source = i < half ? 0 : (i - half < n ? i - half : n - 1);
        padded[i] = waveform[source];
    }
    for (size_t j = 0; j < n; ++j) {
        // 64-bit sums, so that no kernel can overflow them.
        int64_t sum = 0;
        for (size_t t = 0; t <= 2 * half; ++t)
            sum += int64_t{kernel[t]} * padded[j + t];
        waveform[j] = static_cast<unsigned char>(roundFixedPoint(sum));
    }
}
