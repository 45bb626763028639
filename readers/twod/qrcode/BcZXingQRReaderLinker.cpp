#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BitSource.h"
#include "readers/twod/qrcode/Detector.h"
#include "readers/twod/qrcode/BcBarcodeText.h"
#include "readers/twod/qrcode/Mode.h"

BcZXingQRReaderLinker::BcZXingQRReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::qr, "QR", manager),
      reader_(new zxing::qrcode::QRCodeReader(zxing::qrcode::detectQrSymbol)) {}

bool BcZXingQRReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    const bool qr = symbologyManager().isSymbologyEnabled(BcSymbology::qr);
    const bool microQr = symbologyManager().isSymbologyEnabled(BcSymbology::microQr);
    if (!qr && !microQr)
        return false;
    reader_->qrEnabled = qr;
    reader_->microQrEnabled = microQr;
    out = reader_->decode(image);
    return !out.empty();
}

std::shared_ptr<BcIBarcode> BcZXingQRReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    const bool micro = result->getFormat() == zxing::Result::microQrFormat;
    auto barcode = bcBarcodeWithText(micro ? BcSymbology::microQr : BcSymbology::qr, result->getText());
    if (!micro)
        barcode->setGs1DataCarrier(isGs1Stream(*result));
    return barcode;
}

std::shared_ptr<BcBarcodeLocation> BcZXingQRReaderLinker::locationFromResultPoints(
    const Points& points, KbVector2<int> origin, const BcBarcodeLocation& location) {
    static constexpr int order[4] = {0, 1, 2, 3};
    return locationFromCorners(points, order, origin, location);
}

bool BcZXingQRReaderLinker::isGs1Stream(const zxing::Result& result) {
    const zxing::ArrayRef<char>& raw = result.getRawBytes();
    zxing::ArrayRef<unsigned char> bytes(raw.size());
    for (int i = 0; i < raw.size(); ++i)
        bytes[i] = static_cast<unsigned char>(raw[i]);
    zxing::BitSource source(bytes);
    int bits = 0;
    if (source.available() < 4 || !source.readBits(4, bits))
        return false;
    const zxing::qrcode::Mode* mode = zxing::qrcode::Mode::forBits(bits);
    return mode == &zxing::qrcode::Mode::FNC1_FIRST_POSITION || mode == &zxing::qrcode::Mode::FNC1_SECOND_POSITION;
}

void kbInstallQrReading(BcSharp2dComponents& components) {
    components.qrLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingQRReaderLinker>(manager);
    };
}
