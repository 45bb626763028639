#pragma once

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>

// Code 39 without check character: "*", the characters of the text, "*", each
// followed by a light gap but the last. The text holds the 43 data characters
// ("*" is only the start and stop). Wide elements and the gap must be whole
// numbers of pixels at the module width: with the ratio 2.5 the module width
// has to be even.
class BcSymbologyEncoderCode39 : public BcISymbologyEncoder {
public:
    static constexpr int32_t kStartStopValue = 43;

    float wideRatio() const { return wideRatio_; }
    void setWideRatio(float ratio) { wideRatio_ = ratio; }
    // The gap between characters, in modules.
    float gapWidth() const { return gapWidth_; }
    void setGapWidth(float modules) { gapWidth_ = modules; }

    // The symbol of "*".
    static void appendStartPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio);
    static void appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float ratio);
    // Symbol values 0 to 43: narrow elements moduleWidth pixels, wide ones ratio
    // times that, rounded up. Other values append nothing.
    static void appendSymbolPattern(int32_t value, uint64_t moduleWidth, Waveform<unsigned char>& waveform,
                                    float ratio);
    // gapWidth x moduleWidth light pixels, truncated.
    static void appendGap(uint64_t moduleWidth, Waveform<unsigned char>& waveform, float gapWidth);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;

private:
    float wideRatio_ = 2.5f;
    float gapWidth_ = 1.0f;
};
