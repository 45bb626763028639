#include "symbologies/decoders/BcSymbologyDecoderCode93.h"

#include "symbologies/barcodes/BcBarcodeWithChecksum.h"

#include <memory>

namespace {

constexpr int32_t kStartStop = 47;
// The values 43 to 46 are shifts.
constexpr int32_t kFirstShift = 43;
// Start, the two check characters and stop.
constexpr size_t kFramingValues = 4;
constexpr size_t kFewestValues = 5;

// The Code 39 full-ASCII shift that each Code 93 shift character acts as.
constexpr std::string_view kShiftCharacters = "$%/+";

} // namespace

bool BcSymbologyDecoderCode93::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() < kFewestValues || values.front() != kStartStop || values.back() != kStartStop)
        return true;

    std::optional<std::string> text =
        mapShiftedText(std::span(values).subspan(1, values.size() - kFramingValues), kFirstShift, kShiftCharacters);
    if (!text)
        return true;

    auto barcode = std::make_shared<BcBarcodeCode93>(std::move(*text), values);
    if (barcode->isChecksumValid())
        setBarcode(std::move(barcode));
    return true;
}
