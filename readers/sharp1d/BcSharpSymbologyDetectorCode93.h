#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Code 93: characters of nine modules matched by soft assignment, the
// start/stop character (value 47) at both ends and reported with the values.
class BcSharpSymbologyDetectorCode93 : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCode93();
};
