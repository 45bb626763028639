#pragma once

#include "engine/BcIChecksum.h"

// For symbologies without a selected checksum: everything passes.
class BcChecksumNone : public BcIChecksum {
public:
    bool verify(std::span<const int32_t>) const override { return true; }
};
