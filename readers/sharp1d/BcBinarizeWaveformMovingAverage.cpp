/*
 * Slides one window along the profile and scales its mean by its deviation to get each sample's
 * threshold.
 */
#include "readers/sharp1d/BcBinarizeWaveformMovingAverage.h"

#include "readers/sharp1d/BcSlidingWindow.h"

#include <algorithm>
#include <cmath>

bool BcBinarizeWaveformMovingAverage::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    if (waveform.empty()) {
        out = BcBinarizedWaveform();
        return true;
    }
    BcSlidingWindow window(waveform, windowSize_);
    out = thresholdEachSample(waveform, buffer_, [&window](std::size_t i) {
        window.moveTo(i);
        // For a mean of 100, deviations of 0, 64 and 128 or more give thresholds 50, 75 and 100.
        const double flatness = std::min(window.deviation(), 128.0) / 128.0 - 1.0;
        return std::round(window.mean() * (1.0 + 0.5 * flatness));
    });
    return true;
}
