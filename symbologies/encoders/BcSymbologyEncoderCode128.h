#pragma once

#include "symbologies/encoders/BcISymbologyEncoder.h"

#include <cstdint>
#include <vector>

// Code 128 in one code set for the whole text, with its modulo-103 check symbol.
// Code set A takes bytes 0 to 95, B bytes 32 to 127, C an even number of digits.
class BcSymbologyEncoderCode128 : public BcISymbologyEncoder {
public:
    static constexpr int32_t kCodeSetA = 0;
    static constexpr int32_t kCodeSetB = 1;
    static constexpr int32_t kCodeSetC = 2;

    int32_t codeSet() const { return codeSet_; }
    void setCodeSet(int32_t codeSet) { codeSet_ = codeSet; }

    // Also false for a code set outside A to C.
    bool hasValidParameters() const override;

    // The start symbol of a code set (103 + code set), value 0 for any other code set.
    static void appendStartPattern(uint64_t moduleWidth, int32_t codeSet, Waveform<unsigned char>& waveform);
    // Symbol values 0 to 106; others append nothing.
    static void appendSymbolPattern(int32_t value, uint64_t moduleWidth, Waveform<unsigned char>& waveform);
    // The stop symbol with its final bar, 13 modules.
    static void appendStopPattern(uint64_t moduleWidth, Waveform<unsigned char>& waveform);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;

private:
    bool acceptsByte(unsigned char c) const;
    // Start value, then the data values of the text.
    std::vector<int32_t> symbolValues() const;

    int32_t codeSet_ = kCodeSetC;
};
