#include "symbologies/checksums/BcChecksumMod103.h"

#include "symbologies/checksums/BcChecksumArithmetic.h"

namespace {

constexpr int32_t kFirstStart = 103;
constexpr int32_t kLastStart = 105;
constexpr int32_t kStop = 106;

} // namespace

bool BcChecksumMod103::verify(std::span<const int32_t> values) const {
    if (values.size() < 3 || values.back() != kStop)
        return false;
    if (values.front() < kFirstStart || values.front() > kLastStart)
        return false;
    return values[values.size() - 2] == compute(values);
}

int32_t BcChecksumMod103::compute(std::span<const int32_t> values) {
    if (values.empty())
        return 0;
    // The start weighs 1, and so does the first data value: each data value weighs
    // its position.
    int64_t sum = values.front();
    for (size_t i = 1; i + 2 < values.size(); ++i)
        sum += int64_t{values[i]} * static_cast<int64_t>(i);
    return nonNegativeModulo(sum, 103);
}
