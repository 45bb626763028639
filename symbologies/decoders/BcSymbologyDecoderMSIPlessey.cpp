#include "symbologies/decoders/BcSymbologyDecoderMSIPlessey.h"

#include "symbologies/barcodes/BcBarcodeMSIPlessey.h"

#include <algorithm>
#include <memory>

bool BcSymbologyDecoderMSIPlessey::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.empty() || !everySymbolValueInTable(values))
        return true;
    // Zeros only are narrow bars at an even pitch, which any regular stripes show (a grating,
    // a postal code's bars, the rows of a MaxiCode's hexagons), and every check digit of
    // zeros is zero as well: nothing checks them.
    if (std::all_of(values.begin(), values.end(), [](int32_t value) { return value == 0; }))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (!text)
        return true;
    auto barcode = std::make_shared<BcBarcodeMSIPlessey>(std::move(*text), values, checksumKind_);
    if (barcode->isChecksumValid())
        setBarcode(std::move(barcode));
    return true;
}
