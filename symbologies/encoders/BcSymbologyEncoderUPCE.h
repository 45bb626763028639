#pragma once

#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"

// UPC-E: the text holds the number system (0 or 1), the six digits and the check
// digit of the UPC-A number they stand for; other number systems and wrong check
// digits are refused. Number system and check digit are drawn only as the
// parity of the six digits.
class BcSymbologyEncoderUPCE : public BcSymbologyEncoderEAN13UPCA {
public:
    // Space, bar, space, bar, space, bar.
    static void appendEndGuard(uint64_t moduleWidth, Waveform<unsigned char>& waveform);

protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;
};
