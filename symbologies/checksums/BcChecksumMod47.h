#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// Code 93's two check characters C and K over start (47), data, C, K, stop (47).
class BcChecksumMod47 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // C of a list laid out as start, data, C slot, K slot, stop; 0 for fewer than five values.
    static int32_t computeC(std::span<const int32_t> values);
    // K of the same layout, taking the C slot's value as C; 0 for fewer than four values.
    static int32_t computeK(std::span<const int32_t> values);
};
