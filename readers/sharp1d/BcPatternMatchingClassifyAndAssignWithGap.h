#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// A classifying match that also needs the gap run after the pattern to be no
// wider than maxGapFactor module widths.
class BcPatternMatchingClassifyAndAssignWithGap : public BcPatternMatchingClassifyAndAssign {
public:
    BcPatternMatchingClassifyAndAssignWithGap(const std::vector<BcSymbolPattern>& patterns,
                                              const std::vector<BcWidthClass>& widthClasses, float patternModules,
                                              float minGapFactor, float maxGapFactor);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;

    float minGapFactor() const { return minGapFactor_; }
    float maxGapFactor() const { return maxGapFactor_; }

private:
    float minGapFactor_;
    float maxGapFactor_;
};
