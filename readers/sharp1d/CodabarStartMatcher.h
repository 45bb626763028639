#pragma once

#include "readers/sharp1d/BcInkSpreadMeasuringMatcher.h"
#include "readers/sharp1d/CodabarPatternMatcher.h"

// Half the mean difference between the bars and the spaces of equal nominal
// width in a Codabar start/stop character (A to D) at runIndex; 0 when the runs
// are missing.
float codabarStartStopInkSpread(const BcBinarizedWaveform& waveform, std::size_t runIndex);

// The Codabar start character with its gap, which measures the ink spread on
// its own elements.
using CodabarStartMatcher = BcInkSpreadMeasuringMatcher<CodabarPatternMatcher, codabarStartStopInkSpread>;
