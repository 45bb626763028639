#include "readers/sharp1d/ITFEndMatcher.h"

float ITFEndMatcher::computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    if (runIndex + 3 > waveform.runCount())
        return 0.0f;
    // The two bars span 3.5 narrow modules; their mean module is set against the space.
    const auto bars = static_cast<float>(waveform.run(runIndex) + waveform.run(runIndex + 2));
    return (bars / 3.5f - static_cast<float>(waveform.run(runIndex + 1))) * 0.5f;
}
