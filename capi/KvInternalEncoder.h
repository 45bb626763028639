#pragma once

#include "base/KbIntrusiveCountedBase.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "symbologies/encoders/BcRenderBarcodeImage.h"

#include <memory>
#include <utility>

// The object behind an encoder handle: the symbology's encoder, which keeps the quiet
// zones and the unit size, and the frame of rows around its bars.
class KvInternalEncoder : public KbIntrusiveCountedBase<KvInternalEncoder> {
public:
    explicit KvInternalEncoder(std::unique_ptr<BcISymbologyEncoder> symbologyEncoder)
        : symbologyEncoder_(std::move(symbologyEncoder)) {}

    BcISymbologyEncoder& symbologyEncoder() const { return *symbologyEncoder_; }
    BcBarcodeImageLayout& layout() { return layout_; }

private:
    std::unique_ptr<BcISymbologyEncoder> symbologyEncoder_;
    BcBarcodeImageLayout layout_;
};
