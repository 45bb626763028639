/*
 * Derives a decimal check digit from a 3-1 weighted sum and compares it with the last value, once
 * all values are known to be digits.
 */
#include "symbologies/checksums/BcChecksumMod10.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int32_t, 2> kWeights{3, 1};

} // namespace

bool BcChecksumMod10::verify(std::span<const int32_t> values) const {
    if (values.empty())
        return false;
    if (!std::all_of(values.begin(), values.end(), [](int32_t v) { return v >= 0 && v <= 9; }))
        return false;
    return values.back() == compute(values);
}

int32_t BcChecksumMod10::compute(std::span<const int32_t> values) {
    if (values.empty())
        return 0;
    // Data 1, 2, 3 gives 3*3 + 2*1 + 1*3 = 14, remainder 4, check digit 6.
    const int32_t remainder = nonNegativeModulo(weightedSumFromRight(values.first(values.size() - 1), kWeights), 10);
    // The outer modulo turns 10 into 0.
    return (10 - remainder) % 10;
}
