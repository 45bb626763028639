#include "symbologies/barcodes/BcBarcodeEANAddOn.h"

#include <utility>

namespace {

BcSymbology addOnSymbology(const std::vector<int32_t>& symbolValues) {
    return symbolValues.size() == 2 ? BcSymbology::twoDigitAddOn : BcSymbology::fiveDigitAddOn;
}

} // namespace

// The values are copied, not moved: the order in which arguments are evaluated is open,
// and the symbology must see them first.
BcBarcodeEANAddOn::BcBarcodeEANAddOn(std::string data, const std::vector<int32_t>& symbolValues)
    : BcIBarcode(addOnSymbology(symbolValues), std::move(data), symbolValues) {}
