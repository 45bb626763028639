/*
 * Rebuilds the 13-digit number from 12 symbol values, taking the leading digit from their parity,
 * and leaves the arithmetic to the plain modulo-10 check.
 */
#include "symbologies/checksums/BcChecksumMod10WithImplicitEAN13Digit.h"

#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kSymbolCount = 12;
// Even-parity digits read as the digit plus 10.
constexpr int32_t kLargestValue = 20;

} // namespace

bool BcChecksumMod10WithImplicitEAN13Digit::verify(std::span<const int32_t> values) const {
    if (values.size() != kSymbolCount)
        return false;
    if (!std::all_of(values.begin(), values.end(), [](int32_t v) { return v >= 0 && v <= kLargestValue; }))
        return false;
    const int32_t check = compute(values);
    // The result -1 means that no leading digit was found, so it counts as a failure.
    return check >= 0 && values.back() % 10 == check;
}

int32_t BcChecksumMod10WithImplicitEAN13Digit::compute(std::span<const int32_t> values) {
    if (values.size() != kSymbolCount)
        return -1;
    const int32_t leadingDigit = BcSymbologyDescriptionEAN13UPCA::implicitDigitFromParity(values);
    if (leadingDigit < 0)
        return -1;
    std::vector<int32_t> digits{leadingDigit};
    // Modulo 10 drops the parity mark: 13 becomes 3.
    for (const int32_t value : values)
        digits.push_back(value % 10);
    // The scanned check digit only fills the last slot, which this computation ignores.
    return BcChecksumMod10::compute(digits);
}
