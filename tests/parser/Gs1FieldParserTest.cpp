/*
 * Tests the building blocks of GS1 parsing with small fixed inputs: character sets, check digit,
 * decimal text, year window, the JSON made from identifiers and dates, and the error texts. Where
 * a second way to the answer is at hand, as in referenceCheckDigit and cset82, the code is
 * compared with it. Whole data strings go through gs1test::parse, while some checkers are called
 * directly with a Result and a StringRef to reach limits of their own.
 */
#include "Gs1TestSupport.h"

#include "parser/Gs1CharacterSet.h"
#include "parser/Gs1FieldParser.h"
#include "parser/JsonText.h"

#include <gtest/gtest.h>

#include <json/value.h>

#include <cstdint>
#include <string>

using korvane::Gs1CharacterSet;
using korvane::Gs1FieldParser;
using korvane::Result;
using korvane::ResultStatus;
using korvane::StringRef;

namespace {

// The GS1 modulo-10 check digit as the GS1 standard defines it, from the left:
// positions counted from the right of the full number (check digit at position 1)
// weigh 3 when even and 1 when odd.
char referenceCheckDigit(const std::string& data) {
    int sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::size_t positionFromRight = data.size() + 1 - i;
        sum += (data[i] - '0') * (positionFromRight % 2 == 0 ? 3 : 1);
    }
    // The last data digit is at position 2 and weighs 3. For 400638133393 the sum is 89, so the
    // digit is 10 - 9 = 1. A sum ending in 0 gives 10 first, which the outer % 10 turns into 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string cset82() {
    std::string set = "!\"";
    for (char c = '%'; c <= '?'; ++c)
        set += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        set += c;
    set += '_';
    for (char c = 'a'; c <= 'z'; ++c)
        set += c;
    return set;
}

}  // namespace

TEST(Gs1CharacterSet, SetsHoldExactlyTheirBytes) {
    const std::string set82 = cset82();
    ASSERT_EQ(set82.size(), 82u);
    int counts[3] = {};
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        EXPECT_EQ(korvane::gs1IsInCharacterSet(c, Gs1CharacterSet::Numeric), digit) << byte;
        EXPECT_EQ(korvane::gs1IsInCharacterSet(c, Gs1CharacterSet::Alphanumeric), digit || letter) << byte;
        EXPECT_EQ(korvane::gs1IsInCharacterSet(c, Gs1CharacterSet::Cset82), set82.find(c) != std::string::npos)
            << byte;
        // Walks the enum by number, so the sets have to keep the values 0, 1 and 2 in the order of
        // the counts below.
        for (int set = 0; set < 3; ++set)
            counts[set] += korvane::gs1IsInCharacterSet(c, static_cast<Gs1CharacterSet>(set));
        EXPECT_FALSE(korvane::gs1IsInCharacterSet(c, static_cast<Gs1CharacterSet>(3)));
    }
    EXPECT_EQ(counts[0], 10);
    EXPECT_EQ(counts[1], 62);
    EXPECT_EQ(counts[2], 82);
}

TEST(Gs1CharacterSet, FirstInvalidCharacterFindsANulToo) {
    // The literal is split because \04 would be read as one octal escape, and the length 5 is
    // passed because the string would otherwise end at the NUL.
    const std::string text("12\0" "4A", 5);
    EXPECT_EQ(korvane::gs1FirstInvalidCharacter(text.data(), text.data() + 5, Gs1CharacterSet::Numeric),
              text.data() + 2);
    EXPECT_FALSE(korvane::gs1AllCharactersValid(text.data(), text.data() + 5, Gs1CharacterSet::Cset82));
    EXPECT_TRUE(korvane::gs1AllCharactersValid(text.data(), text.data() + 2, Gs1CharacterSet::Numeric));
    EXPECT_EQ(korvane::gs1FirstInvalidCharacter(text.data(), text.data(), Gs1CharacterSet::Numeric), nullptr);
}

TEST(Gs1CheckDigit, MatchesTheReferenceFormulaAndPublishedNumbers) {
    // Published numbers with their check digits: a GTIN-13, the GTIN of GS1's own
    // examples, and an SSCC.
    for (const std::string number : {"4006381333931", "09501101530003", "376104250021234569"}) {
        const std::string data = number.substr(0, number.size() - 1);
        EXPECT_EQ(korvane::gs1CheckDigit(data.data(), data.data() + data.size()), number.back()) << number;
    }
    // A fixed seed makes the 200 numbers the same on each run, so a failure can be repeated. The
    // digits come from the top byte, as the low bits of such a generator repeat quickly; lengths
    // run from 1 to 17.
    std::uint32_t state = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string data;
        for (std::size_t length = 1 + round % 17; data.size() < length;) {
            state = state * 1664525u + 1013904223u;
            data += static_cast<char>('0' + (state >> 24) % 10);
        }
        EXPECT_EQ(korvane::gs1CheckDigit(data.data(), data.data() + data.size()), referenceCheckDigit(data)) << data;
    }
}

