#pragma once

#include "engine/BcIReader.h"

#include <cstdint>
#include <memory>
#include <utility>

class BcScanlineCollectionDefault;

// A reader that reads along scanlines laid over a location. The 1D readers of one
// frame share the scanlines of a location through the collection.
class BcIReader1d : public BcIReader {
public:
    using BcIReader::BcIReader;

    // The code direction hint of the scanner settings (0 none .. 6 horizontal),
    // written before every frame.
    int32_t direction() const { return direction_; }
    void setDirection(int32_t direction) { direction_ = direction; }

    const std::shared_ptr<BcScanlineCollectionDefault>& scanlineCollection() const { return scanlineCollection_; }
    void setScanlineCollection(std::shared_ptr<BcScanlineCollectionDefault> collection) {
        scanlineCollection_ = std::move(collection);
    }

    // Keeps the cached collection when it was built for this very image object and
    // location object; otherwise builds one for them and the code direction hint.
    // Defined with the scanline collection, by the scanline reading library, so that
    // the engine does not depend on it.
    void updateScanlineCollection(const std::shared_ptr<KbIImage>& image,
                                  const std::shared_ptr<BcBarcodeLocation>& location, int32_t codeDirectionHint);

protected:
    int32_t direction_ = 0;
    std::shared_ptr<BcScanlineCollectionDefault> scanlineCollection_;
};
