/*
 * Builds a barcode row as left quiet zone, symbol and right quiet zone. run() checks the input and
 * the expected length before it appends a pixel; the derived encoder supplies the symbol.
 */
#include "symbologies/encoders/BcISymbologyEncoder.h"

#include "symbologies/encoders/BcModulePatterns.h"

#include <algorithm>

bool BcISymbologyEncoder::hasValidInput() const {
    // The order matters: acceptsInput() is not asked about empty text, and the length is computed
    // after the text is accepted.
    if (text_.empty() || moduleWidth_ < 1 || !acceptsInput())
        return false;
    return expectedLength() <= static_cast<double>(kMaximumWaveformLength);
}

bool BcISymbologyEncoder::hasValidParameters() const {
    // Checks the result of run(), so it can hold once a waveform has been made.
    return static_cast<double>(waveform_.size()) == expectedLength();
}

bool BcISymbologyEncoder::run() {
    // Clearing first means that a refused input leaves no earlier row behind.
    waveform_ = Waveform<unsigned char>();
    if (!hasValidInput())
        return false;
    appendModuleRun(leftQuietZone_, moduleWidth_, waveform_, kSpacePixel);
    appendSymbol(waveform_);
    appendModuleRun(rightQuietZone_, moduleWidth_, waveform_, kSpacePixel);
    return true;
}

double BcISymbologyEncoder::expectedLength() const {
    // In floating point, so that quiet zones and module widths of any size compare
    // against the limit instead of wrapping around.
    const double quietZones = static_cast<double>(leftQuietZone_) + static_cast<double>(rightQuietZone_);
    // symbolPixels() is already in pixels, so the module width scales the quiet zones alone.
    return quietZones * static_cast<double>(moduleWidth_) + symbolPixels();
}

bool BcISymbologyEncoder::textIsDigits() const {
    // Empty text passes here; hasValidInput() rejects it separately.
    return std::all_of(text_.begin(), text_.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<int32_t> BcISymbologyEncoder::digitValues() const {
    std::vector<int32_t> digits;
    for (size_t i = 0; i < text_.size(); ++i)
        digits.push_back(digitAt(i));
    return digits;
}
