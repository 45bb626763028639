#include "readers/sharp1d/BcIPatternMatchingStrategy.h"

float BcIPatternMatchingStrategy::computeInkSpread(const BcBinarizedWaveform&, std::size_t) { return 0.0f; }

float BcIPatternMatchingStrategy::correctedWidth(const BcBinarizedWaveform& waveform, std::size_t run) const {
    const float width = static_cast<float>(waveform.run(run));
    return waveform.isWhite(run) ? width + inkSpread_ : width - inkSpread_;
}

unsigned sumOfRunWidths(const BcBinarizedWaveform& waveform, std::size_t first, std::size_t count) {
    unsigned sum = 0;
    for (std::size_t k = 0; k < count; ++k)
        sum += waveform.run(first + k);
    return sum;
}
