/*
 * Takes an image through detection, sampling and decoding, and wraps the outcome as a QR result, a
 * Micro QR result or a location only. The detector and the optional resampler are supplied
 * callbacks, and the symbol kind reported by the detector selects which of the two decoders runs.
 */
#include "readers/twod/qrcode/QRCodeReader.h"

namespace zxing::qrcode {

namespace {

std::vector<KbVector2<float>> pointsOf(const ArrayRef<Ref<ResultPoint>>& points) {
    std::vector<KbVector2<float>> converted;
    converted.reserve(static_cast<size_t>(points.size()));
    for (int i = 0; i < points.size(); ++i)
        converted.push_back({points[i]->getX(), points[i]->getY()});
    return converted;
}

} // namespace

Ref<DecoderResult> QRCodeReader::decodeDetected(const DetectorResult& detected, bool isMicroQr) {
    Decoder& decoder = isMicroQr ? microDecoder_ : decoder_;
    Ref<DecoderResult> decoded = decoder.decode(detected.getBits());
    // Other samplings are tried only after the first fails, in the order given, stopping at the
    // first that decodes.
    if (!decoded && resample_)
        for (const Ref<BitMatrix>& resampled : resample_(detected, isMicroQr))
            if ((decoded = decoder.decode(resampled)))
                break;
    return decoded;
}

Ref<Result> QRCodeReader::decode(const BitMatrix& image) {
    bool isMicroQr = false;
    Ref<DetectorResult> detected = detect_(image, qrEnabled, microQrEnabled, isMicroQr);
    if (!detected)
        return Ref<Result>();

    Ref<DecoderResult> decoded = decodeDetected(*detected, isMicroQr);
    // A QR symbol's finder and the modules beside it can pass for a Micro QR symbol: one that
    // does not decode leaves the QR detection its turn.
    if (!decoded && isMicroQr && qrEnabled) {
        bool detectedMicroQr = false;
        if (const Ref<DetectorResult> qr = detect_(image, true, false, detectedMicroQr))
            if ((decoded = decodeDetected(*qr, false))) {
                // Replaced only on success, so the points and format always belong to the symbol
                // that decoded. If the QR attempt fails too, the location below comes from the
                // Micro QR detection.
                detected = qr;
                isMicroQr = false;
            }
    }
    if (decoded) {
        return Ref<Result>(new Result(decoded->getText(), decoded->getRawBytes(),
                                      isMicroQr ? Result::microQrFormat : Result::qrCodeFormat,
                                      pointsOf(detected->getPoints())));
    }
    const ArrayRef<Ref<ResultPoint>> located = detected->getValidPoints();
    if (located.size() == 0)
        return Ref<Result>();
    return Result::locatedOnly(pointsOf(located));
}

} // namespace zxing::qrcode
