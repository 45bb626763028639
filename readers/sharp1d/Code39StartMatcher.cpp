#include "readers/sharp1d/Code39StartMatcher.h"

#include <cstdint>

float code39StartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    // "*" is narrow bar, wide space, narrow bar, narrow space, wide bar, narrow
    // space, wide bar, narrow space, narrow bar.
    if (runIndex + 7 > waveform.runCount())
        return 0.0f;
    const auto wideBars = static_cast<uint16_t>(waveform.run(runIndex + 4) + waveform.run(runIndex + 6));
    return (static_cast<float>(wideBars) * 0.5f - static_cast<float>(waveform.run(runIndex + 1))) * 0.5f;
}
