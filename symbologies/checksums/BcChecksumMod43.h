#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// Code 39's optional check character over start (43, "*"), data, check, stop (43).
class BcChecksumMod43 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;
};
