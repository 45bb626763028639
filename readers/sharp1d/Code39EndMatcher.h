#pragma once

#include "readers/sharp1d/BcPatternMatchingClassifyAndAssign.h"
#include "readers/sharp1d/Code39StartMatcher.h"

// The Code 39 stop character, which measures the ink spread like the start character.
using Code39EndMatcher = BcInkSpreadMeasuringMatcher<BcPatternMatchingClassifyAndAssign, code39StartStopInkSpread>;
