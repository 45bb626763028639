#pragma once

#include "symbologies/decoders/BcSymbologyDecoderPDF417.h"

// Decodes the codewords of a MicroPDF417 symbol, which has no length descriptor, or of
// the CC-A component of a GS1 composite code read in its MicroPDF417 layout.
class BcSymbologyDecoderMicroPDF417 : public BcSymbologyDecoderPDF417 {
public:
    using BcSymbologyDecoderPDF417::BcSymbologyDecoderPDF417;

    // Set by the reader when the symbol is a CC-A composite component, whose data are
    // base-928 bits of GS1 element strings.
    bool compositeMode() const { return compositeMode_; }
    void setCompositeMode(bool compositeMode) { compositeMode_ = compositeMode; }

private:
    bool decode() override;

    bool compositeMode_ = false;
};
