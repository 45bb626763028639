#pragma once

#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/aztec/AztecReader.h"

struct BcSharp2dComponents;

// Runs the Aztec reader on the regions the sharp 2D reader offers.
class BcZXingAztecReaderLinker : public BcIZXingReaderLinker {
public:
    explicit BcZXingAztecReaderLinker(const BcActiveSymbologyManager& manager);

    std::shared_ptr<BcIBarcode> makeBarcode(const zxing::Ref<zxing::Result>& result) override;
    zxing::Ref<zxing::Reader> getReader() override { return reader_; }
    // Enlarged only where a bull's-eye showed but did not read: at two to three pixels a module
    // the direct binarization loses modules of its mode message and layers.
    bool readsEnlargedRegions() const override { return reader_->sawBullsEye(); }
    void setLocationCoversImage(bool coversImage) override { reader_->locationCoversImage = coversImage; }
    void setGrayView(const BcGrayView& view) override { reader_->grey = view; }

private:
    zxing::Ref<zxing::aztec::AztecReader> reader_;
};

// Fills the Aztec slot of the sharp 2D reader.
void kbInstallAztecReading(BcSharp2dComponents& components);
