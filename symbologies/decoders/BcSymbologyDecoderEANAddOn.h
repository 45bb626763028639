#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// The two- and five-digit EAN/UPC add-ons, whose parity pattern carries their check.
class BcSymbologyDecoderEANAddOn : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderEANAddOn();

protected:
    bool decode() override;
};
