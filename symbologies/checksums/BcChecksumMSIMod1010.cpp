/*
 * Applies one Luhn check twice, to the whole list and to the list without its last digit.
 */
#include "symbologies/checksums/BcChecksumMSIMod1010.h"

#include "symbologies/checksums/BcChecksumMSIMod10.h"

bool BcChecksumMSIMod1010::verify(std::span<const int32_t> values) const {
    if (values.size() < 4)
        return false;
    const BcChecksumMSIMod10 luhn;
    return luhn.verify(values) && luhn.verify(values.first(values.size() - 1));
}

int32_t BcChecksumMSIMod1010::compute(std::span<const int32_t> values) {
    if (values.empty())
        return 0;
    // Without the last slot, the first check slot is the one Luhn skips.
    return BcChecksumMSIMod10::compute(values.first(values.size() - 1));
}
