#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// The UPC-E end guard (space, bar, space, bar, space, bar).
class BcUpceEndPatternMatching : public BcPatternMatchingClassifyAndAssign {
public:
    using BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign;

    // Half the difference between the mean bar and the mean space.
    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
