/*
 * Builds a GS1 element string from a number: splits it into decimal digits, adds the check digit,
 * maps the digits to text and puts the application identifier 01 in front.
 */
#include "symbologies/decoders/BcSymbologyDecoderDataBarGtin.h"

#include "engine/BcIBarcode.h"
#include "symbologies/checksums/BcChecksumMod10.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr size_t kGtinDigits = 14;

} // namespace

BcSymbologyDecoderDataBarGtin::BcSymbologyDecoderDataBarGtin() : BcISymbologyDecoder("0123456789") {}

void BcSymbologyDecoderDataBarGtin::makeGtinBarcode(BcSymbology symbology, uint64_t value, bool linked) {
    // Thirteen digits and the check digit's slot, most significant first.
    std::array<int32_t, kGtinDigits> digits{};
    // Runs from index 12 down to 0 and leaves index 13 at zero; 123 becomes ten zeros, then 1, 2,
    // 3.
    for (size_t i = kGtinDigits - 1; i-- > 0;) {
        digits[i] = static_cast<int32_t>(value % 10);
        value /= 10;
    }
    if (value != 0)
        return;
    // Computed once the other digits are final, with its own slot still zero.
    digits.back() = BcChecksumMod10::compute(digits);
    const std::optional<std::string> gtin = mapSymbolsToText(digits);
    if (!gtin)
        return;
    auto barcode = std::make_shared<BcIBarcode>(symbology, "01" + *gtin, symbolValues());
    barcode->setGs1DataCarrier(true);
    barcode->setCompositeFlag(linked ? BcIBarcode::kCompositeLinked : BcIBarcode::kCompositeNone);
    setBarcode(std::move(barcode));
}
