/*
 * Takes the darkest and lightest sample of the whole profile first, then slides a window of at
 * least 65 samples along it for the local thresholds.
 */
#include "readers/sharp1d/BcBinarizeWaveformWolf.h"

#include "readers/sharp1d/BcSlidingWindow.h"

#include <algorithm>
#include <cmath>

bool BcBinarizeWaveformWolf::binarize(const Waveform<unsigned char>& waveform, BcBinarizedWaveform& out) {
    if (waveform.empty()) {
        out = BcBinarizedWaveform();
        return true;
    }
    const auto [lowestAt, highestAt] = std::minmax_element(waveform.begin(), waveform.end());
    const double lowest = *lowestAt;
    const double highest = *highestAt;
    // A uniform profile becomes one run, white only at 255; its zero range would be divided by
    // below.
    if (lowest == highest) {
        out = BcBinarizedWaveform(waveform);
        return true;
    }
    const int size = std::max(64, static_cast<int>(waveform.size() / 16)) + 1;
    const double range = highest - lowest;
    BcSlidingWindow window(waveform, size);
    out = thresholdEachSample(waveform, buffer_, [&](std::size_t i) {
        window.moveTo(i);
        const double mean = window.mean();
        // With zero deviation, a mean of 200 and a lowest of 40 give 140 + 12 = 152.
        return std::round((mean - lowest) * (window.deviation() * 0.3 / range) + 0.7 * mean + 0.3 * lowest);
    });
    return true;
}
