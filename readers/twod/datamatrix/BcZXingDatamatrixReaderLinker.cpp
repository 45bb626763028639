#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"

#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/datamatrix/BcDirectPartMarkingStage.h"

namespace {

// A symbol that starts with FNC1 carries GS1 data.
constexpr char fnc1Codeword = char(232);

} // namespace

BcZXingDatamatrixReaderLinker::BcZXingDatamatrixReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::dataMatrix, "DataMatrix", manager),
      reader_(new zxing::datamatrix::DataMatrixReader(manager)) {}

bool BcZXingDatamatrixReaderLinker::decode(const zxing::BitMatrix& image, zxing::Ref<zxing::Result>& out) {
    reader_->mode = dataMatrixMode_;
    reader_->localizationMode = localizationMode_;
    return BcIZXingReaderLinker::decode(image, out);
}

std::shared_ptr<BcIBarcode> BcZXingDatamatrixReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    const zxing::Ref<zxing::String>& text = result->getText();
    auto barcode = std::make_shared<BcIBarcode>(BcSymbology::dataMatrix, text ? text->getText() : std::string());
    const zxing::ArrayRef<char>& raw = result->getRawBytes();
    barcode->setGs1DataCarrier(raw.size() > 0 && raw[0] == fnc1Codeword);
    return barcode;
}

void kbInstallDataMatrixReading(BcSharp2dComponents& components) {
    components.dataMatrixLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingDatamatrixReaderLinker>(manager);
    };
    components.directPartMarkingStage = [] { return std::make_unique<BcDirectPartMarkingStage>(); };
}
