#include "symbologies/decoders/BcISymbologyDecoder.h"

#include "engine/BcIBarcode.h"

bool BcISymbologyDecoder::hasValidParameters() const { return !barcode_ || barcode_->isChecksumValid(); }

bool BcISymbologyDecoder::run() {
    barcode_.reset();
    try {
        return decode();
    } catch (...) {
        barcode_.reset();
        return true;
    }
}

bool BcISymbologyDecoder::isSymbolValueInvalid(int32_t value) const {
    return value < 0 || static_cast<size_t>(value) >= characterTable_.size();
}

std::optional<std::string> BcISymbologyDecoder::mapSymbolsToText(std::span<const int32_t> values) const {
    std::string text;
    for (const int32_t value : values) {
        if (isSymbolValueInvalid(value))
            continue;
        // Overrides may let values through that the table does not hold.
        if (value < 0 || static_cast<size_t>(value) >= characterTable_.size())
            return std::nullopt;
        text.push_back(characterTable_[static_cast<size_t>(value)]);
    }
    return text;
}
