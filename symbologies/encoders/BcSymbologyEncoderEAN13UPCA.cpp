/*
 * Draws a checked 13-digit number as two halves of six digits between guards, and supplies the
 * guard, digit and check operations that a derived encoder can reuse. The first digit gets no
 * elements of its own: it selects the parity row, which picks the code of each left digit.
 * appendSymbol uses digits as table indexes, so it relies on acceptsInput having passed.
 */
#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"

#include "symbologies/checksums/BcChecksumMod10.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"
#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/patterns/BcEANUPCPatterns.h"

#include <array>

namespace {

constexpr size_t kDigits = 13;
// Guards and twelve digits: 3 + 6 * 7 + 5 + 6 * 7 + 3.
constexpr double kModules = 95;
// The mark in a parity row for a left digit drawn in code G.
constexpr uint8_t kEvenParity = 2;

constexpr std::array<uint8_t, 3> kNormalGuard{1, 1, 1};
constexpr std::array<uint8_t, 5> kCenterGuard{1, 1, 1, 1, 1};
constexpr int32_t kDigitCount = 10;

} // namespace

void BcSymbologyEncoderEAN13UPCA::appendNormalGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kNormalGuard, true, moduleWidth, waveform);
}

void BcSymbologyEncoderEAN13UPCA::appendCenterGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kCenterGuard, false, moduleWidth, waveform);
}

void BcSymbologyEncoderEAN13UPCA::appendLeftDigit(int32_t index, uint64_t moduleWidth,
                                                  Waveform<unsigned char>& waveform) {
    appendTableRow(kEANUPCDigitPatterns, index, false, moduleWidth, waveform);
}

void BcSymbologyEncoderEAN13UPCA::appendRightDigit(int32_t digit, uint64_t moduleWidth,
                                                   Waveform<unsigned char>& waveform) {
    // The table's own range test is not enough here, because its rows from 10 on are the code G
    // digits.
    if (digit < 0 || digit >= kDigitCount)
        return;
    appendTableRow(kEANUPCDigitPatterns, digit, true, moduleWidth, waveform);
}

bool BcSymbologyEncoderEAN13UPCA::isCheckedNumber(size_t n) const {
    // The order counts: digitValues may only be asked once textIsDigits has accepted the text.
    return text().size() == n && textIsDigits() && BcChecksumMod10().verify(digitValues());
}

bool BcSymbologyEncoderEAN13UPCA::acceptsInput() const { return isCheckedNumber(kDigits); }

double BcSymbologyEncoderEAN13UPCA::symbolPixels() const { return kModules * static_cast<double>(moduleWidth()); }

void BcSymbologyEncoderEAN13UPCA::appendSymbol(Waveform<unsigned char>& waveform) const {
    static const BcSymbologyDescriptionEAN13UPCA& description = *new BcSymbologyDescriptionEAN13UPCA;
    // The leading digit is carried by the parity of the six left-half digits.
    const auto& parity = description.parityPatterns()[static_cast<size_t>(digitAt(0))];
    appendNormalGuard(moduleWidth(), waveform);
    // Text digit 1 goes with parity[0]. A digit 4 marked even gets index 14, otherwise it stays at
    // 4.
    for (size_t i = 1; i <= 6; ++i)
        appendLeftDigit(leftDigitIndex(i, parity[i - 1] == kEvenParity), moduleWidth(), waveform);
    appendCenterGuard(moduleWidth(), waveform);
    // The center guard ends in a space, so these digits have to begin with a bar to stay separate
    // from it.
    for (size_t i = 7; i < kDigits; ++i)
        appendRightDigit(digitAt(i), moduleWidth(), waveform);
    appendNormalGuard(moduleWidth(), waveform);
}
