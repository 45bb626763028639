#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// Code 128 over start (103 to 105), data, check and stop (106).
class BcChecksumMod103 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;

    // The check value of a list laid out as start, data, check slot, stop slot.
    static int32_t compute(std::span<const int32_t> values);
};
