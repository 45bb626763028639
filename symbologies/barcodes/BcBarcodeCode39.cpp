/*
 * Passes Code 39 data to the shared barcode base and accepts a result when no symbol value lies
 * outside 0 to 43.
 */
#include "symbologies/barcodes/BcBarcodeCode39.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint32_t kLastCharacterValue = 43;

} // namespace

BcBarcodeCode39::BcBarcodeCode39(std::string data, std::vector<int32_t> symbolValues)
    : BcIBarcode(BcSymbology::code39, std::move(data), std::move(symbolValues)) {}

bool BcBarcodeCode39::isChecksumValid() const {
    // The unsigned cast makes negative values large, so they fail the comparison too.
    return std::ranges::all_of(symbolValues(),
                               [](int32_t value) { return static_cast<uint32_t>(value) <= kLastCharacterValue; });
}
