/*
 * Takes a sampled module matrix through to decoded text. decode wraps it in a parser and lets
 * decodeOrMirrored run decodeParsed, with a second run on the transposed matrix if the first
 * fails. decodeParsed reads version and format, splits the codewords into blocks, corrects each
 * block and passes the joined data on to DecodedBitStreamParser. A failing step ends that run with
 * a null result.
 */
#include "readers/twod/qrcode/Decoder.h"

#include "readers/twod/qrcode/DataBlock.h"
#include "readers/twod/qrcode/DecodeOrMirrored.h"
#include "readers/twod/qrcode/DecodedBitStreamParser.h"
#include "readers/twod/QrBlockCorrector.h"

namespace zxing::qrcode {

Ref<DecoderResult> Decoder::decode(Ref<BitMatrix> bits) {
    const Ref<BitMatrixParser> parser = BitMatrixParser::create(std::move(bits));
    if (!parser)
        return Ref<DecoderResult>();
    return decodeOrMirrored(*parser, [this](BitMatrixParser& p) { return decodeParsed(p); });
}

Ref<DecoderResult> Decoder::decodeParsed(BitMatrixParser& parser) {
    const Version* version = parser.readVersion();
    if (!version)
        return Ref<DecoderResult>();
    const Ref<FormatInformation> format = parser.readFormatInformation();
    if (!format)
        return Ref<DecoderResult>();
    const ErrorCorrectionLevel& level = format->getErrorCorrectionLevel();
    const auto codewords = parser.readCodewords();
    if (!codewords)
        return Ref<DecoderResult>();
    auto blocks = DataBlock::getDataBlocks(*codewords, *version, level);
    if (!blocks)
        return Ref<DecoderResult>();

    int totalData = 0;
    for (const Ref<DataBlock>& block : *blocks)
        totalData += block->getNumDataCodewords();
    ArrayRef<char> data(totalData);
    const int maxErrors = version->getMaxCorrectableErrors(level);
    int offset = 0;
    for (const Ref<DataBlock>& block : *blocks) {
        ArrayRef<char>& blockCodewords = block->getCodewords();
        const int numData = block->getNumDataCodewords();
        // blockCodewords refers to the block's own array, so the copy below picks up corrections
        // made in it. One block that cannot be corrected rejects the whole run.
        if (!correctErrors(blockCodewords, numData, maxErrors))
            return Ref<DecoderResult>();
        for (int i = 0; i < numData; ++i)
            data[offset++] = blockCodewords[i];
    }
    return DecodedBitStreamParser::decode(data, *version, level);
}

} // namespace zxing::qrcode
