#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/DecoderResult.h"
#include "readers/twod/qrcode/BitMatrixParser.h"

namespace zxing::qrcode {

// Marks a result that was read from the transposed matrix.
class QRCodeDecoderMetaData : public Counted {
public:
    explicit QRCodeDecoderMetaData(bool mirrored) : mirrored_(mirrored) {}
    bool isMirrored() const { return mirrored_; }

private:
    bool mirrored_;
};

// Decodes a sampled QR module matrix (set bit = dark module), retrying once on its mirror image. The
// matrix is changed in place. Failure gives a null result.
class Decoder {
public:
    virtual ~Decoder() = default;
    virtual Ref<DecoderResult> decode(Ref<BitMatrix> bits);
    Ref<DecoderResult> decodeParsed(BitMatrixParser& parser);
};

} // namespace zxing::qrcode
