#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// EAN-8: eight digits, all of them symbol characters in odd parity.
class BcSymbologyDecoderEAN8 : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderEAN8();

protected:
    bool decode() override;
};
