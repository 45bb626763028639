/*
 * Turns corrected codewords into a barcode by one of three routes. A composite component is
 * unpacked from base 928 and parsed as GS1 bits; any other symbol goes through the PDF417 codeword
 * parser, and if it opens with codeword 920 the text so obtained is parsed again as bits.
 * Composite mode, erasures and the error-correction count must be set before the run. A rejected
 * symbol still returns true, with no barcode set.
 */
#include "symbologies/decoders/BcSymbologyDecoderMicroPDF417.h"

#include "base/KbBase928Codec.h"
#include "engine/BcIBarcode.h"
#include "symbologies/decoders/BcIStackedDataParser.h"

namespace {

std::vector<bool> base928Bits(const std::vector<int32_t>& codewords, int32_t count) {
    static const KbBase928Codec codec;
    std::vector<uint16_t> words;
    const int32_t bitCount = codec.codewordsToBits(codewords, count, words);
    std::vector<bool> bits;
    for (int32_t i = 0; i < bitCount; ++i)
        bits.push_back(KbBase928Codec::readBit(words, i));
    return bits;
}

} // namespace

bool BcSymbologyDecoderMicroPDF417::decode() {
    clearCorrectedCount();
    const auto n = static_cast<int64_t>(symbolValues().size());
    const int64_t k = errorCorrectionCount();
    // A composite component passes with four error-correction codewords, a plain symbol only with
    // seven.
    const bool enoughErrorCorrection = k > 6 || (k > 3 && compositeMode_);
    if (!enoughErrorCorrection || n < 10 || parser() == nullptr)
        return true;
    const std::optional<std::vector<int32_t>> corrected = correctCodewords();
    if (!corrected)
        return true;
    const auto dataCount = static_cast<int32_t>(n - k);
    const bool gs1Data = corrected->front() == kGs1CompositeCodeword;

    BcParsedText parsed;
    if (compositeMode_) {
        parsed = parser()->parseCompositeBits(base928Bits(*corrected, dataCount));
    } else {
        // The parser expects the PDF417 layout, so a descriptor that counts itself is put in
        // front: n = 20 and k = 8 leave 12 data codewords and a descriptor of 13.
        std::vector<int32_t> withLength{dataCount + 1};
        withLength.insert(withLength.end(), corrected->begin(), corrected->end());
        std::optional<BcParsedText> text = parser()->parsePdf417Codewords(withLength);
        if (!text)
            return true;
        parsed = gs1Data ? parser()->parseCompositeBits(bitsOfText(text->text)) : std::move(*text);
    }
    if (compositeMode_ || gs1Data)
        dropFinalGroupSeparator(parsed);

    // The barcode keeps the codewords as read, not the corrected ones.
    auto barcode = std::make_shared<BcIBarcode>(BcSymbology::microPdf417, std::move(parsed.text), symbolValues());
    barcode->setGs1DataCarrier(compositeMode_ || gs1Data);
    barcode->setCompositeFlag(compositeMode_ ? BcIBarcode::kCompositeMicroPdf417Component
                              : gs1Data      ? BcIBarcode::kCompositeMicroPdf417Gs1
                                             : BcIBarcode::kCompositeNone);
    setBarcode(std::move(barcode));
    return true;
}
