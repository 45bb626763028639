/*
 * Estimates bar growth in pixels at the centre guard: runs 2, 4, 2, 4, 2 give (4 - 2) / 2 = 1.
 */
#include "readers/sharp1d/BcEanUpcMiddlePatternMatching.h"

float BcEanUpcMiddlePatternMatching::computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    if (runIndex + 5 > waveform.runCount())
        return 0.0f;
    const auto r = [&](std::size_t k) { return static_cast<double>(waveform.run(runIndex + k)); };
    return static_cast<float>(((r(1) + r(3)) * 0.5 + (r(0) + r(2) + r(4)) / -3.0) * 0.5);
}
