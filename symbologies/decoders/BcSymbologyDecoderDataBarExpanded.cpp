/*
 * Flattens the data characters into one bit stream, leaves its interpretation to the parser and
 * wraps the returned element string in a GS1 barcode. The check character stays out of the stream
 * but remains among the barcode's values.
 */
#include "symbologies/decoders/BcSymbologyDecoderDataBarExpanded.h"

#include "engine/BcIBarcode.h"
#include "symbologies/decoders/BcIStackedDataParser.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kBitsPerCharacter = 12;
constexpr int32_t kCharacterLimit = 1 << kBitsPerCharacter;
constexpr char kGroupSeparator = 0x1D;

} // namespace

BcSymbologyDecoderDataBarExpanded::BcSymbologyDecoderDataBarExpanded(std::shared_ptr<const BcIStackedDataParser> parser)
    : parser_(std::move(parser)) {}

bool BcSymbologyDecoderDataBarExpanded::decode() {
    const std::vector<int32_t>& values = symbolValues();
    // At least one data character is needed, because bits.front() below requires a stream that is
    // not empty.
    if (values.size() < 2 || parser_ == nullptr)
        return true;
    // A value of more than twelve bits would lose its high bits and decode as another.
    if (std::any_of(values.begin(), values.end(), [](int32_t v) { return v < 0 || v >= kCharacterLimit; }))
        return true;

    std::vector<bool> bits;
    bits.reserve((values.size() - 1) * kBitsPerCharacter);
    // Highest bit first: 2049 adds a 1, ten zeros and a 1.
    for (auto value = values.begin() + 1; value != values.end(); ++value)
        for (int bit = kBitsPerCharacter - 1; bit >= 0; --bit)
            bits.push_back(((*value >> bit) & 1) != 0);

    std::string text = parser_->parseExpandedBits(bits);
    // A group separator ends a variable-length field, so after the last field it separates
    // nothing.
    if (!text.empty() && text.back() == kGroupSeparator)
        text.pop_back();

    auto barcode = std::make_shared<BcIBarcode>(BcSymbology::databarExpanded, std::move(text), values);
    barcode->setGs1DataCarrier(true);
    // The first bit after the check character is the linkage flag.
    barcode->setCompositeFlag(bits.front() ? BcIBarcode::kCompositeLinked : BcIBarcode::kCompositeNone);
    setBarcode(std::move(barcode));
    return true;
}
