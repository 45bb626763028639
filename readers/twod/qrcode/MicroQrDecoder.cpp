#include "readers/twod/qrcode/MicroQrDecoder.h"

#include "readers/twod/QrBlockCorrector.h"
#include "readers/twod/qrcode/DataBlock.h"
#include "readers/twod/qrcode/DecodedBitStreamParser.h"

namespace zxing::qrcode {

Ref<DecoderResult> MicroQrDecoder::decode(Ref<BitMatrix> bits) {
    auto parser = MicroQrBitMatrixParser::create(std::move(bits));
    if (!parser)
        return Ref<DecoderResult>();
    if (Ref<DecoderResult> result = decodeParsed(*parser))
        return result;

    parser->remask();
    parser->setMirror(true);
    if (!parser->readFormatInformation() || !parser->readVersion())
        return Ref<DecoderResult>();
    parser->mirror();
    Ref<DecoderResult> result = decodeParsed(*parser);
    if (result)
        result->setOther(Ref<Counted>(new QRCodeDecoderMetaData(true)));
    return result;
}

Ref<DecoderResult> MicroQrDecoder::decodeParsed(MicroQrBitMatrixParser& parser) {
    const auto format = parser.readFormatInformation();
    const MicroQrVersion* version = parser.readVersion();
    if (!format || !version)
        return Ref<DecoderResult>();
    const auto codewords = parser.readCodewords();
    if (!codewords)
        return Ref<DecoderResult>();
    const ErrorCorrectionLevel& level = *format->ecLevel;
    const Ref<DataBlock> block = DataBlock::getSingleDataBlock(*codewords, *version, level);
    if (!block)
        return Ref<DecoderResult>();
    const int numData = block->getNumDataCodewords();
    if (!correctErrors(block->getCodewords(), numData))
        return Ref<DecoderResult>();
    ArrayRef<char> data(numData);
    for (int i = 0; i < numData; ++i)
        data[i] = block->getCodewords()[i];
    return DecodedBitStreamParser::decodeMicro(data, *version, level);
}

} // namespace zxing::qrcode
