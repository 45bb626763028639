#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// UPC-E from its six symbol characters, whose parity carries the number system and
// the check digit; optionally reported as the UPC-A number it stands for.
class BcSymbologyDecoderUPCE : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderUPCE(bool returnAsUpca, bool removeLeadingUpcaZero);

    bool returnAsUpca() const { return returnAsUpca_; }
    bool removeLeadingUpcaZero() const { return removeLeadingUpcaZero_; }

protected:
    bool decode() override;

private:
    const bool returnAsUpca_;
    const bool removeLeadingUpcaZero_;
};
