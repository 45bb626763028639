/*
 * Computes a configurable weighted remainder over the data and compares it with the check slot,
 * which sits trailingValues_ places before the last value.
 */
#include "symbologies/checksums/BcChecksumWeightedMod.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

#include <utility>

// A modulus below 1 becomes 1, which avoids a division by zero, and a negative trailing count
// becomes 0.
BcChecksumWeightedMod::BcChecksumWeightedMod(std::vector<int32_t> weights, int32_t modulus, int32_t trailingValues,
                                             bool complement)
    : weights_(std::move(weights)), modulus_(modulus > 0 ? modulus : 1),
      trailingValues_(trailingValues > 0 ? trailingValues : 0), complement_(complement) {}

bool BcChecksumWeightedMod::verify(std::span<const int32_t> values) const {
    const auto n = static_cast<int64_t>(values.size());
    // The second bound keeps the index below in range; the first refuses a lone value when nothing
    // trails.
    if (n < 2 - trailingValues_ || n < trailingValues_ + 1)
        return false;
    return values[static_cast<size_t>(n - 1 - trailingValues_)] == compute(values);
}

int32_t BcChecksumWeightedMod::compute(std::span<const int32_t> values) const {
    const auto dataCount = static_cast<int64_t>(values.size()) - 1 - trailingValues_;
    if (dataCount <= 0)
        return 0;
    const int32_t remainder = nonNegativeModulo(
        weightedSumFromRight(values.first(static_cast<size_t>(dataCount)), weights_), modulus_);
    // Remainder 5 gives 6 and 1 gives 10; 0 stays 0 instead of becoming 11.
    return complement_ && remainder > 0 ? 11 - remainder : remainder;
}
