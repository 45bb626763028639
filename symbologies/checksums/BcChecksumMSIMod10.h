#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// MSI Plessey's modulo-10 (Luhn) check digit, last in the list.
class BcChecksumMSIMod10 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The Luhn digit of all values but the last; 0 for an empty list.
    static int32_t compute(std::span<const int32_t> values);
};
