#pragma once

#include "engine/BcSymbology.h"
#include "symbologies/decoders/BcISymbologyDecoder.h"

// The 2-of-5 symbologies, whose symbol values are the digits alone: the start and stop
// patterns have no values, and a check digit, if any, is tested by the caller.
class BcSymbologyDecoderTwoOfFive : public BcISymbologyDecoder {
protected:
    explicit BcSymbologyDecoderTwoOfFive(BcSymbology symbology)
        : BcISymbologyDecoder("0123456789"), symbology_(symbology) {}

    bool decode() override;

private:
    const BcSymbology symbology_;
};
