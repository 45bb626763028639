#include "readers/multiline/gs1/GeneralAppIdDecoder.h"
#include "readers/twod/Exception.h"

#include "readers/multiline/Gs1Bits.h"

#include <gtest/gtest.h>

namespace {

namespace gs1 = zxing::oned::rss::expanded::decoders;
using gs1test::bitsOf;
using gs1test::field;

gs1::GeneralAppIdDecoder decoderOf(const std::string& bits) {
    return gs1::GeneralAppIdDecoder(std::make_shared<const gs1::Gs1Bits>(bitsOf(bits)));
}

// Two digits of the numeric encodation; 10 is FNC1.
std::string digits(unsigned first, unsigned second) { return field(11 * first + second + 8, 7); }

TEST(GeneralAppIdDecoder, NumericValuesEndSegmentsAndCarryDigits) {
    struct Case {
        std::string bits;
        std::string text;
        int newPosition;
        std::optional<int> remaining;
    };
    const Case cases[] = {
        {digits(0, 0), "00", 7, std::nullopt},
        {field(18, 7) + digits(1, 2), "0", 7, std::nullopt},
        {field(118, 7) + digits(1, 2), "", 7, 0},
        {field(127, 7) + digits(1, 2), "", 7, 9},
        // A final 4-bit value: 0 ends like FNC1, 1 to 10 are the digits 0 to 9, 11 is FNC1.
        {digits(1, 2) + "0000", "12", 11, std::nullopt},
        {digits(1, 2) + "0101", "124", 11, std::nullopt},
        {digits(1, 2) + "1011", "12", 11, std::nullopt},
    };
    for (const Case& c : cases) {
        gs1::GeneralAppIdDecoder decoder = decoderOf(c.bits);
        const gs1::DecodedInformation info = decoder.decodeGeneralPurposeField(0, std::nullopt);
        EXPECT_EQ(info.newString, c.text) << c.bits;
        EXPECT_EQ(info.newPosition, c.newPosition) << c.bits;
        EXPECT_EQ(info.remainingValue, c.remaining) << c.bits;
    }
}

TEST(GeneralAppIdDecoder, LatchesBetweenEncodations) {
    // Numeric, latch 0000, alphanumeric with its punctuation, latch 00100, ISO/IEC 646
    // 'a' and '!', latch 000 back to numeric.
    const std::string bits = digits(4, 2) + "0000" + field(32, 6) + field(58, 6) + field(62, 6) + field(5, 5) +
                             "00100" + field(90, 7) + field(232, 8) + "000" + digits(9, 9);
    gs1::GeneralAppIdDecoder decoder = decoderOf(bits);
    EXPECT_EQ(decoder.decodeGeneralPurposeField(0, std::nullopt).newString, "42A*/0a!99");

    // The encodation carries over into the next segment.
    const std::string alphaThenFnc1 = digits(1, 0) + "0000" + field(33, 6) + field(15, 5) + field(34, 6);
    gs1::GeneralAppIdDecoder carried = decoderOf(alphaThenFnc1);
    const gs1::DecodedInformation first = carried.decodeGeneralPurposeField(0, std::nullopt);
    EXPECT_EQ(first.newString, "10B");
    EXPECT_EQ(carried.decodeGeneralPurposeField(first.newPosition, std::nullopt).newString, "C");
}

TEST(GeneralAppIdDecoder, AllCodesGoThroughTheFieldParser) {
    // 10 AB FNC1 in alphanumeric, then numeric 2012 after the latch 000.
    const std::string bits = digits(1, 0) + "0000" + field(32, 6) + field(33, 6) + field(15, 5) + "000" + digits(2, 0) +
                             digits(1, 2);
    gs1::GeneralAppIdDecoder decoder = decoderOf(bits);
    std::string buffer = "pre";
    EXPECT_EQ(decoder.decodeAllCodes(buffer, 0), "pre10AB\x1D" "2012");
    EXPECT_EQ(buffer, "pre10AB\x1D" "2012");

    // FNC1 carrying a digit at the very end leaves a one-character segment.
    gs1::GeneralAppIdDecoder carried = decoderOf(digits(1, 0) + field(118, 7));
    std::string unused;
    EXPECT_THROW(carried.decodeAllCodes(unused, 0), zxing::NotFoundException);
}

TEST(GeneralAppIdDecoder, ExtractsAtMostThirtyTwoBits) {
    gs1::GeneralAppIdDecoder decoder = decoderOf("1011" + std::string(60, '1'));
    EXPECT_EQ(decoder.extractNumberValueFromBitArray(0, 4), 11);
    EXPECT_EQ(decoder.extractNumberValueFromBitArray(0, 0), 0);
    try {
        decoder.extractNumberValueFromBitArray(0, 33);
        FAIL() << "33 bits were read";
    } catch (const zxing::IllegalArgumentException& e) {
        EXPECT_STREQ(e.what(), "extractNumberValueFromBitArray can't handle more than 32 bits");
    }
    // Past the count the last word reads as zeros; past the last word is an error.
    gs1::GeneralAppIdDecoder shortOne = decoderOf("11");
    EXPECT_EQ(shortOne.extractNumberValueFromBitArray(0, 4), 12);
    EXPECT_THROW(shortOne.extractNumberValueFromBitArray(30, 4), std::out_of_range);
}

} // namespace