TEST(Gs1FieldParser, DecimalTextPlacesThePoint) {
    struct Case {
        const char* digits;
        std::size_t places;
        const char* text;
    };
    // 001234 with 3 places loses its leading zeros and becomes 1.234, while 000001 with 9 places
    // is filled up with zeros to 0.000000001. One digit is kept before the point, so 000050 with 2
    // places is 0.50.
    for (const Case& c : {Case{"001234", 3, "1.234"}, {"000050", 2, "0.50"}, {"123456", 6, "0.123456"},
                          {"000001", 9, "0.000000001"}, {"012345", 0, "12345"}, {"000000", 0, "0"},
                          {"000000", 3, "0.000"}, {"100000", 5, "1.00000"}, {"123456", 1, "12345.6"}})
        EXPECT_EQ(Gs1FieldParser::decimalText(c.digits, c.places), c.text) << c.digits << " " << c.places;
}

TEST(Gs1FieldParser, DateYearWindowAroundTheCurrentYear) {
    struct Case {
        int twoDigitYear, currentYear, year;
    };
    // The window runs from 49 years back to 50 years ahead. In 2026, 76 is 50 ahead and gives
    // 2076, while 77 would be 51 ahead and falls to 1977; in 1999, 49 passes the century and gives
    // 2049.
    for (const Case& c : {Case{25, 2026, 2025}, {76, 2026, 2076}, {77, 2026, 1977}, {26, 2026, 2026},
                          {0, 2026, 2000}, {99, 2026, 1999}, {49, 1999, 2049}, {48, 1998, 2048}, {49, 1998, 1949},
                          {0, 2099, 2100}, {50, 2099, 2050}})
        EXPECT_EQ(Gs1FieldParser::dateYear(c.twoDigitYear, c.currentYear), c.year)
            << c.twoDigitYear << " in " << c.currentYear;
}

TEST(Gs1FieldParser, ObjectsOfIdentifiersAndDates) {
    using gs1test::parse;
    // The value splits into 0, 9501101, 53000 and check digit 3. A leading 0 gives no indicator
    // member, whereas the 1 in the next value does, and as a number.
    auto gtin = parse("0109501101530003");
    ASSERT_TRUE(gtin->isOk()) << gtin->errorMessage();
    Json::Value expected(Json::objectValue);
    expected["company_prefix"] = "9501101";
    expected["item_reference"] = "53000";
    EXPECT_EQ(gtin->fields()[0].parsed, expected);

    gtin = parse("0212345678901231");
    expected["indicator"] = 1;
    expected["company_prefix"] = "2345678";
    expected["item_reference"] = "90123";
    EXPECT_EQ(gtin->fields()[0].parsed, expected);

    auto sscc = parse("00376104250021234569");
    Json::Value ssccObject(Json::objectValue);
    ssccObject["extension_digit"] = "3";
    ssccObject["company_prefix"] = "761042";
    ssccObject["serial_reference"] = "5002123456";
    EXPECT_EQ(sscc->fields()[0].parsed, ssccObject);

    // No company prefix is split off here, so the 16 digits between extension digit and check
    // digit all go to serial_reference.
    sscc = parse("00950123456789012341");
    Json::Value ninth(Json::objectValue);
    ninth["extension_digit"] = "9";
    ninth["serial_reference"] = "5012345678901234";
    EXPECT_EQ(sscc->fields()[0].parsed, ninth);

    // Years far enough from both ends of the window not to depend on today's date.
    auto date = parse("17250731" "15250700");
    ASSERT_TRUE(date->isOk()) << date->errorMessage();
    EXPECT_EQ(korvane::styledJson(date->fields()[0].parsed),
              "{\n   \"day\" : 31,\n   \"month\" : 7,\n   \"year\" : 2025\n}\n");
    EXPECT_FALSE(date->fields()[1].parsed.isMember("day"));
    EXPECT_EQ(date->fields()[1].rawString, "250700");
}

