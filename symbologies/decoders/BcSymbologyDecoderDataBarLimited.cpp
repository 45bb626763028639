/*
 * Range-checks the single pair value, separates the linkage flag from the GTIN value and hands
 * both to makeGtinBarcode().
 */
#include "symbologies/decoders/BcSymbologyDecoderDataBarLimited.h"

#include <cstdint>

namespace {

constexpr uint64_t kMaximumValue = 4054468172041;
constexpr uint64_t kLinkageOffset = 2015133531096;
constexpr uint64_t kGtinLimit = 2000000000000;

} // namespace

bool BcSymbologyDecoderDataBarLimited::decode() {
    if (pairValues().size() != 1)
        return true;
    const uint64_t value = pairValues()[0];
    if (value > kMaximumValue)
        return true;
    // For example, 2015133531100 is linked and leaves 4.
    const bool linked = value >= kLinkageOffset;
    const uint64_t gtinValue = linked ? value - kLinkageOffset : value;
    // Also rejects unlinked values between this limit and the linkage offset.
    if (gtinValue >= kGtinLimit)
        return true;
    makeGtinBarcode(BcSymbology::databarLimited, gtinValue, linked);
    return true;
}
