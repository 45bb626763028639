#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"
#include "readers/twod/Reader.h"
#include "readers/twod/Result.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/MicroQrDecoder.h"

#include <functional>
#include <vector>

namespace zxing::qrcode {

// Reads one binarized 2D candidate: detects a QR or Micro QR symbol, samples and decodes it. A symbol
// that was found but not decoded gives a location-only result; nothing found gives null.
class QRCodeReader : public Reader {
public:
    // Finds and samples a symbol in the image; sets isMicroQr when the sampled matrix is Micro QR.
    // Null when nothing is found. The QR detector plugs in here; tests use stand-ins.
    using Detect = std::function<Ref<DetectorResult>(const BitMatrix& image, bool qrEnabled,
                                                     bool microQrEnabled, bool& isMicroQr)>;

    // Samples a detected symbol other ways, for when its first sampling does not decode: the
    // matrices to try in turn.
    using Resample = std::function<std::vector<Ref<BitMatrix>>(const DetectorResult& detected, bool isMicroQr)>;

    explicit QRCodeReader(Detect detect, Resample resample = {})
        : detect_(std::move(detect)), resample_(std::move(resample)) {}

    Ref<Result> decode(const BitMatrix& image) override;
    Decoder& getDecoder() { return decoder_; }

    bool qrEnabled = true;
    bool microQrEnabled = false;

private:
    Ref<DecoderResult> decodeDetected(const DetectorResult& detected, bool isMicroQr);

    Detect detect_;
    Resample resample_;
    Decoder decoder_;
    MicroQrDecoder microDecoder_;
};

} // namespace zxing::qrcode
