/*
 * Joins the Aztec reader to the sharp 2D reader: a factory put in the component table builds the
 * linker, which wraps a reader's result as a barcode of text and raw byte values.
 */
#include "readers/twod/aztec/BcZXingAztecReaderLinker.h"

#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/qrcode/BcBarcodeText.h"

// The reader keeps a pointer to the manager, which must therefore outlive this linker.
BcZXingAztecReaderLinker::BcZXingAztecReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::aztec, "Aztec", manager), reader_(new zxing::aztec::AztecReader(manager)) {}

std::shared_ptr<BcIBarcode> BcZXingAztecReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    return bcBarcodeWithText(BcSymbology::aztec, result->getText(), rawByteValues(result->getRawBytes()));
}

void kbInstallAztecReading(BcSharp2dComponents& components) {
    components.aztecLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingAztecReaderLinker>(manager);
    };
}
