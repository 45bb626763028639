/*
 * Gives every decoder the same frame: decode() starts without a barcode, and an exception ends as
 * a rejection. Text comes from using each symbol value as an index into the character table.
 */
#include "symbologies/decoders/BcISymbologyDecoder.h"

#include "engine/BcIBarcode.h"

#include <algorithm>

bool BcISymbologyDecoder::hasValidParameters() const { return !barcode_ || barcode_->isChecksumValid(); }

bool BcISymbologyDecoder::run() {
    barcode_.reset();
    try {
        return decode();
    } catch (...) {
        // decode() may have set a barcode before it threw, so it is cleared again here.
        barcode_.reset();
        return true;
    }
}

bool BcISymbologyDecoder::isSymbolValueInvalid(int32_t value) const { return !isInTable(value); }

bool BcISymbologyDecoder::everySymbolValueInTable(std::span<const int32_t> values) const {
    // An empty span passes, so a least length has to be tested separately.
    return std::all_of(values.begin(), values.end(), [this](int32_t value) { return isInTable(value); });
}

std::optional<std::string> BcISymbologyDecoder::mapSymbolsToText(std::span<const int32_t> values) const {
    std::string text;
    for (const int32_t value : values) {
        // By default this drops values outside the table, so a decoder that must reject them calls
        // everySymbolValueInTable() first.
        if (isSymbolValueInvalid(value))
            continue;
        // Overrides may let values through that the table does not hold.
        if (!isInTable(value))
            return std::nullopt;
        text.push_back(characterTable_[static_cast<size_t>(value)]);
    }
    return text;
}
