#include "symbologies/decoders/BcSymbologyDecoderEAN8.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"
#include "symbologies/checksums/BcChecksumMod10.h"

#include <memory>

namespace {

constexpr size_t kSymbolCount = 8;

} // namespace

BcSymbologyDecoderEAN8::BcSymbologyDecoderEAN8() : BcISymbologyDecoder("0123456789") {}

bool BcSymbologyDecoderEAN8::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() != kSymbolCount)
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (!text)
        return false;
    // The checksum takes only digits, so an even-parity value, which the text skips,
    // rejects the code.
    if (BcChecksumMod10().verify(values))
        setBarcode(std::make_shared<BcBarcodeEAN8>(std::move(*text), values));
    return true;
}
