#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// The ITF start pattern (four narrow elements), which measures the ink spread
// from the difference between its bars and its spaces.
class ITFStartMatcher : public BcPatternMatchingClassifyAndAssign {
public:
    using BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign;

    // A quarter of the bars' excess over the spaces; 0 when the second bar lies
    // between the two spaces while the bars disagree with the first space.
    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
