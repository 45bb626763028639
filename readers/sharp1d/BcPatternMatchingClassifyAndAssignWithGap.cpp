/*
 * Adds a check of the run after the pattern to the classifying match, using the module width that
 * the base match has just set.
 */
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssignWithGap.h"

BcPatternMatchingClassifyAndAssignWithGap::BcPatternMatchingClassifyAndAssignWithGap(
    const std::vector<BcSymbolPattern>& patterns, const std::vector<BcWidthClass>& widthClasses, float patternModules,
    float minGapFactor, float maxGapFactor)
    : BcPatternMatchingClassifyAndAssign(patterns, widthClasses, patternModules), minGapFactor_(minGapFactor),
      maxGapFactor_(maxGapFactor) {}

int BcPatternMatchingClassifyAndAssignWithGap::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    const int value = BcPatternMatchingClassifyAndAssign::match(waveform, runIndex);
    if (value < 0)
        return -1;
    const std::size_t gap = runIndex + elementCount();
    // A pattern that ends with the last run has no gap and fails. With a module of 3 and a factor
    // of 2, a gap of 6 passes and 7 does not.
    if (gap >= waveform.runCount() || static_cast<float>(waveform.run(gap)) > moduleWidth() * maxGapFactor_)
        return -1;
    return value;
}
