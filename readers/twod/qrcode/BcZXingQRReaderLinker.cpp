#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BitSource.h"
#include "readers/twod/qrcode/Detector.h"
#include "readers/twod/qrcode/BcBarcodeText.h"
#include "readers/twod/qrcode/BcQrGraySampler.h"
#include "readers/twod/qrcode/Mode.h"

#include <algorithm>

namespace {

// Finder patterns of at most this module size in pixels belong to symbols an enlarged look
// may still read.
constexpr float largestSmallModule = 3.5f;
// Half a window's side in modules: from a finder's centre past the far corner of any Micro QR
// symbol and of the smallest QR versions.
constexpr float windowReachModules = 30;
// Windows per detection, around the finders seen most often.
constexpr size_t maximumWindows = 3;
// Windows around patterns whose rings were not closed.
constexpr size_t maximumOpenRingWindows = 1;

// Adds windows around the small patterns seen most often, up to `most` windows in all.
void addSmallFinderWindows(std::vector<KbRectangle<int>>& windows,
                           std::vector<zxing::Ref<zxing::qrcode::FinderPattern>> patterns, size_t most, int width,
                           int height) {
    std::erase_if(patterns, [](const auto& pattern) { return pattern->getEstimatedModuleSize() > largestSmallModule; });
    std::stable_sort(patterns.begin(), patterns.end(),
                     [](const auto& a, const auto& b) { return a->getCount() > b->getCount(); });
    for (const auto& pattern : patterns) {
        if (windows.size() >= most)
            break;
        const float reach = windowReachModules * pattern->getEstimatedModuleSize();
        const int left = std::max(0, int(pattern->getX() - reach));
        const int top = std::max(0, int(pattern->getY() - reach));
        const int right = std::min(width, int(pattern->getX() + reach) + 1);
        const int bottom = std::min(height, int(pattern->getY() + reach) + 1);
        if (right - left >= 4 && bottom - top >= 4)
            windows.push_back({left, top, right - left, bottom - top});
    }
}

} // namespace

BcZXingQRReaderLinker::BcZXingQRReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::qr, "QR", manager),
      reader_(new zxing::qrcode::QRCodeReader(
          [this](const zxing::BitMatrix& image, bool qr, bool microQr, bool& isMicroQr) {
              return detect(image, qr, microQr, isMicroQr);
          },
          [this](const zxing::DetectorResult& detected, bool isMicroQr) {
              return bcSampleQrFromGray(grey_, detected, isMicroQr);
          })) {}

zxing::Ref<zxing::DetectorResult> BcZXingQRReaderLinker::detect(const zxing::BitMatrix& image, bool qr, bool microQr,
                                                                bool& isMicroQr) {
    zxing::qrcode::Detector detector(image);
    detector.grey = grey_;
    const auto result = detector.detect(qr, microQr, &isMicroQr);
    windows_.clear();
    addSmallFinderWindows(windows_, detector.seenFinderPatterns(), maximumWindows, image.getWidth(),
                          image.getHeight());
    // At a pixel and a half per module, as on the far side of a symbol seen obliquely, the
    // region's binarization often joins a finder's centre to its outer ring; enlarged, its
    // rings come out whole. Texture passes the cross checks too, so such patterns get one
    // window, and only where no finder was seen: a symbol found there keeps its location.
    if (windows_.empty())
        addSmallFinderWindows(windows_, detector.seenOpenRingPatterns(), maximumOpenRingWindows, image.getWidth(),
                              image.getHeight());
    sawFinder_ = !detector.seenFinderPatterns().empty();
    return result ? *result : zxing::Ref<zxing::DetectorResult>();
}

bool BcZXingQRReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    const bool qr = symbologyManager().isSymbologyEnabled(BcSymbology::qr);
    const bool microQr = symbologyManager().isSymbologyEnabled(BcSymbology::microQr);
    windows_.clear();
    sawFinder_ = false;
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
