/*
 * Draws a checked 8-digit number with the guards, digit patterns and check test inherited from the
 * EAN-13 encoder, four digits on each side of the center guard.
 */
#include "symbologies/encoders/BcSymbologyEncoderEAN8.h"

namespace {

constexpr size_t kDigits = 8;
// 3 + 4 * 7 + 5 + 4 * 7 + 3.
constexpr double kModules = 67;

} // namespace

bool BcSymbologyEncoderEAN8::acceptsInput() const { return isCheckedNumber(kDigits); }

double BcSymbologyEncoderEAN8::symbolPixels() const { return kModules * static_cast<double>(moduleWidth()); }

void BcSymbologyEncoderEAN8::appendSymbol(Waveform<unsigned char>& waveform) const {
    appendNormalGuard(moduleWidth(), waveform);
    // The plain digit as index selects code L throughout; no parity is involved.
    for (size_t i = 0; i < kDigits / 2; ++i)
        appendLeftDigit(digitAt(i), moduleWidth(), waveform);
    appendCenterGuard(moduleWidth(), waveform);
    for (size_t i = kDigits / 2; i < kDigits; ++i)
        appendRightDigit(digitAt(i), moduleWidth(), waveform);
    appendNormalGuard(moduleWidth(), waveform);
}
