#pragma once

#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/MicroQrBitMatrixParser.h"

namespace zxing::qrcode {

// Decodes a sampled Micro QR matrix, retrying once on its mirror image. The matrix is changed in place.
class MicroQrDecoder : public Decoder {
public:
    Ref<DecoderResult> decode(Ref<BitMatrix> bits) override;

private:
    static Ref<DecoderResult> decodeParsed(MicroQrBitMatrixParser& parser);
};

} // namespace zxing::qrcode
