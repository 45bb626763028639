#pragma once

#include "symbologies/decoders/BcIStackedDataParser.h"

// The GS1 field decoding of DataBar Expanded symbols and composite components, for
// the decoders that the multi-scanline readers build. PDF417 codeword parsing is not
// here: PDF417 data yield nothing through it.
class BcGs1DataParser : public BcIStackedDataParser {
public:
    std::optional<BcParsedText> parsePdf417Codewords(std::span<const int32_t> codewords) const override;
    BcParsedText parseCompositeBits(const std::vector<bool>& bits) const override;
    std::string parseExpandedBits(const std::vector<bool>& bits) const override;
};
