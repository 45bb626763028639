#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// Codabar's modulo-16 check character over start, data, check, stop: all values
// together, start and stop included, make a multiple of 16.
class BcChecksumMod16 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;
};
