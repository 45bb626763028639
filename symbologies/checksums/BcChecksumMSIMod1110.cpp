/*
 * Verifies two stacked check digits: Luhn on the last value, weighted modulo 11 on the one before
 * it.
 */
#include "symbologies/checksums/BcChecksumMSIMod1110.h"

#include "symbologies/checksums/BcChecksumMSIMod10.h"
#include "symbologies/checksums/BcChecksumMSIMod11.h"
#include "symbologies/checksums/BcChecksumWeightedMod.h"

namespace {

// The modulo-11 digit of MSI Plessey, followed by one more check slot.
const BcChecksumWeightedMod& modulo11BeforeLastDigit() {
    // Built on first use and never deleted, so the reference stays valid even during static
    // destruction.
    static const BcChecksumWeightedMod& checksum = *new BcChecksumWeightedMod(
        {BcChecksumMSIMod11::kWeights.begin(), BcChecksumMSIMod11::kWeights.end()}, 11, 1, true);
    return checksum;
}

} // namespace

bool BcChecksumMSIMod1110::verify(std::span<const int32_t> values) const {
    if (values.size() < 4)
        return false;
    return BcChecksumMSIMod10().verify(values) && modulo11BeforeLastDigit().verify(values);
}

int32_t BcChecksumMSIMod1110::compute(std::span<const int32_t> values) {
    // Two or fewer values leave no data and give 0.
    return modulo11BeforeLastDigit().compute(values);
}
