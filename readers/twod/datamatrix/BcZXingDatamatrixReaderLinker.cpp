/*
 * Connects the Data Matrix reader to the sharp 2D reader. Each decode hands the stored modes to
 * the zxing reader and then runs the shared linker decode; a result's text becomes a barcode whose
 * GS1 flag comes from its first byte. The install function fills the component slots with
 * factories, so a linker or marking stage is made when its factory is called.
 */
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/datamatrix/BcDirectPartMarkingStage.h"
#include "readers/twod/qrcode/BcBarcodeText.h"

#include <string>
#include <utility>

namespace {

// The decoder writes FNC1 as the group separator: a text that opens with one is GS1 data.
constexpr char kGroupSeparator = 0x1D;

} // namespace

BcZXingDatamatrixReaderLinker::BcZXingDatamatrixReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::dataMatrix, "DM", manager),
      reader_(new zxing::datamatrix::DataMatrixReader(manager)) {}

bool BcZXingDatamatrixReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    // The setter merely stores the modes, so they are copied into the reader here; a change takes
    // effect from the next decode.
    reader_->mode = dataMatrixMode_;
    reader_->localizationMode = localizationMode_;
    return BcIZXingReaderLinker::decode(image, out);
}

std::shared_ptr<BcIBarcode> BcZXingDatamatrixReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    auto barcode = bcBarcodeWithText(BcSymbology::dataMatrix, result->getText());
    const std::string& data = barcode->data();
    const bool gs1 = !data.empty() && data.front() == kGroupSeparator;
    // Set before the strip below, which may remove the very byte the flag is judged by.
    barcode->setGs1DataCarrier(gs1);
    // A lone separator stays: the code would otherwise report no data at all.
    const BcBarcodeSymbologySettings* settings = symbologyManager().findSymbologySettings(BcSymbology::dataMatrix);
    if (gs1 && data.size() > 1 && settings != nullptr && settings->isExtensionEnabled(kExtensionStripLeadingFnc1))
        bcRemoveLeadingByte(*barcode);
    return barcode;
}

void kbInstallDataMatrixReading(BcSharp2dComponents& components) {
    components.dataMatrixLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingDatamatrixReaderLinker>(manager);
    };
    components.directPartMarkingStage = [] { return std::make_unique<BcDirectPartMarkingStage>(); };
}
