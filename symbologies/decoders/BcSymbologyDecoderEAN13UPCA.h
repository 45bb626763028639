#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// EAN-13 and UPC-A from their twelve symbol characters; the leading digit comes from
// the parity of the left half. A code with leading digit 0 is UPC-A whenever UPC-A
// is enabled.
class BcSymbologyDecoderEAN13UPCA : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderEAN13UPCA(bool ean13Enabled, bool upcaEnabled, bool removeLeadingZero);

    bool ean13Enabled() const { return ean13Enabled_; }
    bool upcaEnabled() const { return upcaEnabled_; }
    bool removeLeadingZero() const { return removeLeadingZero_; }

protected:
    bool decode() override;

private:
    const bool ean13Enabled_;
    const bool upcaEnabled_;
    const bool removeLeadingZero_;
};
