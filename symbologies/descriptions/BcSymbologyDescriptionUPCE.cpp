/*
 * Sets the UPC-E measures, reads number system and check digit from the parity of the six symbols,
 * and expands a UPC-E number to UPC-A. The two steps are separate: decodeParity() works on raw
 * values that carry parity, expandToUpcA() on plain digits.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"

namespace {

constexpr BcSymbologyDescriptionEANUPCCommon::ParityPatterns kCheckDigitParities = {{
    {2, 2, 2, 1, 1, 1}, // 0
    {2, 2, 1, 2, 1, 1}, // 1
    {2, 2, 1, 1, 2, 1}, // 2
    {2, 2, 1, 1, 1, 2}, // 3
    {2, 1, 2, 2, 1, 1}, // 4
    {2, 1, 1, 2, 2, 1}, // 5
    {2, 1, 1, 1, 2, 2}, // 6
    {2, 1, 2, 1, 2, 1}, // 7
    {2, 1, 2, 1, 1, 2}, // 8
    {2, 1, 1, 2, 1, 2}, // 9
}};

constexpr int kAllEvenMask = 0x3F;
constexpr size_t kUpcEDigits = 8;

// The second remainder keeps negative input in range: -3 gives 7, and 13 gives 3.
int32_t decimalDigit(int32_t value) { return (value % 10 + 10) % 10; }

} // namespace

BcSymbologyDescriptionUPCE::BcSymbologyDescriptionUPCE() {
    quietZoneBefore_ = 5;
    quietZoneAfter_ = 5;
    minimumSymbolCount_ = 6;
    maximumSymbolCount_ = 6;
    // Replaces the shared three-element stop, as UPC-E ends in a longer guard of six one-module
    // elements.
    stopElements_ = 6;
    stopWidth_ = 6;
    minimumWidth_ = computeMinimumWidth() + kCentreGuardWidth;
}

const BcSymbologyDescriptionEANUPCCommon::ParityPatterns& BcSymbologyDescriptionUPCE::parityPatterns() const {
    return kCheckDigitParities;
}

std::optional<BcSymbologyDescriptionUPCE::Parity> BcSymbologyDescriptionUPCE::decodeParity(
    std::span<const int32_t> values) {
    const int mask = parityMask(values);
    for (int32_t check = 0; check < static_cast<int32_t>(kCheckDigitParities.size()); ++check) {
        const int numberSystem0Mask = parityMask(kCheckDigitParities[check]);
        if (mask == numberSystem0Mask)
            return Parity{0, check};
        // Flipping the six bits exchanges odd and even: check digit 0 is 111000 in number system 0
        // and 000111 in 1. Table rows start with an even parity, so the two groups never overlap.
        if (mask == (numberSystem0Mask ^ kAllEvenMask))
            return Parity{1, check};
    }
    return std::nullopt;
}

BcSymbologyDescriptionUPCE::UpcA BcSymbologyDescriptionUPCE::expandToUpcA(std::span<const int32_t> digits,
                                                                          bool dropLeadingZero) {
    if (digits.size() < kUpcEDigits)
        return {};
    const auto d = [&digits](size_t i) { return digits[i]; };
    // The last UPC-E digit tells where the manufacturer and item numbers were cut.
    std::vector<int32_t> expanded{0, d(0), d(1), d(2)};
    // The digit must be free of the parity offset, since 10 or more would land in the default
    // case. For example 0 1 2 3 4 5 0 5 expands to 0 0 1 2 0 0 0 0 0 3 4 5 5.
    switch (d(6)) {
    case 0:
    case 1:
    case 2:
        expanded.insert(expanded.end(), {d(6), 0, 0, 0, 0, d(3), d(4), d(5)});
        break;
    case 3:
        expanded.insert(expanded.end(), {d(3), 0, 0, 0, 0, 0, d(4), d(5)});
        break;
    case 4:
        expanded.insert(expanded.end(), {d(3), d(4), 0, 0, 0, 0, 0, d(5)});
        break;
    default:
        expanded.insert(expanded.end(), {d(3), d(4), d(5), 0, 0, 0, 0, d(6)});
        break;
    }
    // The check digit is copied, not recomputed.
    expanded.push_back(d(7));
    if (dropLeadingZero)
        expanded.erase(expanded.begin());

    UpcA result{std::move(expanded), {}};
    for (const int32_t digit : result.digits)
        result.text.push_back(static_cast<char>('0' + decimalDigit(digit)));
    return result;
}
