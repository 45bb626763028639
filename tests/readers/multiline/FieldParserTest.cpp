/*
 * Checks how a raw element string is split into fields by the lengths its AIs allow. A
 * fixed-length field ends by count alone, while a variable one is closed with a GS, even at the
 * end of the input.
 */
#include "readers/multiline/gs1/FieldParser.h"
#include "readers/twod/Exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using zxing::oned::rss::expanded::decoders::FieldParser;

const std::string GS = "\x1D";

TEST(FieldParser, SplitsElementStringsByTheirAiLengths) {
    struct Case {
        std::string raw;
        std::string expected;
    };
    const std::string letters20 = "ABCDEFGHIJKLMNOPQRST";
    // In the fourth case 10 takes its full 20 letters and is closed, then 20 takes its two digits
    // 12 and needs no GS.
    const Case cases[] = {
        {"0195012345678903", "0195012345678903"},
        {"10ABC", "10ABC" + GS},
        {"99", "99" + GS},
        {"10" + letters20 + "2012", "10" + letters20 + GS + "2012"},
        {"3103001234", "3103001234"},
        {"39230012345", "39230012345" + GS},
        {"7030" + std::string(31, '1') + "1012", "7030" + std::string(31, '1') + GS + "1012" + GS},
        {"800112345678901234", "800112345678901234"},
        {"0112345678901231" "17251231" "10LOT", "0112345678901231" "17251231" "10LOT" + GS},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FieldParser::parseFieldsInGeneralPurpose(c.raw), c.expected) << c.raw;
    // Empty input yields a false value instead of an exception.
    EXPECT_FALSE(FieldParser::parseFieldsInGeneralPurpose(""));
}

TEST(FieldParser, RefusesUnknownAisAndShortFixedFields) {
    // The 25 letters overrun the 20 that 10 can hold, and the five left over start no known AI.
    const std::string refused[] = {"1", "0012345", "10" + std::string(25, 'A'), "04123", "7099123", "31"};
    for (const std::string& raw : refused)
        EXPECT_THROW(FieldParser::parseFieldsInGeneralPurpose(raw), zxing::NotFoundException) << raw;
    // A four-character AI cut to three characters has no data to take.
    EXPECT_THROW(FieldParser::parseFieldsInGeneralPurpose("392"), std::out_of_range);
}

} // namespace
