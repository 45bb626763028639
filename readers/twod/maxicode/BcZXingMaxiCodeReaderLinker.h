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
    // A new location: what its passes show starts afresh.
    void setLocationCoversImage(bool /*coversImage*/) override {
        sawBullsEye_ = false;
        reader_->beginLocation();
    }
    bool decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) override;
    // Enlarged only where a bull's-eye showed but did not read: at three pixels a hexagon the
    // direct binarization merges neighbouring modules. Any pass over the location counts: the
    // rings the local thresholds part, the histogram's one threshold may join.
    bool readsEnlargedRegions() const override { return sawBullsEye_; }
    // An enlarged region whose bull's-eye did not read gets the look for modules of a pixel and
    // a half, as on the far side of a small symbol seen obliquely.
    bool sawSignsOfSymbol() const override { return reader_->sawBullsEye(); }

private:
    zxing::Ref<zxing::maxicode::MaxiCodeReader> reader_;
    bool sawBullsEye_ = false;
};

// Fills the MaxiCode slot of the sharp 2D reader.
void kbInstallMaxiCodeReading(BcSharp2dComponents& components);
