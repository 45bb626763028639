#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// Code 11 over start/stop (11), data (0 to 10), C, K, stop. Codes with ten or more
// data characters carry K after C; shorter codes only C.
class BcChecksumCode11 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;
};
