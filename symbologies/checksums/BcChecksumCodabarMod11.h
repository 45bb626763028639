#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>

// A weighted modulo-11 check character of Codabar over start, data, check, stop;
// start and stop take no part.
class BcChecksumCodabarMod11 : public BcIChecksum {
public:
    bool verify(std::span<const int32_t> values) const override;
};
