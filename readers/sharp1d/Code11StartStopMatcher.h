#pragma once

#include "readers/sharp1d/BcInkSpreadMeasuringMatcher.h"
#include "readers/sharp1d/Code11PatternMatcher.h"

// Half the mean difference between the bars and the spaces of equal nominal width
// in a Code 11 start/stop character at runIndex; 0 when the runs are missing or the
// difference is the edges' rounding to whole samples.
float code11StartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex);

// The Code 11 start/stop character, which measures the ink spread on its own elements.
using Code11StartStopMatcher = BcInkSpreadMeasuringMatcher<Code11PatternMatcher, code11StartStopInkSpread>;
