/*
 * Draws digits in pairs, the first digit of a pair in the bars and the second in the spaces
 * between them. Start, pairs and stop all begin with a bar and end with a space, except the stop,
 * which ends with a bar. acceptsInput makes sure that the digits pair up and that wide elements
 * are whole pixels, on which the length from symbolPixels depends.
 */
#include "symbologies/encoders/BcSymbologyEncoderITF.h"

#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/patterns/BcTwoOfFivePatterns.h"

#include <array>

namespace {

// Element classes, not module counts: 1 is narrow, 2 is wide.
constexpr std::array<uint8_t, 4> kStart{1, 1, 1, 1};
constexpr std::array<uint8_t, 3> kStop{2, 1, 1};
constexpr int32_t kDigitCount = 10;

// Each digit has three narrow and two wide elements.
constexpr double kNarrowPerDigit = 3;
constexpr double kWidePerDigit = 2;
// Four in the start and two in the stop; symbolPixels adds the stop's wide bar separately.
constexpr double kNarrowInStartAndStop = 6;

bool isDigit(int32_t value) { return value >= 0 && value < kDigitCount; }

} // namespace

void BcSymbologyEncoderITF::appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio) {
    appendWideNarrowPattern(kStart, true, moduleWidth, ratio, waveform);
}

void BcSymbologyEncoderITF::appendDigitPair(int32_t first, int32_t second, uint64_t moduleWidth,
                                            Waveform<unsigned char>& waveform, float ratio) {
    if (!isDigit(first) || !isDigit(second))
        return;
    const auto& bars = kTwoOfFiveDigitPatterns[static_cast<size_t>(first)];
    const auto& spaces = kTwoOfFiveDigitPatterns[static_cast<size_t>(second)];
    std::array<uint8_t, 10> interleaved{};
    // Bars land on the even positions and spaces on the odd ones, which matches the alternation of
    // appendWideNarrowPattern when it starts with a bar.
    for (size_t i = 0; i < bars.size(); ++i) {
        interleaved[2 * i] = bars[i];
        interleaved[2 * i + 1] = spaces[i];
    }
    appendWideNarrowPattern(interleaved, true, moduleWidth, ratio, waveform);
}

void BcSymbologyEncoderITF::appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio) {
    appendWideNarrowPattern(kStop, true, moduleWidth, ratio, waveform);
}

bool BcSymbologyEncoderITF::acceptsInput() const {
    // A wide element must be wider than a narrow one, and no element may end
    // inside a pixel.
    if (!(wideRatio_ > 1) || !isWholePixelCount(wideRatio_, moduleWidth()))
        return false;
    // With an odd count the last digit would have no partner, and the loop in appendSymbol would
    // leave it out.
    return text().size() % 2 == 0 && textIsDigits();
}

double BcSymbologyEncoderITF::symbolPixels() const {
    const auto narrow = static_cast<double>(moduleWidth());
    const auto wide = static_cast<double>(elementPixels(wideRatio_, moduleWidth()));
    const auto digits = static_cast<double>(text().size());
    // At module width 2 and ratio 2.5, narrow is 2 and wide is 5 pixels, so two digits take 6 * 2
    // + 5 + 2 * (3 * 2 + 2 * 5) = 49.
    return kNarrowInStartAndStop * narrow + wide + digits * (kNarrowPerDigit * narrow + kWidePerDigit * wide);
}

void BcSymbologyEncoderITF::appendSymbol(Waveform<unsigned char>& waveform) const {
    appendStartPattern(moduleWidth(), waveform, wideRatio_);
    for (size_t i = 0; i + 1 < text().size(); i += 2)
        appendDigitPair(digitAt(i), digitAt(i + 1), moduleWidth(), waveform, wideRatio_);
    appendStopPattern(moduleWidth(), waveform, wideRatio_);
}
