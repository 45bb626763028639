#pragma once

#include "readers/multiline/gs1/Gs1Bits.h"

#include <memory>
#include <optional>
#include <string>

namespace zxing::oned::rss::expanded::decoders {

// Where the general-purpose decoding stands: the next bit and the encodation in force.
class CurrentParsingState {
public:
    int getPosition() const { return position_; }
    void setPosition(int position) { position_ = position; }
    void incrementPosition(int delta) { position_ += delta; }
    bool isNumeric() const { return encoding_ == kNumeric; }
    bool isAlpha() const { return encoding_ == kAlpha; }
    bool isIsoIec646() const { return encoding_ == kIsoIec646; }
    void setNumeric() { encoding_ = kNumeric; }
    void setAlpha() { encoding_ = kAlpha; }
    void setIsoIec646() { encoding_ = kIsoIec646; }

private:
    static constexpr int kNumeric = 0;
    static constexpr int kAlpha = 1;
    static constexpr int kIsoIec646 = 2;
    int position_ = 0;
    int encoding_ = kNumeric;
};

// One decoded character; FNC1 reads as '$', which neither character set produces.
struct DecodedChar {
    static constexpr char kFnc1 = '$';
    int newPosition;
    char value;
    bool isFNC1() const { return value == kFnc1; }
};

// Two digits of the numeric encodation; 10 stands for FNC1.
struct DecodedNumeric {
    static constexpr int kFnc1 = 10;
    int newPosition;
    int firstDigit;
    int secondDigit;
    int getValue() const { return firstDigit * 10 + secondDigit; }
    bool isFirstDigitFNC1() const { return firstDigit == kFnc1; }
    bool isSecondDigitFNC1() const { return secondDigit == kFnc1; }
    bool isAnyFNC1() const { return isFirstDigitFNC1() || isSecondDigitFNC1(); }
};

// The text of one segment, and the digit that shared its last 7-bit value with an FNC1.
struct DecodedInformation {
    int newPosition;
    std::string newString;
    std::optional<int> remainingValue;
    bool isRemaining() const { return remainingValue.has_value(); }
};

// Decodes the general-purpose data field of DataBar Expanded symbols and composite
// components: numeric, alphanumeric and ISO/IEC 646 encodations with their latches,
// segment by segment, each FNC1 closing a segment.
class GeneralAppIdDecoder {
public:
    explicit GeneralAppIdDecoder(std::shared_ptr<const Gs1Bits> information);

    // Appends the element strings of every segment from `initialPosition` to `buffer`
    // and returns the whole buffer; `remaining` opens the first segment.
    std::string decodeAllCodes(std::string& buffer, int initialPosition,
                               std::optional<std::string> remaining = std::nullopt);
    // One segment from `position`, its text starting with `remaining`.
    DecodedInformation decodeGeneralPurposeField(int position, const std::optional<std::string>& remaining);

    // `bits` bits from `position`, the first one most significant.
    int extractNumberValueFromBitArray(int position, int bits) const;
    static int extractNumberValueFromBitArray(const Gs1Bits& information, int position, int bits);

    void setNumericState() { current_.setNumeric(); }
    void setAlphaState() { current_.setAlpha(); }

private:
    // The information of a finished block; none while the data go on.
    struct BlockParsedResult {
        std::optional<DecodedInformation> decodedInformation;
        bool finished = false;
    };

    std::optional<DecodedInformation> parseBlocks();
    BlockParsedResult parseNumericBlock();
    // An alphanumeric or ISO/IEC 646 block, which differ only in their characters.
    BlockParsedResult parseCharacterBlock(bool isoIec646);
    BlockParsedResult finishedAt(std::optional<int> remainingValue = std::nullopt) const;

    bool isStillNumeric(int pos) const;
    bool isStillAlpha(int pos) const;
    bool isStillIsoIec646(int pos) const;
    bool isNumericToAlphaNumericLatch(int pos) const;
    bool isAlphaOr646ToNumericLatch(int pos) const;
    bool isAlphaTo646ToAlphaLatch(int pos) const;

    DecodedNumeric decodeNumeric(int pos) const;
    // The digits and FNC1, which both character sets encode alike in five bits.
    std::optional<DecodedChar> decodeDigitOrFnc1(int pos) const;
    DecodedChar decodeAlphanumeric(int pos) const;
    DecodedChar decodeIsoIec646(int pos) const;

    int size() const { return information_->size(); }

    std::shared_ptr<const Gs1Bits> information_;
    CurrentParsingState current_;
    std::string buffer_;
};

} // namespace zxing::oned::rss::expanded::decoders
