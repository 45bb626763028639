/*
 * Draws the text as MSI Plessey: start pattern, the digits of the text, the check digits of the
 * chosen kind, stop pattern. Acceptance, width and drawing all go through checkDigits, which
 * computes its result anew on each call, so they agree as long as text and checksum kind stay
 * unchanged in between. Input has to be accepted before it is drawn, because the width and drawing
 * steps treat refused check digits as if there were none.
 */
#include "symbologies/encoders/BcSymbologyEncoderMSIPlessey.h"

#include "symbologies/checksums/BcChecksumMSIMod10.h"
#include "symbologies/checksums/BcChecksumMSIMod11.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMSIPlessey.h"
#include "symbologies/encoders/BcModulePatterns.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<uint8_t, 2> kStart{2, 1};
constexpr std::array<uint8_t, 3> kStop{1, 2, 1};
constexpr std::array<uint8_t, 2> kZeroBit{1, 2};
constexpr std::array<uint8_t, 2> kOneBit{2, 1};
constexpr int32_t kDigitCount = 10;

const BcSymbologyDescriptionMSIPlessey& description() {
    static const BcSymbologyDescriptionMSIPlessey& instance = *new BcSymbologyDescriptionMSIPlessey;
    return instance;
}

// The checksums compute over the digits followed by a slot for the check digit.
std::vector<int32_t> withCheckSlot(std::vector<int32_t> digits) {
    digits.push_back(0);
    return digits;
}

} // namespace

void BcSymbologyEncoderMSIPlessey::appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kStart, true, moduleWidth, waveform);
}

void BcSymbologyEncoderMSIPlessey::appendDigit(int32_t digit, uint64_t moduleWidth,
                                               Waveform<unsigned char>& waveform) {
    if (digit < 0 || digit >= kDigitCount)
        return;
    // Digit 6 is binary 0110 and so becomes the widths 1 2, 2 1, 2 1, 1 2.
    for (int bit = 3; bit >= 0; --bit)
        appendModulePattern(((digit >> bit) & 1) != 0 ? kOneBit : kZeroBit, true, moduleWidth, waveform);
}

void BcSymbologyEncoderMSIPlessey::appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform) {
    appendModulePattern(kStop, true, moduleWidth, waveform);
}

// An empty vector stands for a valid symbol without check digits, nullopt for input that cannot be
// encoded; acceptsInput relies on the difference.
std::optional<std::vector<int32_t>> BcSymbologyEncoderMSIPlessey::checkDigits() const {
    const std::vector<int32_t> data = digitValues();
    std::vector<int32_t> checks;
    switch (checksumKind_) {
    case BcChecksumType::none:
        return checks;
    case BcChecksumType::mod10:
    case BcChecksumType::mod1010:
        checks.push_back(BcChecksumMSIMod10::compute(withCheckSlot(data)));
        break;
    case BcChecksumType::mod11:
    case BcChecksumType::mod1110:
        checks.push_back(BcChecksumMSIMod11().compute(withCheckSlot(data)));
        // appendDigit would silently draw nothing for a 10, so the value is refused here, before
        // mod1110 can build on it.
        if (checks.back() >= kDigitCount)
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }
    // The second check digit also covers the first: for data 1 2 3 and first check digit c, the
    // modulo-10 input is 1 2 3 c 0.
    if (checksumKind_ == BcChecksumType::mod1010 || checksumKind_ == BcChecksumType::mod1110) {
        std::vector<int32_t> checked = data;
        checked.push_back(checks.front());
        checks.push_back(BcChecksumMSIMod10::compute(withCheckSlot(std::move(checked))));
    }
    return checks;
}

bool BcSymbologyEncoderMSIPlessey::acceptsInput() const { return textIsDigits() && checkDigits().has_value(); }

double BcSymbologyEncoderMSIPlessey::symbolPixels() const {
    // Four text digits with mod1010 count as six.
    const auto digits = static_cast<double>(text().size() + checkDigits().value_or(std::vector<int32_t>{}).size());
    const BcSymbologyDescriptionMSIPlessey& geometry = description();
    const double modules = geometry.startWidth() + geometry.symbolWidth() * digits + geometry.stopWidth();
    return modules * static_cast<double>(moduleWidth());
}

void BcSymbologyEncoderMSIPlessey::appendSymbol(Waveform<unsigned char>& waveform) const {
    appendStartPattern(moduleWidth(), waveform);
    for (const int32_t digit : digitValues())
        appendDigit(digit, moduleWidth(), waveform);
    for (const int32_t digit : checkDigits().value_or(std::vector<int32_t>{}))
        appendDigit(digit, moduleWidth(), waveform);
    appendStopPattern(moduleWidth(), waveform);
}
