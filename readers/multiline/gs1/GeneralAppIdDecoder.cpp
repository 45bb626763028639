/*
 * Turns the bits of a general-purpose data field into GS1 element strings. decodeAllCodes fetches
 * one segment at a time: parseBlocks runs numeric and character blocks until an FNC1 ends the
 * segment or nothing more can be read, and FieldParser then splits the text. The blocks share
 * current_, the read position and encodation, and buffer_, the segment's text. Each isStill test
 * has to pass before the matching decode method is called, since it checks that enough bits are
 * left. The encodation carries over from one segment to the next.
 */
#include "readers/multiline/gs1/GeneralAppIdDecoder.h"

#include "readers/multiline/gs1/FieldParser.h"
#include "readers/twod/Exception.h"

#include <array>
#include <cstdint>

namespace zxing::oned::rss::expanded::decoders {
namespace {

// Alphanumeric 6-bit values 58 to 62.
constexpr std::array<char, 5> kAlphaPunctuation = {'*', ',', '-', '.', '/'};

// ISO/IEC 646 8-bit values 232 to 252.
constexpr std::array<char, 21> kIsoIec646Punctuation = {'!', '"', '%', '&', '\'', '(', ')', '*', '+', ',', '-',
                                                        '.', '/', ':', ';', '<', '=', '>', '?', '_', ' '};

} // namespace

GeneralAppIdDecoder::GeneralAppIdDecoder(std::shared_ptr<const Gs1Bits> information)
    : information_(std::move(information)) {}

int GeneralAppIdDecoder::extractNumberValueFromBitArray(int position, int bits) const {
    return extractNumberValueFromBitArray(*information_, position, bits);
}

// Builds the value from the top down, so the bits 1, 0, 1 give 5. With 32 bits and the first one
// set, the result is negative as an int.
int GeneralAppIdDecoder::extractNumberValueFromBitArray(const Gs1Bits& information, int position, int bits) {
    if (bits > 32)
        throw IllegalArgumentException("extractNumberValueFromBitArray can't handle more than 32 bits");
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i)
        if (information.get(position + i))
            value |= uint32_t{1} << (bits - 1 - i);
    return static_cast<int>(value);
}

// Each pass appends its element strings straight to buffer, so the segments before one that throws
// stay in it.
std::string GeneralAppIdDecoder::decodeAllCodes(std::string& buffer, int initialPosition,
                                                std::optional<std::string> remaining) {
    int position = initialPosition;
    while (true) {
        const DecodedInformation info = decodeGeneralPurposeField(position, remaining);
        if (const std::optional<std::string> parsed = FieldParser::parseFieldsInGeneralPurpose(info.newString))
            buffer += *parsed;
        remaining = info.isRemaining() ? std::optional(std::to_string(*info.remainingValue)) : std::nullopt;
        // A pass that reads no bits ends the loop, but only after its text was parsed: a digit
        // left over from the last segment reaches FieldParser through this extra pass.
        if (info.newPosition == position)
            break;
        position = info.newPosition;
    }
    return buffer;
}

DecodedInformation GeneralAppIdDecoder::decodeGeneralPurposeField(int position,
                                                                  const std::optional<std::string>& remaining) {
    buffer_ = remaining.value_or(std::string());
    current_.setPosition(position);
    // The text comes from buffer_ even when parseBlocks returns nothing, which is how data that
    // end without an FNC1 are kept.
    const std::optional<DecodedInformation> last = parseBlocks();
    if (last && last->isRemaining())
        return {current_.getPosition(), buffer_, last->remainingValue};
    return {current_.getPosition(), buffer_, std::nullopt};
}

std::optional<DecodedInformation> GeneralAppIdDecoder::parseBlocks() {
    BlockParsedResult result;
    while (true) {
        const int initialPosition = current_.getPosition();
        if (current_.isAlpha() || current_.isIsoIec646())
            result = parseCharacterBlock(current_.isIsoIec646());
        else
            result = parseNumericBlock();
        // A latch moves the position without adding text, so an unchanged position means neither a
        // character nor a latch was found, and another round would repeat forever.
        if (result.finished || initialPosition == current_.getPosition())
            break;
    }
    return result.decodedInformation;
}

GeneralAppIdDecoder::BlockParsedResult GeneralAppIdDecoder::finishedAt(std::optional<int> remainingValue) const {
    return {DecodedInformation{current_.getPosition(), buffer_, remainingValue}, true};
}

