#pragma once

#include "readers/multiline/BcGs1DataParser.h"

// The whole data decoding of the stacked-code readers: PDF417 codewords through the
// bit-stream parser, GS1 fields as the DataBar readers decode them.
class BcStackedDataParser : public BcGs1DataParser {
public:
    std::optional<BcParsedText> parsePdf417Codewords(std::span<const int32_t> codewords) const override;
};
