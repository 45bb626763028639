#include "symbologies/checksums/BcChecksumCode11.h"

#include "symbologies/checksums/BcChecksumWeightedMod.h"

namespace {

// Start, ten data characters, C, K and stop.
constexpr size_t kSmallestListWithK = 14;

} // namespace

bool BcChecksumCode11::verify(std::span<const int32_t> values) const {
    if (values.size() < 4)
        return false;
    // The start value 11 is a multiple of the modulus, so it weighs nothing.
    int32_t valuesAfterC = 1;
    if (values.size() >= kSmallestListWithK) {
        const BcChecksumWeightedMod checkK({1, 2, 3, 4, 5, 6, 7, 8, 9}, 11, 1);
        if (!checkK.verify(values))
            return false;
        valuesAfterC = 2;
    }
    const BcChecksumWeightedMod checkC({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11, valuesAfterC);
    return checkC.verify(values);
}
