/*
 * Rebuilds a GTIN from packed bits and appends the weight, price, date or general-purpose data
 * that follows it. The parseInformation methods read fields at fixed bit positions and append them
 * to one buffer in output order. The GTIN has to be written first and in full, because its check
 * digit is computed from digits already in the buffer. The weight decoders share one routine and
 * supply the AI and the value correction through virtual methods. Lengths and values that fail a
 * check raise NotFoundException instead of producing misaligned text.
 */
#include "readers/multiline/gs1/AI01Decoders.h"

#include "readers/multiline/gs1/FieldParser.h"
#include "readers/twod/Exception.h"

namespace zxing::oned::rss::expanded::decoders {
namespace {

constexpr int kGtinGroups = 4;
constexpr int kGtinGroupBits = 10;
constexpr int kCheckedDigits = 13;
// Weight fields carry a decimal point position and five digits; dates count days from 2000.
constexpr int kWeightLimit = 1000000;
constexpr int kWeightDigitsLimit = 100000;
constexpr int kNoDate = 38400;

// A value longer than `digits` is written in full, not cut; std::min then keeps the unsigned
// subtraction from wrapping. With 6 digits, 2345 becomes 002345.
void appendPadded(std::string& buffer, int value, std::size_t digits) {
    const std::string text = std::to_string(value);
    buffer.append(digits - std::min(digits, text.size()), '0');
    buffer += text;
}

// A 10-bit group or currency code above 999 would write four digits where three belong.
void appendThreeDigits(std::string& buffer, int value) {
    if (value > 999)
        throw NotFoundException();
    appendPadded(buffer, value, 3);
}

} // namespace

void AI01decoder::encodeCompressedGtin(std::string& buffer, int position) const {
    buffer += "01";
    // Taken after the AI, so the check digit covers the 9 and the 12 digits behind it but not the
    // 01.
    const std::size_t initialPosition = buffer.size();
    buffer += '9';
    encodeCompressedGtinWithoutAI(buffer, position, initialPosition);
}

void AI01decoder::encodeCompressedGtinWithoutAI(std::string& buffer, int position,
                                                std::size_t initialBufferPosition) const {
    // Four groups use 40 bits and give 12 digits. A group of 7 must become 007, or the check digit
    // would be computed over shifted positions.
    for (int i = 0; i < kGtinGroups; ++i)
        appendThreeDigits(buffer, bits(position + kGtinGroupBits * i, kGtinGroupBits));
    appendCheckDigit(buffer, initialBufferPosition);
}

// The weights alternate 3, 1, 3 from the first of the 13 digits. For 9001234567890 the sum is 3 *
// 29 + 25 = 112, so 8 is appended.
void AI01decoder::appendCheckDigit(std::string& buffer, std::size_t initialBufferPosition) {
    int sum = 0;
    for (int i = 0; i < kCheckedDigits; ++i) {
        const int digit = buffer.at(initialBufferPosition + static_cast<std::size_t>(i)) - '0';
        sum += i % 2 == 0 ? 3 * digit : digit;
    }
    // A sum divisible by 10 is a case of its own: 10 - 0 would append two digits.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    buffer += std::to_string(check);
}

std::string AI01AndOtherAIs::parseInformation() {
    std::string buffer = "01";
    const std::size_t initialPosition = buffer.size();
    const int indicatorDigit = bits(4, 4);
    // Four bits reach 15, and a two-digit indicator would push the last GTIN digit out of the 13
    // that are checked.
    if (indicatorDigit > 9)
        throw NotFoundException();
    buffer += std::to_string(indicatorDigit);
    encodeCompressedGtinWithoutAI(buffer, 8, initialPosition);
    return getGeneralDecoder().decodeAllCodes(buffer, 48);
}

namespace {

constexpr int kPriceHeaderSize = 48;

// The price digits are the first segment as they stand; every segment after the one
// that ends them holds further AIs.
std::string appendPriceAndRest(GeneralAppIdDecoder& decoder, std::string& buffer, int position) {
    const DecodedInformation price = decoder.decodeGeneralPurposeField(position, std::nullopt);
    buffer += price.newString;
    buffer += kGroupSeparator;
    std::optional<std::string> remaining;
    // A value left over from the price segment is handed on as text, so that decoding the rest can
    // take it up.
    if (price.isRemaining())
        remaining = std::to_string(*price.remainingValue);
    return decoder.decodeAllCodes(buffer, price.newPosition, remaining);
}

} // namespace

std::string AI01392xDecoder::parseInformation() {
    if (getInformation().size() < kPriceHeaderSize)
        throw NotFoundException();
    std::string buffer;
    encodeCompressedGtin(buffer, 8);
    buffer += "392";
    // Two bits give 0 to 3, the digit that completes the four-digit AI.
    buffer += std::to_string(bits(48, 2));
    return appendPriceAndRest(getGeneralDecoder(), buffer, 50);
}

std::string AI01393xDecoder::parseInformation() {
    if (getInformation().size() < kPriceHeaderSize)
        throw NotFoundException();
    std::string buffer;
    encodeCompressedGtin(buffer, 8);
    buffer += "393";
    buffer += std::to_string(bits(48, 2));
    // The currency code takes bits 50 to 59, so the price starts at 60 here and not at 50 as with
    // 392x.
    appendThreeDigits(buffer, bits(50, 10));
    return appendPriceAndRest(getGeneralDecoder(), buffer, 60);
}

// The AI is chosen from the weight as stored; only then does checkWeight remove what that choice
// already expresses. Both overrides must therefore agree on the same limits.
void AI01weightDecoder::encodeCompressedWeight(std::string& buffer, int position, int weightSize) const {
    const int original = bits(position, weightSize);
    addWeightCode(buffer, original);
    appendPadded(buffer, checkWeight(original), 6);
}

std::string AI013x0xDecoder::parseInformation() {
    // 5 header bits, 40 for the GTIN and 15 for the weight.
    if (getInformation().size() != 60)
        throw NotFoundException();
    std::string buffer;
    encodeCompressedGtin(buffer, 5);
    encodeCompressedWeight(buffer, 45, 15);
    return buffer;
}

void AI013103decoder::addWeightCode(std::string& buffer, int) const { buffer += "3103"; }

int AI013103decoder::checkWeight(int weight) const { return weight; }

// Stored weights from 10000 on carry an offset that selects the AI: 9999 gives 3202 and 009999,
// while 12345 gives 3203 and 002345.
void AI01320xDecoder::addWeightCode(std::string& buffer, int weight) const {
    buffer += weight < 10000 ? "3202" : "3203";
}

int AI01320xDecoder::checkWeight(int weight) const { return weight < 10000 ? weight : weight - 10000; }

AI013x0x1xDecoder::AI013x0x1xDecoder(std::shared_ptr<const Gs1Bits> information, std::string firstAIdigits,
                                     std::string dateCode)
    : AI01weightDecoder(std::move(information)), dateCode_(std::move(dateCode)),
      firstAIdigits_(std::move(firstAIdigits)) {}

std::string AI013x0x1xDecoder::parseInformation() {
    // The GTIN ends at bit 48, the weight at 68 and the date at 84.
    if (getInformation().size() != 84)
        throw NotFoundException();
    std::string buffer;
    encodeCompressedGtin(buffer, 8);
    encodeCompressedWeight(buffer, 48, 20);
    encodeCompressedDate(buffer, 68);
    return buffer;
}

// The hundred-thousands digit completes the AI and checkWeight keeps the rest: with 310 in front,
// 312345 gives 3103 and then 012345.
void AI013x0x1xDecoder::addWeightCode(std::string& buffer, int weight) const {
    // The AI's fourth digit is the decimal point position: one digit, never two.
    if (weight >= kWeightLimit)
        throw NotFoundException();
    buffer += firstAIdigits_;
    buffer += std::to_string(weight / kWeightDigitsLimit);
}

int AI013x0x1xDecoder::checkWeight(int weight) const { return weight % kWeightDigitsLimit; }

// Years count 384 apiece, as 12 months of 32 days, with the month stored from 0. 9295 is 24 * 384
// + 2 * 32 + 15 and gives 240315.
void AI013x0x1xDecoder::encodeCompressedDate(std::string& buffer, int position) const {
    const int date = bits(position, 16);
    // No date: the date AI is left out too, and the text ends with the weight.
    if (date == kNoDate)
        return;
    // Beyond the last day of 2099 the year would take three digits.
    if (date > kNoDate)
        throw NotFoundException();
    buffer += dateCode_;
    appendPadded(buffer, date / 384, 2);
    appendPadded(buffer, date / 32 % 12 + 1, 2);
    appendPadded(buffer, date % 32, 2);
}

} // namespace zxing::oned::rss::expanded::decoders
