#pragma once

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>

// EAN-13, and UPC-A given as its EAN-13 form with a leading 0. The text holds
// all 13 digits, the check digit last; a wrong check digit is refused.
class BcSymbologyEncoderEAN13UPCA : public BcISymbologyEncoder {
public:
    // Bar, space, bar.
    static void appendNormalGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // Space, bar, space, bar, space.
    static void appendCenterGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // Index 0 to 9 a digit in code L, 10 to 19 the digit index - 10 in code G;
    // space first, 7 modules. Other indexes append nothing.
    static void appendLeftDigit(int32_t index, uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // A digit 0 to 9 in code R, bar first, 7 modules. Other digits append nothing.
    static void appendRightDigit(int32_t digit, uint64_t moduleWidth, Waveform<unsigned char>& waveform);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;

    // All digits, n of them, the last one the check digit of the others.
    bool isCheckedNumber(size_t n) const;
    // The left-digit index of text digit i in code G when even, else in code L.
    int32_t leftDigitIndex(size_t i, bool even) const { return digitAt(i) + (even ? 10 : 0); }
};
