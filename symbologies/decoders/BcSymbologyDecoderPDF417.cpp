/*
 * Runs the codewords through error correction, the length check and the parser, and sets a barcode
 * only if all of them succeed. The correction helpers are shared with the MicroPDF417 subclass,
 * and both decoders reset the corrected count first, so a symbol rejected early reports 0 and not
 * the result of an earlier run.
 */
#include "symbologies/decoders/BcSymbologyDecoderPDF417.h"

#include "engine/BcIBarcode.h"
#include "symbologies/decoders/BcIStackedDataParser.h"
#include "symbologies/decoders/Pdf417ErrorCorrection.h"

#include <algorithm>

BcSymbologyDecoderPDF417::BcSymbologyDecoderPDF417(std::shared_ptr<const BcIStackedDataParser> parser)
    : parser_(std::move(parser)) {}

std::optional<std::vector<int32_t>> BcSymbologyDecoderPDF417::correctCodewords() {
    std::vector<int32_t> corrected;
    // The count is stored before the test, so that a failure stays visible as -1 after the run.
    correctedCount_ = correctPdf417Codewords(symbolValues(), erasures_, errorCorrectionCount_, corrected);
    if (correctedCount_ < 0)
        return std::nullopt;
    return corrected;
}

// The highest bit of each byte comes first: 'A' (0x41) gives 01000001.
std::vector<bool> BcSymbologyDecoderPDF417::bitsOfText(const std::string& text) {
    std::vector<bool> bits;
    bits.reserve(text.size() * 8);
    for (const char c : text)
        for (int bit = 7; bit >= 0; --bit)
            bits.push_back(((static_cast<unsigned char>(c) >> bit) & 1) != 0);
    return bits;
}

void BcSymbologyDecoderPDF417::dropFinalGroupSeparator(BcParsedText& text) {
    constexpr char kGroupSeparator = 0x1D;
    if (text.text.empty() || text.text.back() != kGroupSeparator)
        return;
    text.text.pop_back();
    // The last encoding range must not reach past the shortened text. With five characters, a last
    // range of 4 to 5 shrinks to 4 to 4 and is removed as empty.
    if (!text.encodings.empty() && text.encodings.back().end > text.text.size()) {
        text.encodings.back().end = text.text.size();
        if (text.encodings.back().start >= text.encodings.back().end)
            text.encodings.pop_back();
    }
}

bool BcSymbologyDecoderPDF417::decode() {
    clearCorrectedCount();
    const auto n = static_cast<int64_t>(symbolValues().size());
    const int64_t k = errorCorrectionCount_;
    if (k < 2 || k > 512 || n < 4 || n > 928 || parser_ == nullptr)
        return true;
    const std::optional<std::vector<int32_t>> corrected = correctCodewords();
    if (!corrected)
        return true;
    const int64_t dataCount = n - k;  // the length descriptor included
    // A descriptor that disagrees with the codeword count rejects the symbol: n = 20 and k = 8
    // require exactly 12.
    if (corrected->front() != dataCount)
        return true;

    std::optional<BcParsedText> parsed = parser_->parsePdf417Codewords(*corrected);
    if (!parsed)
        return true;
    const auto data = std::span<const int32_t>(*corrected).subspan(1, static_cast<size_t>(dataCount - 1));
    const bool composite = !data.empty() && data.front() == kGs1CompositeCodeword;
    if (composite) {
        // The first parse yields bytes, which here only carry the packed GS1 bit stream; the
        // second parse replaces both text and encodings.
        parsed = parser_->parseCompositeBits(bitsOfText(parsed->text));
        dropFinalGroupSeparator(*parsed);
    }

    auto barcode = std::make_shared<BcIBarcode>(BcSymbology::pdf417, parsed->text, symbolValues());
    barcode->setGs1DataCarrier(composite);
    // A leading 920 takes precedence, so a 918 in the same symbol is then not reported as a link.
    if (composite)
        barcode->setCompositeFlag(BcIBarcode::kCompositePdf417Gs1);
    else if (std::find(data.begin(), data.end(), kLinkedCodeword) != data.end())
        barcode->setCompositeFlag(BcIBarcode::kCompositeLinked);
    else
        barcode->setCompositeFlag(BcIBarcode::kCompositeNone);
    if (!parsed->encodings.empty())
        barcode->setDataEncodings(std::move(parsed->encodings));
    setBarcode(std::move(barcode));
    return true;
}
