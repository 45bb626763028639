/*
 * Accepts a value sequence framed by start/stop characters and maps all of it, frame included, to
 * text; a sequence that fails a test leaves no barcode.
 */
#include "symbologies/decoders/BcSymbologyDecoderCodabar.h"

#include "engine/BcIBarcode.h"

#include <memory>

namespace {

// Positions of A to D in the constructor's table, where ten digits and six punctuation characters
// fill 0 to 15. Reordering that table moves these bounds.
constexpr int32_t kFirstStartStop = 16;
constexpr int32_t kLastStartStop = 19;
constexpr size_t kFewestValues = 5;

bool isStartStop(int32_t value) { return value >= kFirstStartStop && value <= kLastStartStop; }

} // namespace

BcSymbologyDecoderCodabar::BcSymbologyDecoderCodabar() : BcISymbologyDecoder("0123456789-$:/.+ABCD") {}

bool BcSymbologyDecoderCodabar::decode() {
    const std::vector<int32_t>& values = symbolValues();
    if (values.size() < kFewestValues || !isStartStop(values.front()) || !isStartStop(values.back()))
        return true;
    if (!everySymbolValueInTable(values))
        return true;
    std::optional<std::string> text = mapSymbolsToText(values);
    if (text)
        setBarcode(std::make_shared<BcIBarcode>(BcSymbology::codabar, std::move(*text), values));
    return true;
}
