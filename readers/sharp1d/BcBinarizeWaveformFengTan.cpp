/*
 * Compares every sample with a threshold from two sliding windows that move along together, a
 * quarter of the profile wide (at least 65 samples) and twice that.
 */
#include "readers/sharp1d/BcBinarizeWaveformFengTan.h"

#include "readers/sharp1d/BcSlidingWindow.h"

#include <cmath>

namespace {

constexpr int kShortestWindow = 65;

} // namespace

bool BcBinarizeWaveformFengTan::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    if (waveform.empty()) {
        out = BcBinarizedWaveform();
        return true;
    }
    const int quarter = static_cast<int>(waveform.size() / 4);
    const int size = quarter > 64 ? quarter : kShortestWindow;
    BcSlidingWindow primary(waveform, size);
    BcSlidingWindow secondary(waveform, 2 * size);
    out = thresholdEachSample(waveform, buffer_, [&](std::size_t i) {
        primary.moveTo(i);
        secondary.moveTo(i);
        const double mean = primary.mean();
        const double deviation = primary.deviation();
        const double lowest = primary.minimum();
        // A flat wide window counts as range 1, so the divisions below never divide by zero.
        const double range = secondary.maximum() > secondary.minimum() ? secondary.maximum() - secondary.minimum() : 1;
        const double k = (deviation / range) * (deviation / range);
        // Where the deviation is zero, k is too and 0.85 of the mean remains: a mean of 200 gives
        // 170.
        return std::round(0.03 * k * lowest + (mean - lowest) * (0.2 * k * deviation / range) + 0.85 * mean);
    });
    return true;
}
