/*
 * Runs one sampled Micro QR matrix through format, version, codewords, error correction and bit
 * stream parsing, giving up with a null result at the first step that fails. The sequence in
 * decodeParsed is handed to decodeOrMirrored as a callback, so a mirrored attempt repeats all of
 * it on the same parser.
 */
#include "readers/twod/qrcode/MicroQrDecoder.h"

#include "readers/twod/QrBlockCorrector.h"
#include "readers/twod/qrcode/DataBlock.h"
#include "readers/twod/qrcode/DecodeOrMirrored.h"
#include "readers/twod/qrcode/DecodedBitStreamParser.h"

namespace zxing::qrcode {

Ref<DecoderResult> MicroQrDecoder::decode(Ref<BitMatrix> bits) {
    auto parser = MicroQrBitMatrixParser::create(std::move(bits));
    if (!parser)
        return Ref<DecoderResult>();
    return decodeOrMirrored(*parser, &MicroQrDecoder::decodeParsed);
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
    // Must run before the copy below, which takes the corrected data codewords and drops the check
    // codewords after them. For M1 the limit is 0.
    if (!correctErrors(block->getCodewords(), numData, format->maxCorrectableErrors()))
        return Ref<DecoderResult>();
    ArrayRef<char> data(numData);
    for (int i = 0; i < numData; ++i)
        data[i] = block->getCodewords()[i];
    return DecodedBitStreamParser::decodeMicro(data, *version, level);
}

} // namespace zxing::qrcode
