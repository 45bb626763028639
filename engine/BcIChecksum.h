#pragma once

#include <cstdint>
#include <span>

// Decides whether the symbol values read from one code satisfy the symbology's check
// characters. Values are in reading order; where the symbology reports its start and
// stop characters, the list opens and closes with them. Stateless and thread-safe.
class BcIChecksum {
public:
    virtual ~BcIChecksum() = default;
    virtual bool verify(std::span<const int32_t> values) const = 0;
};
