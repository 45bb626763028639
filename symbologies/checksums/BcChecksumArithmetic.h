#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Sum of the values weighted from the right: the last value takes weights[0], the
// one before it weights[1], and so on, starting over after the last weight.
inline int64_t weightedSumFromRight(std::span<const int32_t> values, std::span<const int32_t> weights) {
    if (weights.empty())
        return 0;
    int64_t sum = 0;
    for (size_t i = 0; i < values.size(); ++i)
        sum += int64_t{values[values.size() - 1 - i]} * weights[i % weights.size()];
    return sum;
}

// The remainder in 0 .. modulus - 1, also for negative values.
inline int32_t nonNegativeModulo(int64_t value, int32_t modulus) {
    const int64_t remainder = value % modulus;
    return static_cast<int32_t>(remainder < 0 ? remainder + modulus : remainder);
}
