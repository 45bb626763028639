/*
 * Measures the stop character's ink spread with the start character's formula.
 */
#include "readers/sharp1d/Code39EndMatcher.h"

#include "readers/sharp1d/Code39StartMatcher.h"

float Code39EndMatcher::computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    return code39StartStopInkSpread(waveform, runIndex);
}
