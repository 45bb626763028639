#pragma once

#include "readers/sharp1d/BcInkSpreadMeasuringMatcher.h"
#include "readers/sharp1d/BcPatternMatchingClassifyAndAssignWithGap.h"

// Half the difference between the mean of the two wide bars of a Code 39
// start/stop character at runIndex and its wide space; 0 when the runs are missing.
float code39StartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex);

// The Code 39 start character with its gap, which measures the ink spread on
// its own wide elements.
using Code39StartMatcher =
    BcInkSpreadMeasuringMatcher<BcPatternMatchingClassifyAndAssignWithGap, code39StartStopInkSpread>;
