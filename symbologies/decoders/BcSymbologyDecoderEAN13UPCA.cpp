/*
 * Recovers the leading digit from the parities, verifies the checksum, and then picks EAN-13 or
 * UPC-A from that digit and the three options.
 */
#include "symbologies/decoders/BcSymbologyDecoderEAN13UPCA.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitEAN13Digit.h"
#include "symbologies/decoders/BcEANUPCCharacterTable.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"

#include <memory>

namespace {

constexpr size_t kSymbolCount = 12;

} // namespace

BcSymbologyDecoderEAN13UPCA::BcSymbologyDecoderEAN13UPCA(bool ean13Enabled, bool upcaEnabled, bool removeLeadingZero)
    : BcISymbologyDecoder(std::string(kEANUPCCharacterTable)), ean13Enabled_(ean13Enabled), upcaEnabled_(upcaEnabled),
      removeLeadingZero_(removeLeadingZero) {}

bool BcSymbologyDecoderEAN13UPCA::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() != kSymbolCount || !everySymbolValueInTable(values))
        return true;
    // A negative result means no digit was found, so it is tested before the digit becomes a
    // character.
    const int32_t leadingDigit = BcSymbologyDescriptionEAN13UPCA::implicitDigitFromParity(values);
    if (leadingDigit < 0 || !BcChecksumMod10WithImplicitEAN13Digit().verify(values))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (!text)
        return false;

    // A nonzero leading digit cannot be UPC-A, so the code is rejected when only UPC-A is enabled.
    if (upcaEnabled_ && leadingDigit != 0 && !ean13Enabled_)
        return true;
    // Here the text stays at its twelve characters, without the 0.
    if (upcaEnabled_ && leadingDigit == 0 && removeLeadingZero_) {
        setBarcode(std::make_shared<BcBarcodeUPCA>(std::move(*text), values));
        return true;
    }
    text->insert(text->begin(), static_cast<char>('0' + leadingDigit));
    // With leading digit 0, enabled UPC-A wins and its text keeps the 0, thirteen characters in
    // all; with UPC-A off the same code is EAN-13.
    if (leadingDigit != 0 || !upcaEnabled_)
        setBarcode(std::make_shared<BcBarcodeEAN13>(std::move(*text), values));
    else
        setBarcode(std::make_shared<BcBarcodeUPCA>(std::move(*text), values));
    return true;
}
