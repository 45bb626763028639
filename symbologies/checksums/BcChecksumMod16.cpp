/*
 * Compares the check value with what the other values lack to a multiple of 16.
 */
#include "symbologies/checksums/BcChecksumMod16.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

#include <numeric>

bool BcChecksumMod16::verify(std::span<const int32_t> values) const {
    if (values.size() < 2)
        return false;
    const int32_t check = values[values.size() - 2];
    const int64_t sum = std::accumulate(values.begin(), values.end(), int64_t{0}) - check;
    // A sum of 35 leaves 3, so the check is 13; the outer modulo turns 16 into 0.
    return check == (16 - nonNegativeModulo(sum, 16)) % 16;
}
