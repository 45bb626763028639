/*
 * Looks up each text character in a character string and draws the symbol at the found position in
 * narrow and wide elements. acceptsInput refuses ratios and gaps that give fractional pixels; this
 * is what lets symbolPixels, which rounds the gap up, agree with appendGap, which rounds it down.
 * Start and stop share one symbol.
 */
#include "symbologies/encoders/BcSymbologyEncoderCode39.h"

#include "symbologies/encoders/BcModulePatterns.h"
#include "symbologies/patterns/BcCode39Patterns.h"

#include <cmath>

namespace {

// Every Code 39 symbol has six narrow and three wide elements.
constexpr double kNarrowElements = 6;
constexpr double kWideElements = 3;

// The value of a data character, or -1; "*" is not data.
int32_t dataValue(unsigned char c) {
    // The position in the string is the symbol value. "*" has a position too, so without the
    // second test it would pass as data and put a stop symbol inside the row.
    const size_t index = kCode39Characters.find(static_cast<char>(c));
    if (index == std::string_view::npos || index == BcSymbologyEncoderCode39::kStartStopValue)
        return -1;
    return static_cast<int32_t>(index);
}

} // namespace

void BcSymbologyEncoderCode39::appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform,
                                                  float ratio) {
    appendSymbolPattern(kStartStopValue, moduleWidth, waveform, ratio);
}

void BcSymbologyEncoderCode39::appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform,
                                                 float ratio) {
    appendSymbolPattern(kStartStopValue, moduleWidth, waveform, ratio);
}

void BcSymbologyEncoderCode39::appendSymbolPattern(int32_t value, uint64_t moduleWidth,
                                                   Waveform<unsigned char>& waveform, float ratio) {
    // Tested before the cast to size_t, which would turn a negative value into a huge index.
    if (value < 0 || value >= static_cast<int32_t>(kCode39SymbolPatterns.size()))
        return;
    appendWideNarrowPattern(kCode39SymbolPatterns[static_cast<size_t>(value)], true, moduleWidth, ratio, waveform);
}

void BcSymbologyEncoderCode39::appendGap(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float gapWidth) {
    const float pixels = gapWidth * static_cast<float>(moduleWidth);
    // The floor comes first, so elementPixels has nothing left to round up and only handles
    // negative, NaN and oversized widths. A gap of 1.5 modules at 3 pixels gives 4.5, drawn as 4.
    appendModuleRun(elementPixels(std::floor(pixels), 1), 1, waveform, kSpacePixel);
}

// The ratio 2.5 passes at module width 2 (5 pixels) and is refused at 3 (7.5 pixels). A NaN ratio
// fails the first comparison and is refused as well.
bool BcSymbologyEncoderCode39::acceptsInput() const {
    // A wide element must be wider than a narrow one, and no element may end
    // inside a pixel.
    if (!(wideRatio_ > 1) || !isWholePixelCount(wideRatio_, moduleWidth()) ||
        !isWholePixelCount(gapWidth_, moduleWidth()))
        return false;
    for (size_t i = 0; i < text().size(); ++i)
        if (dataValue(byteAt(i)) < 0)
            return false;
    return true;
}

double BcSymbologyEncoderCode39::symbolPixels() const {
    const auto characters = static_cast<double>(text().size());
    const double symbol = kNarrowElements * static_cast<double>(moduleWidth()) +
                          kWideElements * static_cast<double>(elementPixels(wideRatio_, moduleWidth()));
    const auto gap = static_cast<double>(elementPixels(gapWidth_, moduleWidth()));
    // At module width 2, ratio 2.5 and gap 1, a symbol takes 6 * 2 + 3 * 5 = 27 pixels, so a text
    // of one character takes 3 * 27 + 2 * 2 = 85.
    return (characters + 2) * symbol + (characters + 1) * gap;
}

void BcSymbologyEncoderCode39::appendSymbol(Waveform<unsigned char>& waveform) const {
    appendStartPattern(moduleWidth(), waveform, wideRatio_);
    appendGap(moduleWidth(), waveform, gapWidth_);
    for (size_t i = 0; i < text().size(); ++i) {
        appendSymbolPattern(dataValue(byteAt(i)), moduleWidth(), waveform, wideRatio_);
        appendGap(moduleWidth(), waveform, gapWidth_);
    }
    appendStopPattern(moduleWidth(), waveform, wideRatio_);
}
