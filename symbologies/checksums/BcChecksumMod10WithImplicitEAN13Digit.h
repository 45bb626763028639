#pragma once

#include "symbologies/checksums/BcChecksumMod10.h"

#include <cstdint>
#include <span>

// EAN-13 and UPC-A over their 12 symbol values: six left-half values carrying the
// leading digit in their parity (0 to 19), six right-half digits ending with the
// check digit.
class BcChecksumMod10WithImplicitEAN13Digit : public BcChecksumMod10 {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The check digit of the 13-digit number, or -1 when there are not 12 values or
    // their parity carries no leading digit.
    static int32_t compute(std::span<const int32_t> values);
};
