#include "symbologies/decoders/BcSymbologyDecoderMSIPlessey.h"

#include "symbologies/barcodes/BcBarcodeMSIPlessey.h"

#include <memory>

bool BcSymbologyDecoderMSIPlessey::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.empty() || !everySymbolValueInTable(values))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (!text)
        return true;
    auto barcode = std::make_shared<BcBarcodeMSIPlessey>(std::move(*text), values, checksumKind_);
    if (barcode->isChecksumValid())
        setBarcode(std::move(barcode));
    return true;
}
