#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// MSI Plessey with a modulo-11 check digit over the data followed by a Luhn digit
// over the data and the first.
class BcChecksumMSIMod1110 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The modulo-11 check digit of a list that ends with two check slots.
    static int32_t compute(std::span<const int32_t> values);
};
