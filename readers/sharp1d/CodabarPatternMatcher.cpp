/*
 * Accepts a Codabar character only if the base matcher recognises it and the run after its last
 * element is short enough.
 */
#include "readers/sharp1d/CodabarPatternMatcher.h"

CodabarPatternMatcher::CodabarPatternMatcher(const std::vector<BcSymbolPattern>& patterns,
                                             const std::vector<BcWidthClass>& widthClasses, float gapLimit)
    : BcPatternMatchingNonConstantWidth(patterns, widthClasses), gapLimit_(gapLimit) {}

int CodabarPatternMatcher::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    const int value = BcPatternMatchingNonConstantWidth::match(waveform, runIndex);
    if (value < 0)
        return -1;
    // With gapLimit 2 and modules of 3 samples, a gap of 6 passes and 7 fails.
    const std::size_t gap = runIndex + elementCount();
    if (gap >= waveform.runCount() || static_cast<float>(waveform.run(gap)) > gapLimit_ * moduleWidth())
        return -1;
    return value;
}
