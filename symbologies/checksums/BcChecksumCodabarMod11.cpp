/*
 * Checks the Codabar value before the stop against a weighted modulo-11 result, with a second
 * weight set in reserve.
 */
#include "symbologies/checksums/BcChecksumCodabarMod11.h"

#include "symbologies/checksums/BcChecksumWeightedMod.h"

bool BcChecksumCodabarMod11::verify(std::span<const int32_t> values) const {
    if (values.size() < 3)
        return false;
    const auto inner = values.subspan(1, values.size() - 2);
    const BcChecksumWeightedMod primary({2, 6, 3, 5, 4, 8, 7, 10, 9, 5, 3, 6}, 11, 0, true);
    int32_t check = primary.compute(inner);
    // A remainder of 1 would give 10: the second weight set is tried instead.
    if (check == 10) {
        // A lone data value 6 gives 12 mod 11 = 1, hence 10; this set gives 54 mod 11 = 10, hence
        // 1.
        const BcChecksumWeightedMod secondary({9, 5, 8, 6, 7, 3, 4, 10, 2, 6, 8, 5}, 11, 0, true);
        check = secondary.compute(inner);
    }
    return inner.back() == check;
}
