#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionEANUPCCommon.h"

#include <cstdint>
#include <span>

// EAN-13 and UPC-A. EAN-13's leading digit is not a symbol of its own: it is carried
// by the parity of the six left-half symbol characters.
class BcSymbologyDescriptionEAN13UPCA : public BcSymbologyDescriptionEANUPCCommon {
public:
    BcSymbologyDescriptionEAN13UPCA();

    // Indexed by the leading digit.
    const ParityPatterns& parityPatterns() const;

    // The leading digit 0 to 9 that the parity of the first six values carries, or -1
    // for a parity no digit has (or fewer than six values).
    static int32_t implicitDigitFromParity(std::span<const int32_t> values);
};
