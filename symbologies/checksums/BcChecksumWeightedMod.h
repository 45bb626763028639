#pragma once

#include "engine/BcIChecksum.h"

#include <cstdint>
#include <span>
#include <vector>

// A check value at a fixed distance from the end of the list, over the values before
// it weighted from the right (the value next to the check takes the first weight,
// the weights starting over after the last).
class BcChecksumWeightedMod : public BcIChecksum {
public:
    // trailingValues: how many values follow the check value. complement: a
    // non-zero remainder r gives 11 - r (11 whatever the modulus).
    explicit BcChecksumWeightedMod(std::vector<int32_t> weights = {}, int32_t modulus = 11,
                                   int32_t trailingValues = 1, bool complement = false);

    bool verify(std::span<const int32_t> values) const override;
    // The check value under these settings; ignores the check slot. No data gives 0.
    int32_t compute(std::span<const int32_t> values) const;

private:
    std::vector<int32_t> weights_;
    int32_t modulus_;
    int32_t trailingValues_;
    bool complement_;
};
