/*
 * Hands the bits of GS1 symbols to a decoder as a shared constant copy: a factory picks the
 * decoder from the bits, and its parsed text is the result.
 */
#include "readers/multiline/BcGs1DataParser.h"

#include "readers/multiline/gs1/AbstractExpandedDecoder.h"

namespace {

namespace gs1 = zxing::oned::rss::expanded::decoders;

} // namespace

std::optional<BcParsedText> BcGs1DataParser::parsePdf417Codewords(std::span<const int32_t>) const {
    return std::nullopt;
}

BcParsedText BcGs1DataParser::parseCompositeBits(const std::vector<bool>& bits) const {
    auto information = std::make_shared<const gs1::Gs1Bits>(bits);
    // Only the text is filled in; the second part of the result stays empty.
    return {gs1::AbstractExpandedDecoder::createCompositeDecoder(std::move(information))->parseInformation(), {}};
}

std::string BcGs1DataParser::parseExpandedBits(const std::vector<bool>& bits) const {
    auto information = std::make_shared<const gs1::Gs1Bits>(bits);
    return gs1::AbstractExpandedDecoder::createDecoder(std::move(information))->parseInformation();
}
