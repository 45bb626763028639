#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/CodabarStartMatcher.h"

// The Codabar stop character, which measures the ink spread like the start character.
using CodabarEndMatcher = BcInkSpreadMeasuringMatcher<BcPatternMatchingClassifyAndAssign, codabarStartStopInkSpread>;
