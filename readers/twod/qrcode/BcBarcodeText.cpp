/*
 * Turns decoded text into an engine barcode and keeps the barcode's encoding ranges matched to its
 * bytes when the first byte goes.
 */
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
    // Null text still gives a barcode, with empty data and no encodings taken.
    if (text)
        bcTakeEncodings(*barcode, *text);
    return barcode;
}

void bcTakeEncodings(BcIBarcode& barcode, const zxing::String& text) {
    std::vector<BcEncodingRange> ranges;
    for (const auto& segment : zxing::encodingSegmentsOf(text))
        ranges.push_back({segment.charset, segment.begin, segment.end});
    if (!ranges.empty())
        barcode.setDataEncodings(std::move(ranges));
}

void bcRemoveLeadingByte(BcIBarcode& barcode) {
    if (barcode.data().empty())
        return;
    // Ranges are half-open, so both ends move down by one but stop at 0. Removing the byte turns
    // 0-1 into 0-0, which is dropped, and 1-5 into 0-4.
    std::vector<BcEncodingRange> ranges;
    for (BcEncodingRange range : barcode.dataEncodings()) {
        range.start = range.start > 0 ? range.start - 1 : 0;
        range.end = range.end > 0 ? range.end - 1 : 0;
        if (range.end > range.start)
            ranges.push_back(std::move(range));
    }
    barcode.setData(barcode.data().substr(1));
    barcode.setDataEncodings(std::move(ranges));
}
