/*
 * Expands six UPC-E values to the UPC-A number they stand for and runs the plain modulo-10 check
 * on it.
 */
#include "symbologies/checksums/BcChecksumMod10WithImplicitUPCEDigit.h"

#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"

#include <vector>

namespace {

constexpr size_t kSymbolCount = 6;

} // namespace

bool BcChecksumMod10WithImplicitUPCEDigit::verify(std::span<const int32_t> values) const {
    if (values.size() != kSymbolCount)
        return false;
    const auto parity = BcSymbologyDescriptionUPCE::decodeParity(values);
    if (!parity)
        return false;
    std::vector<int32_t> digits{parity->numberSystem};
    for (const int32_t value : values)
        digits.push_back(value % 10);
    // Completes eight digits: number system, six digits freed of parity, check digit.
    digits.push_back(parity->checkDigit);
    const auto upcA = BcSymbologyDescriptionUPCE::expandToUpcA(digits, true);
    // The qualified name selects the base check; without it this override would call itself.
    return BcChecksumMod10::verify(upcA.digits);
}
