#pragma once

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>
#include <vector>

// Code 93 with its two modulo-47 check characters C and K. The text holds the
// 43 characters Code 93 shares with Code 39; the shift characters of full ASCII
// are not produced.
class BcSymbologyEncoderCode93 : public BcISymbologyEncoder {
public:
    static constexpr int32_t kStartStopValue = 47;

    // The start character (value 47).
    static void appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // Symbol values 0 to 47; others append nothing.
    static void appendSymbolPattern(int32_t value, uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // The stop character with its termination bar, 10 modules.
    static void appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;
};
