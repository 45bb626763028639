#include "symbologies/decoders/BcSymbologyDecoderEANAddOn.h"

#include "symbologies/barcodes/BcBarcodeEANAddOn.h"
#include "symbologies/decoders/BcEANUPCCharacterTable.h"

#include <array>
#include <memory>

namespace {

// Parity patterns of the add-on standard: bit (count - 1 - i) is set when symbol i
// is in odd parity. Two digits are indexed by their number modulo 4, five digits by
// their weighted sum modulo 10.
constexpr std::array<uint8_t, 4> kTwoDigitParities = {0b11, 0b10, 0b01, 0b00};
constexpr std::array<uint8_t, 10> kFiveDigitParities = {0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};

std::optional<uint8_t> expectedParities(std::span<const int32_t> digits) {
    const auto d = [&digits](size_t i) { return digits[i]; };
    if (digits.size() == 2)
        return kTwoDigitParities[static_cast<size_t>((10 * d(0) + d(1)) % 4)];
    if (digits.size() == 5)
        return kFiveDigitParities[static_cast<size_t>((3 * (d(0) + d(2) + d(4)) + 9 * (d(1) + d(3))) % 10)];
    return std::nullopt;
}

} // namespace

BcSymbologyDecoderEANAddOn::BcSymbologyDecoderEANAddOn() : BcISymbologyDecoder(std::string(kEANUPCCharacterTable)) {}

bool BcSymbologyDecoderEANAddOn::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (!everySymbolValueInTable(values))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (!text)
        return true;

    std::vector<int32_t> digits;
    uint8_t parities = 0;
    for (const int32_t value : values) {
        digits.push_back(value % 10);
        parities = static_cast<uint8_t>(parities << 1 | (value < 10 ? 1 : 0));
    }
    const std::optional<uint8_t> expected = expectedParities(digits);
    if (expected != parities)
        return true;
    setBarcode(std::make_shared<BcBarcodeEANAddOn>(std::move(*text), digits));
    return true;
}
