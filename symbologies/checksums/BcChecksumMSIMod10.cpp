#include "symbologies/checksums/BcChecksumMSIMod10.h"

namespace {

// The digit sum of 2 x for a digit x.
int32_t doubledDigitSum(int32_t x) { return 2 * (x % 5) + x / 5; }

} // namespace

bool BcChecksumMSIMod10::verify(std::span<const int32_t> values) const {
    return values.size() >= 2 && values.back() == compute(values);
}

int32_t BcChecksumMSIMod10::compute(std::span<const int32_t> values) {
    if (values.empty())
        return 0;
    const auto data = values.first(values.size() - 1);
    // Every second digit, starting with the one next to the check digit, counts doubled.
    int64_t sum = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const int32_t digit = data[data.size() - 1 - i];
        sum += i % 2 == 0 ? doubledDigitSum(digit) : digit;
    }
    const auto remainder = static_cast<int32_t>(((sum % 10) + 10) % 10);
    return (10 - remainder) % 10;
}
