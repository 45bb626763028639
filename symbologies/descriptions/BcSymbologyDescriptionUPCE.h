#pragma once

#include "symbologies/descriptions/BcSymbologyDescriptionEANUPCCommon.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// UPC-E: six symbol characters whose parity carries the number system (0 or 1) and
// the check digit of the UPC-A number the code stands for.
class BcSymbologyDescriptionUPCE : public BcSymbologyDescriptionEANUPCCommon {
public:
    struct Parity {
        int32_t numberSystem;
        int32_t checkDigit;
    };
    struct UpcA {
        std::vector<int32_t> digits;
        // One decimal character per digit.
        std::string text;
    };

    BcSymbologyDescriptionUPCE();

    // Indexed by check digit, for number system 0; number system 1 has the same
    // patterns with odd and even exchanged.
    const ParityPatterns& parityPatterns() const;

    // Number system and check digit from the parity of the first six values; none
    // for a parity of none of the twenty patterns (or fewer than six values).
    static std::optional<Parity> decodeParity(std::span<const int32_t> values);

    // Expands number system, the six UPC-E digits and the check digit into the
    // 13-digit form 0 + UPC-A, or the 12 UPC-A digits when dropLeadingZero is set.
    // Fewer than eight digits give an empty result.
    static UpcA expandToUpcA(std::span<const int32_t> digits, bool dropLeadingZero);
};
