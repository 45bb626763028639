#pragma once

#include "readers/twod/BcIZXingReaderLinker.h"
#include "readers/twod/datamatrix/DataMatrixReader.h"

struct BcSharp2dComponents;

// Runs the Data Matrix reader on the regions the sharp 2D reader offers, with the
// Data Matrix and localization modes the 2D reader's options set.
class BcZXingDatamatrixReaderLinker : public BcIZXingReaderLinker {
public:
    explicit BcZXingDatamatrixReaderLinker(const BcActiveSymbologyManager& manager);

    bool decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) override;
    std::shared_ptr<BcIBarcode> makeBarcode(const zxing::Ref<zxing::Result>& result) override;
    zxing::Ref<zxing::Reader> getReader() override { return reader_; }
    // Enlarged only where an L showed a symbol of small modules that did not read.
    bool readsEnlargedRegions() const override { return !reader_->unreadSmallSymbols().empty(); }
    std::vector<KbRectangle<int>> windowsToEnlarge() const override { return reader_->unreadSmallSymbols(); }
    bool sawSignsOfSymbol() const override { return readsEnlargedRegions(); }
    void setGrayView(const BcGrayView& view) override { reader_->grey = view; }
    void setDataMatrixModes(int dataMatrixMode, int localizationMode) override {
        dataMatrixMode_ = dataMatrixMode;
        localizationMode_ = localizationMode;
    }

private:
    zxing::Ref<zxing::datamatrix::DataMatrixReader> reader_;
    int dataMatrixMode_ = 2;
    int localizationMode_ = 1;
};

// Fills the Data Matrix and direct-part-marking slots of the sharp 2D reader.
void kbInstallDataMatrixReading(BcSharp2dComponents& components);
