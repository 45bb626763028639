#pragma once

#include "symbologies/decoders/BcISymbologyDecoder.h"

#include <cstdint>
#include <utility>
#include <vector>

// Decodes the data codewords (0 to 112) of a DotCode symbol, read and error-corrected by
// the DotCode reader, through the code-set states of code sets A, B, C and binary mode.
// DotCode data is GS1 unless it opens with FNC1.
class BcSymbolDecoderDotCode : public BcISymbologyDecoder {
public:
    BcSymbolDecoderDotCode(bool stripLeadingFnc1, bool debugControlCharacters)
        : stripLeadingFnc1_(stripLeadingFnc1), debugControlCharacters_(debugControlCharacters) {}

    bool stripLeadingFnc1() const { return stripLeadingFnc1_; }
    bool debugControlCharacters() const { return debugControlCharacters_; }
    // Where the last decoded symbol's ECI designators switched the character set: text offset and
    // ECI value, in text order.
    const std::vector<std::pair<uint64_t, int32_t>>& eciChanges() const { return eciChanges_; }

private:
    bool decode() override;

    const bool stripLeadingFnc1_;
    const bool debugControlCharacters_;
    std::vector<std::pair<uint64_t, int32_t>> eciChanges_;
};
