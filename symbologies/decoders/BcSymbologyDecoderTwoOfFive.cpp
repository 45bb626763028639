#include "symbologies/decoders/BcSymbologyDecoderTwoOfFive.h"

#include "engine/BcIBarcode.h"

#include <memory>

bool BcSymbologyDecoderTwoOfFive::decode() {
    const std::vector<int32_t>& values = symbolValues();
    // No digits, or a value that is no digit, is no code.
    if (values.empty() || !everySymbolValueInTable(values))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (text)
        setBarcode(std::make_shared<BcIBarcode>(symbology_, std::move(*text), values));
    return true;
}
