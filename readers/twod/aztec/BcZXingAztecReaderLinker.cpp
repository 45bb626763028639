#include "readers/twod/aztec/BcZXingAztecReaderLinker.h"

#include "engine/BcIBarcode.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/qrcode/EncodedText.h"

BcZXingAztecReaderLinker::BcZXingAztecReaderLinker(const BcActiveSymbologyManager& manager)
    : BcIZXingReaderLinker(BcSymbology::aztec, "Aztec", manager), reader_(new zxing::aztec::AztecReader(manager)) {}

std::shared_ptr<BcIBarcode> BcZXingAztecReaderLinker::makeBarcode(const zxing::Ref<zxing::Result>& result) {
    const zxing::Ref<zxing::String>& text = result->getText();
    auto barcode = std::make_shared<BcIBarcode>(BcSymbology::aztec, text ? text->getText() : std::string());
    if (text) {
        std::vector<BcEncodingRange> ranges;
        for (const auto& segment : zxing::encodingSegmentsOf(*text))
            ranges.push_back({segment.charset, segment.begin, segment.end});
        if (!ranges.empty())
            barcode->setDataEncodings(std::move(ranges));
    }
    return barcode;
}

void kbInstallAztecReading(BcSharp2dComponents& components) {
    components.aztecLinker = [](const BcActiveSymbologyManager& manager) {
        return std::make_unique<BcZXingAztecReaderLinker>(manager);
    };
}
