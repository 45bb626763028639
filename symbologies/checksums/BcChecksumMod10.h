#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// The decimal check digit of GS1, UPC and the 2 of 5 codes: the last value is the
// check digit; the data digits weigh 3 and 1 alternately, 3 on the rightmost one.
class BcChecksumMod10 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The check digit for all values but the last (the check slot); 0 for an empty list.
    static int32_t compute(std::span<const int32_t> values);
};
