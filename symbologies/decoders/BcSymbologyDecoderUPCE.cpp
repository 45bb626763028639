/*
 * Builds the eight-digit UPC-E text from six symbol values: the number system and check digit come
 * from their parity, the rest from the character table. The checksum and parity must both be
 * accepted before any text is made. On request the finished barcode then has its data replaced by
 * the UPC-A expansion.
 */
#include "symbologies/decoders/BcSymbologyDecoderUPCE.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/checksums/BcChecksumMod10WithImplicitUPCEDigit.h"
#include "symbologies/decoders/BcEANUPCCharacterTable.h"
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"

#include <memory>

namespace {

constexpr size_t kSymbolCount = 6;

} // namespace

BcSymbologyDecoderUPCE::BcSymbologyDecoderUPCE(bool returnAsUpca, bool removeLeadingUpcaZero)
    : BcISymbologyDecoder(std::string(kEANUPCCharacterTable)), returnAsUpca_(returnAsUpca),
      removeLeadingUpcaZero_(removeLeadingUpcaZero) {}

bool BcSymbologyDecoderUPCE::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() != kSymbolCount || !everySymbolValueInTable(values))
        return true;
    if (!BcChecksumMod10WithImplicitUPCEDigit().verify(values))
        return true;
    const auto parity = BcSymbologyDescriptionUPCE::decodeParity(values);
    if (!parity)
        return true;
    const std::optional<std::string> digits = mapSymbolsToText(values);
    if (!digits)
        return false;

    // Number system 0, digits 123456 and check digit 5 give "01234565". Adding to '0' works
    // because both parity results are single digits.
    std::string text(1, static_cast<char>('0' + parity->numberSystem));
    text += *digits;
    text.push_back(static_cast<char>('0' + parity->checkDigit));
    auto barcode = std::make_shared<BcBarcodeUPCE>(std::move(text), values);
    if (returnAsUpca_) {
        std::vector<int32_t> upceDigits{parity->numberSystem};
        // The remainder leaves the bare digit, so 13 becomes 3; the expansion gets eight plain
        // digits in the order of the text.
        for (const int32_t value : values)
            upceDigits.push_back(value % 10);
        upceDigits.push_back(parity->checkDigit);
        // The barcode stays UPC-E with the values read; only its data, and with it the
        // encoding range, becomes the UPC-A number.
        barcode->setData(BcSymbologyDescriptionUPCE::expandToUpcA(upceDigits, removeLeadingUpcaZero_).text);
    }
    setBarcode(std::move(barcode));
    return true;
}
