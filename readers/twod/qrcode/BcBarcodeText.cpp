#include "readers/twod/qrcode/BcBarcodeText.h"

#include "engine/BcIBarcode.h"
#include "readers/twod/qrcode/EncodedText.h"

#include <string>
#include <utility>
#include <vector>

std::shared_ptr<BcIBarcode> bcBarcodeWithText(BcSymbology symbology, const zxing::Ref<zxing::String>& text,
                                              std::vector<int32_t> symbolValues) {
    auto barcode =
        std::make_shared<BcIBarcode>(symbology, text ? text->getText() : std::string(), std::move(symbolValues));
    if (!text)
        return barcode;
    std::vector<BcEncodingRange> ranges;
    for (const auto& segment : zxing::encodingSegmentsOf(*text))
        ranges.push_back({segment.charset, segment.begin, segment.end});
    if (!ranges.empty())
        barcode->setDataEncodings(std::move(ranges));
    return barcode;
}
