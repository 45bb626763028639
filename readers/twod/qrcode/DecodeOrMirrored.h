#pragma once

#include "readers/twod/DecoderResult.h"
#include "readers/twod/qrcode/Decoder.h"

namespace zxing::qrcode {

// Decodes through `decodeParsed`; failing that, the symbol may have been printed or sampled mirrored:
// undo the unmasking, read format and version from their transposed positions, then transpose the
// whole matrix for the codewords. A mirrored read is marked as such.
template <typename Parser, typename DecodeParsed>
Ref<DecoderResult> decodeOrMirrored(Parser& parser, DecodeParsed decodeParsed) {
    if (Ref<DecoderResult> result = decodeParsed(parser))
        return result;
    parser.remask();
    parser.setMirror(true);
    if (!parser.readFormatInformation() || !parser.readVersion())
        return Ref<DecoderResult>();
    parser.mirror();
    Ref<DecoderResult> result = decodeParsed(parser);
    if (result)
        result->setOther(Ref<Counted>(new QRCodeDecoderMetaData(true)));
    return result;
}

} // namespace zxing::qrcode
