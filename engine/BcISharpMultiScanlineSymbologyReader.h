#pragma once

#include "engine/BcIReader1d.h"

#include <memory>
#include <utility>

// A reader of stacked or GS1 DataBar codes that combines many binarized scanlines of
// one location.
class BcISharpMultiScanlineSymbologyReader : public BcIReader1d {
public:
    // The binarized scanlines of a location with the scanlines they came from; defined
    // by the sharp 1D reading library, which builds it.
    struct BinarizedScanlineCollection;

    using BcIReader1d::BcIReader1d;

    const std::shared_ptr<BinarizedScanlineCollection>& binarizedScanlines() const { return binarizedScanlines_; }
    void setBinarizedScanlines(std::shared_ptr<BinarizedScanlineCollection> scanlines) {
        binarizedScanlines_ = std::move(scanlines);
    }

protected:
    std::shared_ptr<BinarizedScanlineCollection> binarizedScanlines_;
};
