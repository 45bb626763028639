/*
 * Verifies two linked Code 93 check values, each a sum modulo 47 weighted from the right, where
 * the second also covers the first.
 */
#include "symbologies/checksums/BcChecksumMod47.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

#include <array>

namespace {

constexpr int32_t kStartStop = 47;

constexpr std::array<int32_t, 20> kWeightsC{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr std::array<int32_t, 15> kWeightsK{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

} // namespace

bool BcChecksumMod47::verify(std::span<const int32_t> values) const {
    if (values.size() < 3 || values.front() != kStartStop || values.back() != kStartStop)
        return false;
    const size_t n = values.size();
    // With three values, values[n - 3] is the start value 47, which cannot equal the 0 from
    // computeC, so the list fails.
    return values[n - 3] == computeC(values) && values[n - 2] == computeK(values);
}

int32_t BcChecksumMod47::computeC(std::span<const int32_t> values) {
    if (values.size() < 5)
        return 0;
    // Data 1, 2 gives C = 2*1 + 1*2 = 4, and then K = 4*1 + 2*2 + 1*3 = 11.
    return nonNegativeModulo(weightedSumFromRight(values.subspan(1, values.size() - 4), kWeightsC), 47);
}

int32_t BcChecksumMod47::computeK(std::span<const int32_t> values) {
    if (values.size() < 4)
        return 0;
    // C joins the data and weighs 1.
    return nonNegativeModulo(weightedSumFromRight(values.subspan(1, values.size() - 3), kWeightsK), 47);
}
