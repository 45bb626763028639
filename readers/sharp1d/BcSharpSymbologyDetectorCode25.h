#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Code 25 (industrial 2 of 5): each digit in five two-width bars with narrow
// spaces between; start and stop patterns carry no values.
class BcSharpSymbologyDetectorCode25 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCode25();
};
