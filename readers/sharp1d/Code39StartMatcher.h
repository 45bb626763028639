#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssignWithGap.h"

// The Code 39 start character with its gap, which measures the ink spread on
// its own wide elements.
class Code39StartMatcher : public BcPatternMatchingClassifyAndAssignWithGap {
public:
    using BcPatternMatchingClassifyAndAssignWithGap::BcPatternMatchingClassifyAndAssignWithGap;

    float computeInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;
};

// Half the difference between the mean of the two wide bars of a Code 39
// start/stop character at runIndex and its wide space; 0 when the runs are missing.
float code39StartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex);
