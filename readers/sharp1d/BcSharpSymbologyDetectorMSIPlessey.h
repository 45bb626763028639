#pragma once

#include "readers/sharp1d/BcISharpSymbologyDetector.h"

// MSI Plessey: each digit as its four bits, most significant first, a bit being
// a narrow bar and wide space (0) or a wide bar and narrow space (1). Start and
// stop patterns carry no values.
class BcSharpSymbologyDetectorMSIPlessey : public BcISharpSymbologyDetector {
public:
    BcSharpSymbologyDetectorMSIPlessey();
};
