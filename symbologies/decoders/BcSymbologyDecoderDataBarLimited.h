#pragma once

#include "symbologies/decoders/BcSymbologyDecoderDataBarGtin.h"

// GS1 DataBar Limited: one combined value of both characters carries the GTIN (leading
// digit 0 or 1) and the linkage flag.
class BcSymbologyDecoderDataBarLimited : public BcSymbologyDecoderDataBarGtin {
private:
    bool decode() override;
};
