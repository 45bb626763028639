#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// MSI Plessey with two Luhn digits: the first over the data, the second over the
// data and the first.
class BcChecksumMSIMod1010 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The first check digit of a list that ends with two check slots.
    static int32_t compute(std::span<const int32_t> values);
};