GeneralAppIdDecoder::BlockParsedResult GeneralAppIdDecoder::parseNumericBlock() {
    while (isStillNumeric(current_.getPosition())) {
        const DecodedNumeric numeric = decodeNumeric(current_.getPosition());
        current_.setPosition(numeric.newPosition);
        // The value 122 gives 10 and 4: the FNC1 ends this segment, and the 4 is handed on to the
        // next one instead of going into buffer_. Both halves are FNC1 only for a final 0000, as
        // seven bits reach at most 10 and 9.
        if (numeric.isFirstDigitFNC1()) {
            if (numeric.isSecondDigitFNC1())
                return finishedAt();
            return finishedAt(numeric.secondDigit);
        }
        buffer_ += std::to_string(numeric.firstDigit);
        if (numeric.isSecondDigitFNC1())
            return finishedAt();
        buffer_ += std::to_string(numeric.secondDigit);
    }
    if (isNumericToAlphaNumericLatch(current_.getPosition())) {
        current_.setAlpha();
        current_.incrementPosition(4);
    }
    return {};
}

GeneralAppIdDecoder::BlockParsedResult GeneralAppIdDecoder::parseCharacterBlock(bool isoIec646) {
    const auto stillIn = isoIec646 ? &GeneralAppIdDecoder::isStillIsoIec646 : &GeneralAppIdDecoder::isStillAlpha;
    const auto decode = isoIec646 ? &GeneralAppIdDecoder::decodeIsoIec646 : &GeneralAppIdDecoder::decodeAlphanumeric;
    while ((this->*stillIn)(current_.getPosition())) {
        const DecodedChar c = (this->*decode)(current_.getPosition());
        current_.setPosition(c.newPosition);
        if (c.isFNC1())
            return finishedAt();
        buffer_ += c.value;
    }
    // 000 leads to numeric and 00100 to the other character set, so the third bit tells them
    // apart. Neither can be taken for a character, as their five-bit values are below 5.
    if (isAlphaOr646ToNumericLatch(current_.getPosition())) {
        current_.incrementPosition(3);
        current_.setNumeric();
    } else if (isAlphaTo646ToAlphaLatch(current_.getPosition())) {
        // The same latch leads from either character set to the other.
        const int next = current_.getPosition() + 5;
        // The latch test also accepts a latch cut off by the end of the data, so the position is
        // held at size().
        current_.setPosition(next < size() ? next : size());
        if (isoIec646)
            current_.setAlpha();
        else
            current_.setIsoIec646();
    }
    return {};
}

bool GeneralAppIdDecoder::isStillNumeric(int pos) const {
    // Fewer than seven bits left hold at most a final 4-bit digit.
    if (pos + 7 > size())
        return pos + 4 <= size();
    // A digit pair has a value of at least 8, which sets one of its first four bits; four zeros
    // are left for the latch to alphanumeric.
    for (int i = pos; i < pos + 4; ++i)
        if (information_->get(i))
            return true;
    return false;
}

// Asked once isStillNumeric has failed, so either seven or more bits remain or fewer than four. In
// the second case the remaining zeros alone count as the latch, and adding 4 then takes the
// position past size().
bool GeneralAppIdDecoder::isNumericToAlphaNumericLatch(int pos) const {
    if (pos >= size())
        return false;
    for (int i = 0; i < 4 && i + pos < size(); ++i)
        if (information_->get(pos + i))
            return false;
    return true;
}

bool GeneralAppIdDecoder::isAlphaOr646ToNumericLatch(int pos) const {
    if (pos + 3 > size())
        return false;
    for (int i = pos; i < pos + 3; ++i)
        if (information_->get(i))
            return false;
    return true;
}

bool GeneralAppIdDecoder::isAlphaTo646ToAlphaLatch(int pos) const {
    if (pos >= size())
        return false;
    for (int i = 0; i < 5 && i + pos < size(); ++i) {
        const bool wanted = i == 2;
        if (information_->get(pos + i) != wanted)
            return false;
    }
    return true;
}