TEST(Gs1FieldParser, FailuresAppendNothingAndSayWhy) {
    struct Case {
        std::string data;
        std::string message;
    };
    const std::string lineFeedMessage = "unexpected character '\\n' (ASCII 0x0a) found";
    // In the check digit message, Expected is the digit found in the data and got is the computed
    // one: 0109501101530004 ends in 4 where the other digits give 3. The invalid dates have month
    // 13, day 32 and month 00.
    const Case cases[] = {
        {"10AB#", "unexpected character '#' (ASCII 0x23) found"},
        {"10A\nB", lineFeedMessage},
        {"10A\xc3", "unexpected character '\xc3' (ASCII 0xc3) found"},
        {"10" + std::string(21, 'A'), "invalid field length"},
        {std::string("10") + gs1test::GS + "21X", "invalid field length"},
        {"0109501101530004", "check digit mismatch. Expected 4 but got 3."},
        {"00376104250021234560", "check digit mismatch. Expected 0 but got 9."},
        {"01095011015300A3", "identifier data must be numerical"},
        {"1125073A", "date field must be numeric"},
        {"11251301", "invalid date"},
        {"11250232", "invalid date"},
        {"11250001", "invalid date"},
        {"30000012345", "invalid field length"},  // nine digits
        {"3001A", "field data must be numeric"},
        {"201A", "field data must be numeric"},
        {"3103001A34", "quantity must be numerical"},
        {"310A001234", "quantity must be numerical"},  // the indicator must be a digit too
    };
    for (const Case& c : cases) {
        const auto result = gs1test::parse(c.data);
        EXPECT_EQ(result->status(), ResultStatus::failed) << c.data;
        EXPECT_EQ(result->errorMessage(), c.message) << c.data;
        EXPECT_TRUE(result->fields().empty()) << c.data;
    }
    EXPECT_TRUE(gs1test::parse("11250231")->isOk());  // the day is not held against the month
}

TEST(Gs1FieldParser, NulInsideAValueIsCheckedLikeAnyOtherByte) {
    // The length 8 keeps the NUL inside the data. Were the scan to stop there, the value would
    // pass as AB; were it to skip the NUL, the message would name # instead.
    const std::string data("10AB\0#CD", 8);
    const auto result = gs1test::parse(data);
    EXPECT_FALSE(result->isOk());
    EXPECT_EQ(result->errorMessage(), "unexpected character '" + std::string(1, '\0') + "' (ASCII 0x00) found");
    EXPECT_TRUE(result->fields().empty());
}

TEST(Gs1FieldParser, CheckersStayInsideTheirInput) {
    const korvane::Gs1AiParser parser;
    const std::string data = "12";
    // The checkers are called directly because a whole parse can refuse short data earlier with
    // another message. After a failure, remaining must still start where it did, so the caller
    // finds its input unmoved.
    auto check = [&](auto&& validator) {
        Result result(ResultStatus::gs1Ai);
        StringRef remaining(data);
        EXPECT_FALSE(validator(result, remaining));
        EXPECT_EQ(result.errorMessage(), "invalid field length");
        EXPECT_EQ(remaining.begin, data.data());
    };
    check([&](Result& r, StringRef& in) { return Gs1FieldParser::validateSscc("00", r, in, parser); });
    check([&](Result& r, StringRef& in) { return Gs1FieldParser::validateGtin("01", r, in, parser); });
    check([&](Result& r, StringRef& in) { return Gs1FieldParser::validateDate("11", r, in, parser); });
    check([&](Result& r, StringRef& in) { return Gs1FieldParser::validateDecimal("310", 6, r, in); });
    check([&](Result& r, StringRef& in) { return Gs1FieldParser::validateFixedInteger("20", 3, r, in); });
    check([&](Result& r, StringRef& in) {
        return Gs1FieldParser::validateFixedField("410", 3, r, in, Gs1CharacterSet::Numeric);
    });
}

TEST(Gs1FieldParser, NumbersBeyondSixtyFourBitsAreRefusedNotWrapped) {
    const korvane::Gs1AiParser parser;
    const std::string twentyDigits(20, '9');
    Result result(ResultStatus::gs1Ai);
    StringRef remaining(twentyDigits);
    // The call allows up to 25 digits, so the refusal of 20 nines comes from the size of the
    // number and not from the length range.
    EXPECT_FALSE(Gs1FieldParser::validateInteger("99x", 1, 25, result, remaining, parser));
    EXPECT_EQ(result.errorMessage(), "invalid field length");

    const std::string nineteenDigits(19, '9');
    Result fits(ResultStatus::gs1Ai);
    StringRef all(nineteenDigits);
    EXPECT_TRUE(Gs1FieldParser::validateInteger("99x", 1, 25, fits, all, parser));
    // Above the signed limit of about 9.2e18 but below 2^64, so the value has to be read as
    // unsigned.
    EXPECT_EQ(fits.fields()[0].parsed.asUInt64(), 9999999999999999999ull);
}
