#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// The Code 39 stop character, which measures the ink spread like the start
// character (code39StartStopInkSpread).
class Code39EndMatcher : public BcPatternMatchingClassifyAndAssign {
public:
    using BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign;

    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
