#pragma once

#include "engine/BcReaderResult.h"
#include "readers/blurry/BlurryScanlineMetaData.h"

#include <cstddef>
#include <memory>
#include <vector>

// What the blurry reader made of one location: one entry per scanline it decoded, in the
// order it tried them.
class BcBlurryReaderResult : public BcReaderResult {
public:
    explicit BcBlurryReaderResult(std::shared_ptr<BcBarcodeLocation> location);

    std::vector<BlurryScanlineMetaData> scanlines;

    size_t scanlineCount() const { return scanlines.size(); }
    bool isScanlineDecoded(size_t index) const { return index < scanlines.size() && scanlines[index].decoded; }
};
