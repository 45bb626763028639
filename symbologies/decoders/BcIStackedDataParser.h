#pragma once

#include "engine/BcIBarcode.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Text with the character sets of its byte ranges, as the PDF417 bit-stream parser and
// the GS1 composite decoders produce it.
struct BcParsedText {
    std::string text;
    std::vector<BcEncodingRange> encodings;
};

// The data decoding behind the PDF417, MicroPDF417 and GS1 DataBar Expanded decoders:
// the PDF417 bit-stream parser (text, byte and numeric compaction, macro blocks) and the
// GS1 field decoders belong to the stacked-code readers, which hand an implementation to
// the decoders they build. Bit strings are most significant bit first.
class BcIStackedDataParser {
public:
    virtual ~BcIStackedDataParser() = default;

    // Codewords with the length descriptor first; none for data it cannot decode.
    virtual std::optional<BcParsedText> parsePdf417Codewords(std::span<const int32_t> codewords) const = 0;
    // The element string of a GS1 composite component; its first bits choose the
    // encodation method. Throws on data that no method decodes.
    virtual BcParsedText parseCompositeBits(const std::vector<bool>& bits) const = 0;
    // The element string of GS1 DataBar Expanded data, bit 0 being the linkage flag.
    // Throws on data that no method decodes.
    virtual std::string parseExpandedBits(const std::vector<bool>& bits) const = 0;
};
