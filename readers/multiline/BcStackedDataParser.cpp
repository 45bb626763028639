/*
 * Keeps only the text of what the bit-stream parser decodes, and returns nothing when that
 * decoding fails.
 */
#include "readers/multiline/BcStackedDataParser.h"

#include "readers/multiline/BcPdf417BitStreamParser.h"

std::optional<BcParsedText> BcStackedDataParser::parsePdf417Codewords(std::span<const int32_t> codewords) const {
    std::optional<BcPdf417Data> data = BcPdf417BitStreamParser::decode(codewords);
    if (!data)
        return std::nullopt;
    return std::move(data->text);
}
