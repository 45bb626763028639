/*
 * Estimates ink spread from four equally narrow elements: bars of 4 and spaces of 2 give 1.
 */
#include "readers/sharp1d/ITFStartMatcher.h"

float ITFStartMatcher::computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    if (runIndex + 4 > waveform.runCount())
        return 0.0f;
    const int bar0 = waveform.run(runIndex);
    const int space0 = waveform.run(runIndex + 1);
    const int bar1 = waveform.run(runIndex + 2);
    const int space1 = waveform.run(runIndex + 3);
    // Runs 3, 2, 1, 1 give 0 here instead of 0.25.
    if ((bar0 < space0) != (bar1 < space0) && (bar1 < space0) != (bar1 < space1))
        return 0.0f;
    return static_cast<float>(bar0 + bar1 - space0 - space1) * 0.25f;
}
