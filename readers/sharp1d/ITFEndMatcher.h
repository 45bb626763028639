#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"

// The ITF end pattern (wide bar, narrow space, narrow bar), which measures the
// ink spread against a wide element of 2.5 narrow ones.
class ITFEndMatcher : public BcPatternMatchingClassifyAndAssign {
public:
    using BcPatternMatchingClassifyAndAssign::BcPatternMatchingClassifyAndAssign;

    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};
