/*
 * Offers a MaxiCode reader to the sharp 2D reader through a factory that makes a new linker per
 * call, and turns its results into barcodes.
 */
#include "readers/twod/maxicode/BcZXingMaxiCodeReaderLinker.h"

#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/qrcode/BcBarcodeText.h"

BcZXingMaxiCodeReaderLinker::BcZXingMaxiCodeReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::maxicode, "MaxiCode", manager),
      reader_(new zxing::maxicode::MaxiCodeReader(manager)) {}

bool BcZXingMaxiCodeReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    const bool decoded = BcIZXingReaderLinker::decode(image, out);
    // Updated whether or not the pass decoded; once set it stays set through later passes, until
    // setLocationCoversImage clears it for the next location.
    sawBullsEye_ = sawBullsEye_ || reader_->sawBullsEye();
    return decoded;
}

std::shared_ptr<BcIBarcode> BcZXingMaxiCodeReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    return bcBarcodeWithText(BcSymbology::maxicode, result->getText(), rawByteValues(result->getRawBytes()));
}

void kbInstallMaxiCodeReading(BcSharp2dComponents& components) {
    components.maxiCodeLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingMaxiCodeReaderLinker>(manager);
    };
}
