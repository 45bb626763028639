#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/Result.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/MicroQrDecoder.h"

#include <functional>

namespace zxing::qrcode {

// Reads one binarized 2D candidate: detects a QR or Micro QR symbol, samples and decodes it. A symbol
// that was found but not decoded gives a location-only result; nothing found gives null.
class QRCodeReader : public Counted {
public:
    // Finds and samples a symbol in the image; sets isMicroQr when the sampled matrix is Micro QR.
    // Null when nothing is found.
    using Detect = std::function<Ref<DetectorResult>(const Ref<BitMatrix>& image, bool qrEnabled,
                                                     bool microQrEnabled, bool& isMicroQr)>;

    explicit QRCodeReader(Detect detect) : detect_(std::move(detect)) {}

    Ref<Result> decode(Ref<BitMatrix> image);
    Decoder& getDecoder() { return decoder_; }

    bool qrEnabled = true;
    bool microQrEnabled = false;

private:
    Detect detect_;
    Decoder decoder_;
    MicroQrDecoder microDecoder_;
};

} // namespace zxing::qrcode
