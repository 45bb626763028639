#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

// Decodes the data codewords (0 to 112) of a DotCode symbol, read and error-corrected by
// the DotCode reader, through the code-set states of code sets A, B, C and binary mode.
// DotCode data is GS1 unless it opens with FNC1.
class BcSymbolDecoderDotCode : public BcISymbologyDecoder {
public:
    BcSymbolDecoderDotCode(bool stripLeadingFnc1, bool debugControlCharacters)
        : stripLeadingFnc1_(stripLeadingFnc1), debugControlCharacters_(debugControlCharacters) {}

    bool stripLeadingFnc1() const { return stripLeadingFnc1_; }
    bool debugControlCharacters() const { return debugControlCharacters_; }

private:
    bool decode() override;

    const bool stripLeadingFnc1_;
    const bool debugControlCharacters_;
};
