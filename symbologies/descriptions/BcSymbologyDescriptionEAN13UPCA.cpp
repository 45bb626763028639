/*
 * Sets the EAN-13 and UPC-A measures and finds the leading digit of EAN-13 by comparing parity
 * masks with a table.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"

namespace {

constexpr BcSymbologyDescriptionEANUPCCommon::ParityPatterns kLeadingDigitParities = {{
    {1, 1, 1, 1, 1, 1}, // 0
    {1, 1, 2, 1, 2, 2}, // 1
    {1, 1, 2, 2, 1, 2}, // 2
    {1, 1, 2, 2, 2, 1}, // 3
    {1, 2, 1, 1, 2, 2}, // 4
    {1, 2, 2, 1, 1, 2}, // 5
    {1, 2, 2, 2, 1, 1}, // 6
    {1, 2, 1, 2, 1, 2}, // 7
    {1, 2, 1, 2, 2, 1}, // 8
    {1, 2, 2, 1, 2, 1}, // 9
}};

} // namespace

BcSymbologyDescriptionEAN13UPCA::BcSymbologyDescriptionEAN13UPCA() {
    quietZoneBefore_ = 5;
    quietZoneAfter_ = 5;
    minimumSymbolCount_ = 12;
    maximumSymbolCount_ = 12;
    symmetricStartEnd_ = true;
    // Twelve symbols of 7 modules, two guards of 3 and the centre guard of 5 make 95 modules.
    minimumWidth_ = computeMinimumWidth() + kCentreGuardWidth;
}

const BcSymbologyDescriptionEANUPCCommon::ParityPatterns& BcSymbologyDescriptionEAN13UPCA::parityPatterns() const {
    return kLeadingDigitParities;
}

int32_t BcSymbologyDescriptionEAN13UPCA::implicitDigitFromParity(std::span<const int32_t> values) {
    // Odd, odd, even, odd, even, even gives binary 001011 = 11, which is row 1. Too few values
    // give -1, which matches no row, since row masks lie between 0 and 63.
    const int mask = parityMask(values);
    for (int32_t digit = 0; digit < static_cast<int32_t>(kLeadingDigitParities.size()); ++digit)
        if (parityMask(kLeadingDigitParities[digit]) == mask)
            return digit;
    return -1;
}
