#pragma once

#include "symbologies/encoders/BcSymbologyEncoderEAN13UPCA.h"

// EAN-8: the text holds all 8 digits, the check digit last; a wrong check digit
// is refused.
class BcSymbologyEncoderEAN8 : public BcSymbologyEncoderEAN13UPCA {
protected:
    bool acceptsInput() const override;
    double symbolPixels() const override;
    void appendSymbol(Waveform<unsigned char>& waveform) const override;
};
