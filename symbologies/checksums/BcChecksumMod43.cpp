/*
 * Compares the Code 39 check value with the unweighted data sum modulo 43, once start and stop are
 * in place.
 */
#include "symbologies/checksums/BcChecksumMod43.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

#include <numeric>

namespace {

constexpr int32_t kStartStop = 43;

} // namespace

bool BcChecksumMod43::verify(std::span<const int32_t> values) const {
    if (values.size() < 3 || values.front() != kStartStop || values.back() != kStartStop)
        return false;
    // Leaves out start, check and stop; three values mean no data and a check of 0.
    const auto data = values.subspan(1, values.size() - 3);
    const int64_t sum = std::accumulate(data.begin(), data.end(), int64_t{0});
    return values[values.size() - 2] == nonNegativeModulo(sum, 43);
}
