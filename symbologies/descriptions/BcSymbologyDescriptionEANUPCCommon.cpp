/*
 * Sets the shared EAN and UPC measures and turns parities into six-bit masks, so that scanned
 * values and table rows can be compared as integers.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionEANUPCCommon.h"

namespace {

constexpr int kParityCharacters = 6;
constexpr uint8_t kEvenParity = 2;

} // namespace

BcSymbologyDescriptionEANUPCCommon::BcSymbologyDescriptionEANUPCCommon() {
    elementsPerSymbol_ = 4;
    startElements_ = 3;
    stopElements_ = 3;
    symbolWidth_ = 7;
    startWidth_ = 3;
    stopWidth_ = 3;
}

int BcSymbologyDescriptionEANUPCCommon::parityMask(std::span<const int32_t> values) {
    if (values.size() < kParityCharacters)
        return -1;
    int mask = 0;
    // The values 0, 1, 12, 3, 14, 15 give binary 001011 = 11; values after the sixth are ignored.
    for (int i = 0; i < kParityCharacters; ++i)
        mask = (mask << 1) | (values[i] >= 10 ? 1 : 0);
    return mask;
}

int BcSymbologyDescriptionEANUPCCommon::parityMask(const std::array<uint8_t, 6>& pattern) {
    int mask = 0;
    for (const uint8_t parity : pattern)
        mask = (mask << 1) | (parity == kEvenParity ? 1 : 0);
    return mask;
}
