#pragma once

#include "engine/BcSymbology.h"
#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <cstdint>

// What GS1 DataBar omnidirectional and Limited share: their value is a GTIN without its
// check digit, reported as the element string "01" + GTIN, and a linkage flag that
// announces a composite component.
class BcSymbologyDecoderDataBarGtin : public BcISymbologyDecoder {
protected:
    BcSymbologyDecoderDataBarGtin();

    // Makes the barcode of the 13-digit value, or none when it has more digits.
    void makeGtinBarcode(BcSymbology symbology, uint64_t value, bool linked);
};
