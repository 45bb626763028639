#pragma once

#include "symbologies/decoders/BcSymbologyDecoderCode39.h"

// Code 93: start/stop (47), the data characters, two check characters. Its four
// shift characters (43 to 46) pair with a letter like Code 39's full-ASCII shifts.
class BcSymbologyDecoderCode93 : public BcSymbologyDecoderCode39 {
protected:
    bool decode() override;
};
