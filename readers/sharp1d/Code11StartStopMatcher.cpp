#include "readers/sharp1d/Code11StartStopMatcher.h"

#include <cmath>

float code11StartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    // Narrow bar, narrow space, wide bar, wide space, narrow bar.
    if (runIndex + 5 > waveform.runCount())
        return 0.0f;
    const auto run = [&waveform, runIndex](std::size_t k) { return static_cast<float>(waveform.run(runIndex + k)); };
    const float narrowBar = (run(0) + run(4)) * 0.5f;
    const float spread = (narrowBar + run(2) - run(1) - run(3)) * 0.25f;
    // At 1.5 samples per module narrow elements of 1 and 2 samples are the edges'
    // rounding, not ink.
    return std::fabs(spread) < 0.5f ? 0.0f : spread;
}
