#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// Code 128: start, data, check and stop values, read through the code-set states.
// FNC1 right after the start marks GS1-128 data.
class BcSymbologyDecoderCode128 : public BcISymbologyDecoder {
public:
    BcSymbologyDecoderCode128(bool stripLeadingFnc1, bool debugControlCharacters)
        : stripLeadingFnc1_(stripLeadingFnc1), debugControlCharacters_(debugControlCharacters) {}

    bool stripLeadingFnc1() const { return stripLeadingFnc1_; }
    bool debugControlCharacters() const { return debugControlCharacters_; }

protected:
    bool decode() override;

private:
    const bool stripLeadingFnc1_;
    const bool debugControlCharacters_;
};
