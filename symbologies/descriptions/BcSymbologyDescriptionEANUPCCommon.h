#pragma once

#include "symbologies/descriptions/BcISymbologyDescription.h"

#include <array>
#include <cstdint>
#include <span>

// Values the EAN and UPC descriptions share, and the parity reading of their
// symbol values: 0 to 9 are digits of odd parity, 10 to 19 digits of even parity
// plus 10.
class BcSymbologyDescriptionEANUPCCommon : public BcISymbologyDescription {
public:
    // Per pattern the parity of six symbol characters: 1 odd, 2 even.
    using ParityPatterns = std::array<std::array<uint8_t, 6>, 10>;

    BcSymbologyDescriptionEANUPCCommon();

protected:
    // Modules of the centre guard, which no symbol count covers.
    static constexpr float kCentreGuardWidth = 5;

    // Bit 5 for an even first value down to bit 0 for an even sixth value; -1 for
    // fewer than six values.
    static int parityMask(std::span<const int32_t> values);
    // The same mask for a row of a ParityPatterns table.
    static int parityMask(const std::array<uint8_t, 6>& pattern);
};
