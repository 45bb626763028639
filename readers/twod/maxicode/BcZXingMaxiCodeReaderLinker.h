#pragma once

#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/maxicode/MaxiCodeReader.h"

struct BcSharp2dComponents;

// Runs the MaxiCode reader on the regions the sharp 2D reader offers.
class BcZXingMaxiCodeReaderLinker : public BcIZXingReaderLinker {
public:
    explicit BcZXingMaxiCodeReaderLinker(const BcActiveSymbologyManager& manager);

    std::shared_ptr<BcIBarcode> makeBarcode(const zxing::Ref<zxing::Result>& result) override;
    zxing::Ref<zxing::Reader> getReader() override { return reader_; }
    void setGrayView(const BcGrayView& view) override { reader_->setGrayView(view); }
    // Enlarged only where a bull's-eye showed but did not read: at three pixels a hexagon the
    // direct binarization merges neighbouring modules.
    bool readsEnlargedRegions() const override { return reader_->sawBullsEye(); }

private:
    zxing::Ref<zxing::maxicode::MaxiCodeReader> reader_;
};

// Fills the MaxiCode slot of the sharp 2D reader.
void kbInstallMaxiCodeReading(BcSharp2dComponents& components);
