#pragma once

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>

// Interleaved 2 of 5 without check digit: an even number of digits, drawn in
// pairs, the first digit of a pair in the bars and the second in the spaces. Wide
// elements must be whole numbers of pixels at the module width: with the ratio
// 2.5 the module width has to be even.
class BcSymbologyEncoderITF : public BcISymbologyEncoder {
public:
    float wideRatio() const { return wideRatio_; }
    void setWideRatio(float ratio) { wideRatio_ = ratio; }

    // Bar, space, bar, space, each one module.
    static void appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio);
    // Digits 0 to 9: narrow elements moduleWidth pixels, wide ones ratio times that,
    // rounded up. A pair with another digit appends nothing.
    static void appendDigitPair(int32_t first, int32_t second, uint64_t moduleWidth,
                                Waveform<unsigned char>& waveform, float ratio);
    // Wide bar, narrow space, narrow bar.
    static void appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;

private:
    float wideRatio_ = 2.5f;
};
