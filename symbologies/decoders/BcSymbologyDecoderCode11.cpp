/*
 * Checks length and framing, maps the values between the frame to text, and gives the barcode that
 * text together with the full value list.
 */
#include "symbologies/decoders/BcSymbologyDecoderCode11.h"

#include "engine/BcIBarcode.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"

#include <memory>

namespace {

constexpr size_t kFewestValues = 4;
// A length the symbology excludes.
constexpr size_t kRejectedLength = 13;

// Start/stop values are numbered right after the data patterns: with 11 data patterns and one
// start/stop pattern, only 11 would pass.
bool isStartStop(int32_t value) {
    const auto first = static_cast<int32_t>(BcSymbologyDescriptionCode11::dataPatterns().size());
    const auto count = static_cast<int32_t>(BcSymbologyDescriptionCode11::startStopPatterns().size());
    return value >= first && value < first + count;
}

} // namespace

BcSymbologyDecoderCode11::BcSymbologyDecoderCode11() : BcISymbologyDecoder("0123456789-") {}

bool BcSymbologyDecoderCode11::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() < kFewestValues || values.size() == kRejectedLength)
        return true;
    if (!isStartStop(values.front()) || !isStartStop(values.back()))
        return true;
    // The frame is cut off before the table test because the table has no start/stop character.
    // The length test above keeps size() - 2 from wrapping around.
    const std::span<const int32_t> data = std::span(values).subspan(1, values.size() - 2);
    if (!everySymbolValueInTable(data))
        return true;
    std::optional<std::string> text = mapSymbolsToText(data);
    if (text)
        setBarcode(std::make_shared<BcIBarcode>(BcSymbology::code11, std::move(*text), values));
    return true;
}
