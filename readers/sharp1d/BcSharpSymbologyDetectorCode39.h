#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Code 39: two-width characters separated by a narrow gap, "*" (value 43) at
// both ends; the start and stop values open and close the reported values.
class BcSharpSymbologyDetectorCode39 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCode39();
};