bool GeneralAppIdDecoder::isStillAlpha(int pos) const {
    if (pos + 5 > size())
        return false;
    const int fiveBits = extractNumberValueFromBitArray(pos, 5);
    if (fiveBits >= 5 && fiveBits < 16)
        return true;
    if (pos + 6 > size())
        return false;
    const int sixBits = extractNumberValueFromBitArray(pos, 6);
    // Values 16 to 31 begin with a five-bit value of 8 to 15 and have returned above, so 32 to 62
    // pass here, the range decodeAlphanumeric covers.
    return sixBits >= 16 && sixBits < 63;
}

bool GeneralAppIdDecoder::isStillIsoIec646(int pos) const {
    if (pos + 5 > size())
        return false;
    const int fiveBits = extractNumberValueFromBitArray(pos, 5);
    if (fiveBits >= 5 && fiveBits < 16)
        return true;
    if (pos + 7 > size())
        return false;
    const int sevenBits = extractNumberValueFromBitArray(pos, 7);
    if (sevenBits >= 64 && sevenBits < 116)
        return true;
    if (pos + 8 > size())
        return false;
    // An eight-bit value of 232 or more begins with a seven-bit value of at least 116, so it
    // cannot be mistaken for a letter.
    const int eightBits = extractNumberValueFromBitArray(pos, 8);
    return eightBits >= 232 && eightBits < 253;
}

DecodedNumeric GeneralAppIdDecoder::decodeNumeric(int pos) const {
    // A tail of four to six bits holds one digit, stored plus one: 0110 is 6 and gives the digit
    // 5, with an FNC1 to close the segment. Going to size() skips the bits after these four.
    if (pos + 7 > size()) {
        const int numeric = extractNumberValueFromBitArray(pos, 4);
        if (numeric == 0)
            return {size(), DecodedNumeric::kFnc1, DecodedNumeric::kFnc1};
        return {size(), numeric - 1, DecodedNumeric::kFnc1};
    }
    const int numeric = extractNumberValueFromBitArray(pos, 7);
    // The pair is a base-11 number plus 8, which leaves room for FNC1 as 10: 42 becomes 34, the
    // digits 3 and 1.
    return {pos + 7, (numeric - 8) / 11, (numeric - 8) % 11};
}

std::optional<DecodedChar> GeneralAppIdDecoder::decodeDigitOrFnc1(int pos) const {
    const int fiveBits = extractNumberValueFromBitArray(pos, 5);
    if (fiveBits == 15)
        return DecodedChar{pos + 5, DecodedChar::kFnc1};
    if (fiveBits >= 5 && fiveBits < 15)
        return DecodedChar{pos + 5, static_cast<char>('0' + fiveBits - 5)};
    return std::nullopt;
}

DecodedChar GeneralAppIdDecoder::decodeAlphanumeric(int pos) const {
    if (const std::optional<DecodedChar> digit = decodeDigitOrFnc1(pos))
        return *digit;
    const int sixBits = extractNumberValueFromBitArray(pos, 6);
    // Adding 33 takes 32 to 57 onto 'A' to 'Z'.
    if (sixBits >= 32 && sixBits < 58)
        return {pos + 6, static_cast<char>(sixBits + 33)};
    if (sixBits >= 58 && sixBits < 63)
        return {pos + 6, kAlphaPunctuation[static_cast<std::size_t>(sixBits - 58)]};
    throw IllegalStateException(("Decoding invalid alphanumeric value: " + std::to_string(sixBits)).c_str());
}

DecodedChar GeneralAppIdDecoder::decodeIsoIec646(int pos) const {
    if (const std::optional<DecodedChar> digit = decodeDigitOrFnc1(pos))
        return *digit;
    const int sevenBits = extractNumberValueFromBitArray(pos, 7);
    // 64 to 89 become 'A' to 'Z', and 90 to 115 become 'a' to 'z', since 90 + 7 is 97.
    if (sevenBits >= 64 && sevenBits < 90)
        return {pos + 7, static_cast<char>(sevenBits + 1)};
    if (sevenBits >= 90 && sevenBits < 116)
        return {pos + 7, static_cast<char>(sevenBits + 7)};
    const int eightBits = extractNumberValueFromBitArray(pos, 8);
    if (eightBits >= 232 && eightBits < 253)
        return {pos + 8, kIsoIec646Punctuation[static_cast<std::size_t>(eightBits - 232)]};
    throw IllegalArgumentException(("Decoding invalid ISO/IEC 646 value: " + std::to_string(eightBits)).c_str());
}

} // namespace zxing::oned::rss::expanded::decoders
