#pragma once

#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/Result.h"
#include "readers/twod/qrcode/QRCodeReader.h"

struct BcSharp2dComponents;

// Runs the QR reader, with this library's detector, on the regions the sharp
// 2D reader offers, looking for QR Code and Micro QR as each is enabled.
class BcZXingQRReaderLinker : public BcIZXingReaderLinker {
public:
    explicit BcZXingQRReaderLinker(const BcActiveSymbologyManager& manager);

    bool decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) override;
    std::shared_ptr<BcIBarcode> makeBarcode(const zxing::Ref<zxing::Result>& result) override;
    // The detector's corners are already in reading order.
    std::shared_ptr<BcBarcodeLocation> locationFromResultPoints(const Points& points, KbVector2<int> origin,
                                                                const BcBarcodeLocation& location) override;
    zxing::Ref<zxing::Reader> getReader() override { return reader_; }
    bool readsEnlargedRegions() const override { return true; }
    // Around the finder patterns of small modules the last detection saw.
    std::vector<KbRectangle<int>> windowsToEnlarge() const override { return windows_; }
    bool sawSignsOfSymbol() const override { return sawFinder_; }
    void setGrayView(const BcGrayView& view) override { grey_ = view; }

    // Whether the bit stream starts with an FNC1 mode: a GS1 symbol.
    static bool isGs1Stream(const zxing::Result& result);

private:
    zxing::Ref<zxing::DetectorResult> detect(const zxing::BitMatrix& image, bool qr, bool microQr, bool& isMicroQr);

    zxing::Ref<zxing::qrcode::QRCodeReader> reader_;
    std::vector<KbRectangle<int>> windows_;
    bool sawFinder_ = false;
    BcGrayView grey_;
};

// Fills the QR slot of the sharp 2D reader.
void kbInstallQrReading(BcSharp2dComponents& components);
