#pragma once

#include "symbologies/checksums/BcChecksumWeightedMod.h"

#include <array>
#include <cstdint>

// MSI Plessey's modulo-11 check digit, last in the list: weights 2 to 7 from the
// right, 11 - r for a non-zero remainder r. Data whose remainder is 1 would need the
// check value 10, which no digit holds, so they never verify.
class BcChecksumMSIMod11 : public BcChecksumWeightedMod {
public:
    static constexpr std::array<int32_t, 6> kWeights{2, 3, 4, 5, 6, 7};

    BcChecksumMSIMod11();
};
