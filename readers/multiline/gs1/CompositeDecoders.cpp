/*
 * Decodes the two composite layouts that pack their leading fields more tightly than
 * general-purpose data: a date with a lot, and AI 90 data. Both parse the packed part by bit
 * position, let the general decoder read the text fields, and finish with decodeAllCodes, which
 * appends the remaining AIs to the same text. The general decoder keeps a character state between
 * calls, so the state has to be set before the read that depends on it.
 */
#include "readers/multiline/gs1/CompositeDecoders.h"

#include "readers/multiline/gs1/FieldParser.h"
#include "readers/twod/Exception.h"

#include <string_view>

namespace zxing::oned::rss::expanded::decoders {
namespace {

constexpr std::string_view kAi90Letters = "BDHIJKLNPQRSTVWZ";
// Day counts from 38400 on would print a three-digit year; bits 2 and 3 both set mean no date.
constexpr int kDateLimit = 38400;

// Pads values below 10; the callers' date limit keeps the year below 100.
void appendTwoDigits(std::string& text, int value) {
    if (value < 10)
        text += '0';
    text += std::to_string(value);
}

} // namespace

std::string CCDateAndOrBatchLot::parseInformation() {
    GeneralAppIdDecoder& decoder = getGeneralDecoder();
    std::string text;
    int continuation = 0;
    int retry = 0;
    // Both bits set would make the 16-bit date at least 49152, above the limit of 38400, so no
    // valid date is mistaken for this mark.
    if (getInformation().get(2) && getInformation().get(3)) {
        const DecodedInformation lot = decoder.decodeGeneralPurposeField(2, std::nullopt);
        if (lot.newString.empty())
            throw NotFoundException("invalid GS1 AI 10 data.");
        text += "10" + lot.newString;
        continuation = lot.newPosition;
        retry = 2;
    } else {
        // 9983 is 25 * 384 + 11 * 32 + 31 and gives 251231. Bit 18, behind the date, tells expiry
        // from production.
        const int date = bits(2, 16);
        if (date >= kDateLimit)
            throw NotFoundException("invalid GS1 date.");
        text += getInformation().get(18) ? "17" : "11";
        appendTwoDigits(text, date / 384);
        appendTwoDigits(text, date % 384 / 32 + 1);
        appendTwoDigits(text, date % 32);
        const DecodedInformation lot = decoder.decodeGeneralPurposeField(19, std::nullopt);
        // An empty text, or one that starts with the separator, means there is no lot, and AI 10
        // is not written.
        if (!lot.newString.empty() && lot.newString.front() != kGroupSeparator)
            text += "10" + lot.newString;
        continuation = lot.newPosition;
        decoder.setNumericState();
        retry = 19;
    }
    // If the rest cannot be read from where the lot ended, decoding is tried once more from where
    // the lot began. A second failure goes to the caller.
    try {
        decoder.decodeAllCodes(text, continuation);
    } catch (const NotFoundException&) {
        decoder.decodeAllCodes(text, retry);
    }
    return text;
}

std::string CCProprietaryData::parseInformation() {
    GeneralAppIdDecoder& decoder = getGeneralDecoder();
    const Gs1Bits& information = getInformation();
    // `p` is the next unread bit. The two selectors ahead take one bit for 0 and two bits for 10
    // or 11, so later positions vary.
    int p = 2;
    int mode = 0;
    if (information.get(p)) {
        mode = information.get(p + 1) ? 2 : 1;
        p += 2;
    } else {
        p += 1;
    }
    std::string_view followingAi;
    if (information.get(p)) {
        followingAi = information.get(p + 1) ? "8004" : "21";
        p += 2;
    } else {
        p += 1;
    }

    std::string written = "90";
    const int prefix = bits(p, 5);
    // Short form, 9 bits: a number up to 30 and one of 16 letters. 12 with index 3 writes 9012I; a
    // number of 0 is left out.
    if (prefix <= 30) {
        if (prefix > 0)
            written += std::to_string(prefix);
        written += kAi90Letters[static_cast<std::size_t>(bits(p + 5, 4))];
        p += 9;
    } else {
        // A prefix of 31 marks the long form, 20 bits in all: a 10-bit number and any letter from
        // A to Z.
        const int number = bits(p + 5, 10);
        if (number > 0)
            written += std::to_string(number);
        const int letter = bits(p + 15, 5);
        if (letter > 25)
            throw NotFoundException("invalid GS1 AI 90 data.");
        written += static_cast<char>('A' + letter);
        p += 20;
    }

    if (mode == 0) {
        decoder.setAlphaState();
        const DecodedInformation rest = decoder.decodeGeneralPurposeField(p, std::nullopt);
        written += rest.newString;
        p = rest.newPosition;
    } else if (mode == 1) {
        const DecodedInformation rest = decoder.decodeGeneralPurposeField(p, std::nullopt);
        written += rest.newString;
        p = rest.newPosition;
        decoder.setNumericState();
    } else {
        // Five bits up to 25 are a letter and 31 ends the data. 26 to 30 open a six-bit digit, 52
        // to 61 for 0 to 9: 110101 is 53, the digit 1. Running out of bits ends the data as well.
        while (p < information.size()) {
            const int value = bits(p, 5);
            if (value <= 25) {
                written += static_cast<char>('A' + value);
                p += 5;
            } else if (value == 31) {
                p += 5;
                break;
            } else {
                written += static_cast<char>('0' + bits(p, 6) - 52);
                p += 6;
            }
        }
        decoder.setAlphaState();
    }
    // Closes the AI 90 field, which has no fixed length, before another AI is written.
    written += kGroupSeparator;

    if (!followingAi.empty()) {
        written += followingAi;
        decoder.setNumericState();
        const DecodedInformation field = decoder.decodeGeneralPurposeField(p, std::nullopt);
        written += field.newString;
        written += kGroupSeparator;
        p = field.newPosition;
    }

    std::string text = written;
    decoder.decodeAllCodes(text, p);
    return text;
}

} // namespace zxing::oned::rss::expanded::decoders
