// The engine declares this member of its 1D reader base; it is defined here,
// beside the scanline collection, so that the engine does not depend on it.
#include "engine/BcIReader1d.h"

#include "readers/sharp1d/BcScanlineCollectionDefault.h"

void BcIReader1d::updateScanlineCollection(const std::shared_ptr<KbIImage>& image,
                                           const std::shared_ptr<BcBarcodeLocation>& location,
                                           int32_t codeDirectionHint) {
    if (scanlineCollection_ && scanlineCollection_->image() == image && scanlineCollection_->location() == location)
        return;
    scanlineCollection_ = std::make_shared<BcScanlineCollectionDefault>(image, location, codeDirectionHint);
}
