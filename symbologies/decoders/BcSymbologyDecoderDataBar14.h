#pragma once

#include "symbologies/decoders/BcSymbologyDecoderDataBarGtin.h"

// GS1 DataBar omnidirectional (and its stacked forms): the two pair values, left and
// right, combine into the GTIN and the linkage flag.
class BcSymbologyDecoderDataBar14 : public BcSymbologyDecoderDataBarGtin {
private:
    bool decode() override;
};
