/*
 * Joins the two pair values into one number, splits off the linkage flag and passes the remainder
 * to makeGtinBarcode().
 */
#include "symbologies/decoders/BcSymbologyDecoderDataBar14.h"

#include <cstdint>
#include <limits>

namespace {

constexpr uint64_t kPairRange = 4537077;
constexpr uint64_t kMaximumValue = 20585067703929;
constexpr uint64_t kLinkageOffset = 10000000000000;

} // namespace

bool BcSymbologyDecoderDataBar14::decode() {
    if (pairValues().size() != 2)
        return true;
    const uint64_t left = pairValues()[0];
    const uint64_t right = pairValues()[1];
    // A product that wraps around would pass for a small valid value.
    if (left > (std::numeric_limits<uint64_t>::max() - right) / kPairRange)
        return true;
    const uint64_t value = left * kPairRange + right;
    if (value > kMaximumValue)
        return true;
    // Linkage is carried as an added offset: 10000000000123 is linked and leaves the GTIN value
    // 123.
    const bool linked = value >= kLinkageOffset;
    const uint64_t gtinValue = linked ? value - kLinkageOffset : value;
    // From this limit on the remainder would need a fourteenth digit.
    if (gtinValue >= kLinkageOffset)
        return true;
    makeGtinBarcode(BcSymbology::databar, gtinValue, linked);
    return true;
}
