/*
 * Draws a UPC-E symbol as normal guard, six digits and end guard. The first and last of the eight
 * text digits together select the parity of the six between them. Drawing indexes text and parity
 * table unchecked, so the input must have been accepted.
 */
#include "symbologies/encoders/BcSymbologyEncoderUPCE.h"

#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"
#include "symbologies/encoders/BcModulePatterns.h"

#include <array>

namespace {

constexpr size_t kDigits = 8;
constexpr size_t kCheckDigit = 7;
// Normal guard 3, six digits of 7 and end guard 6: 3 + 42 + 6 = 51.
constexpr double kModules = 51;
constexpr uint8_t kEvenParity = 2;

constexpr std::array<uint8_t, 6> kEndGuard{1, 1, 1, 1, 1, 1};

} // namespace

void BcSymbologyEncoderUPCE::appendEndGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kEndGuard, false, moduleWidth, waveform);
}

bool BcSymbologyEncoderUPCE::acceptsInput() const {
    if (text().size() != kDigits || !textIsDigits() || digitAt(0) > 1)
        return false;
    // The check digit is that of the UPC-A number the code expands to.
    return BcChecksumMod10().verify(BcSymbologyDescriptionUPCE::expandToUpcA(digitValues(), false).digits);
}

double BcSymbologyEncoderUPCE::symbolPixels() const { return kModules * static_cast<double>(moduleWidth()); }

void BcSymbologyEncoderUPCE::appendSymbol(Waveform<unsigned char>& waveform) const {
    static const BcSymbologyDescriptionUPCE& description = *new BcSymbologyDescriptionUPCE;
    // Number system 1 has the parity of number system 0 with odd and even exchanged.
    const auto& parity = description.parityPatterns()[static_cast<size_t>(digitAt(kCheckDigit))];
    const bool numberSystemOne = digitAt(0) == 1;
    appendNormalGuard(moduleWidth(), waveform);
    // Digits 1 to 6 use parity entries 0 to 5. The inequality flips the choice for number system
    // 1: an even entry gives true != true, hence odd.
    for (size_t i = 1; i <= 6; ++i)
        appendLeftDigit(leftDigitIndex(i, numberSystemOne != (parity[i - 1] == kEvenParity)), moduleWidth(),
                        waveform);
    appendEndGuard(moduleWidth(), waveform);
}
