#pragma once

#include "symbologies/checksums/BcChecksumMod10.h"

#include <cstdint>
#include <span>

// UPC-E over its six symbol values: the check digit carried by their parity must be
// that of the UPC-A number the code expands to.
class BcChecksumMod10WithImplicitUPCEDigit : public BcChecksumMod10 {
public:
    bool verify(std::span<const int32_t> values) const override;
};
