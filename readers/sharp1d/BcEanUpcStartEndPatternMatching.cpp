/*
 * Estimates bar growth from a guard's three runs, with 0 when runs are missing or too uneven.
 */
#include "readers/sharp1d/BcEanUpcStartEndPatternMatching.h"

#include <cstdlib>

float BcEanUpcStartEndPatternMatching::computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    if (runIndex + 3 > waveform.runCount())
        return 0.0f;
    const int bar1 = waveform.run(runIndex);
    const int space = waveform.run(runIndex + 1);
    const int bar2 = waveform.run(runIndex + 2);
    const int a = bar1 - space;
    const int b = bar2 - space;
    const bool oppositeSigns = (a < 0 && b > 0) || (a > 0 && b < 0);
    // The division truncates: with a space of 2, a summed excess of 14 passes and 15 does not.
    if (oppositeSigns || std::abs(bar1 - bar2) > space || std::abs(a + b) / 5 > space)
        return 0.0f;
    // Each difference holds the growth twice, once in the bar and once in the space.
    return static_cast<float>(a + b) * 0.25f;
}
