#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// Codabar: two-width characters separated by gaps, one of the start/stop
// characters A to D (values 16 to 19) at each end, reported with the values.
class BcSharpSymbologyDetectorCodabar : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorCodabar();
};
