/*
 * Runs the functions that turn the raw text of one AAMVA element into a JSON value, each through
 * the same function pointer type. A row gives the parser, the input and the expected JSON, and for
 * dates also the issuer number and version that decide the digit order. expectParsed builds a
 * fresh state and result per row, so no row can affect the next. Text that can't be read is
 * expected to leave a field with a null value and a result that is still ok.
 */
#include "ParserTestSupport.h"

#include "parser/DLIDParseState.h"
#include "parser/DLIDValueParsers.h"
#include "parser/Result.h"

#include <gtest/gtest.h>

#include <string>

using korvane::DLIDParseState;
using korvane::Result;
using korvane::StringRef;
using parsertest::json;

namespace {

using ValueParser = void (*)(const std::string&, StringRef, Result&, const DLIDParseState&);

// Rows are filled by position, so the member order is part of the table format. Issuer and version
// come last because they have defaults and rows that don't depend on them leave them out.
struct Case {
    ValueParser parser;
    std::string value;
    std::string expected;  // the parsed value as JSON
    std::string iin = "636014";
    int version = 8;
};

void expectParsed(const Case& c) {
    DLIDParseState state;
    state.iin = c.iin;
    state.aamvaVersion = c.version;
    Result result(korvane::ResultStatus::dlid);
    c.parser("DXX", StringRef(c.value), result, state);
    // The lines below index the first field, so the check has to stop here if it is missing. It
    // returns from this helper only, and the calling loop goes on to the next row.
    ASSERT_EQ(result.fields().size(), 1u) << c.value;
    EXPECT_EQ(result.fields()[0].name, "DXX");
    EXPECT_EQ(result.fields()[0].rawString, c.value);  // untrimmed
    // PrintToString shows control characters as escapes, so a tab or CR in the input can be seen
    // in the failure message.
    EXPECT_EQ(result.fields()[0].parsed, json(c.expected)) << testing::PrintToString(c.value);
    EXPECT_TRUE(result.isOk());
}

}  // namespace

TEST(DLIDValueParsers, ReadTextNumbersAndCodes) {
    using namespace korvane;
    // Trimming differs by parser: sex accepts "  m ", while yes/no gives null for "Y ". Yes/no
    // answers are JSON strings, not booleans, hence the inner quotes. An integer must be all
    // digits, but one too large for the range, such as 99999999999, gives 0 rather than null. A
    // postal code keeps its first five digits when the rest doesn't make nine: 123456 gives 12345
    // and a null 9digit.
    const Case cases[] = {
        {parseTrimmedText, "  ", R"("")"},
        {parseTrimmedText, "\t DOE \r", R"("DOE")"},
        {parseRawText, "  ", R"("  ")"},
        {parseInteger, "180", "180"},
        {parseInteger, "0180", "180"},
        {parseInteger, "", "null"},
        {parseInteger, "18 0", "null"},
        {parseInteger, "-5", "null"},
        {parseInteger, "99999999999", "0"},
        {parseSex, "M", R"("male")"},
        {parseSex, "  m ", R"("male")"},
        {parseSex, "1", R"("male")"},
        {parseSex, "F", R"("female")"},
        {parseSex, "2", R"("female")"},
        {parseSex, "9", R"("unspecified")"},
        {parseSex, "0", "null"},
        {parseSex, "X", "null"},
        {parseSex, "MALE", "null"},
        {parseYesNo, "y", R"("true")"},
        {parseYesNo, "1", R"("true")"},
        {parseYesNo, "n", R"("false")"},
        {parseYesNo, "0", R"("false")"},
        {parseYesNo, "Y ", "null"},
        {parsePostalCode, "12345", R"({"5digit": "12345", "9digit": null})"},
        {parsePostalCode, "123456789", R"({"5digit": "12345", "9digit": "123456789"})"},
        {parsePostalCode, "12345-6789", R"({"5digit": "12345", "9digit": "123456789"})"},
        {parsePostalCode, "12345 6789", R"({"5digit": "12345", "9digit": "123456789"})"},
        {parsePostalCode, "123456", R"({"5digit": "12345", "9digit": null})"},
        {parsePostalCode, "1234", R"({"5digit": null, "9digit": null})"},
        {parsePostalCode, "ABCDE", R"({"5digit": null, "9digit": null})"},
        {parsePostalCode, "12345-678X", R"({"5digit": "12345", "9digit": null})"},
        {parseEyeColor, "BRO", R"("brown")"},
        {parseEyeColor, "BRN", R"("brown")"},
        {parseEyeColor, "BR ", R"("brown")"},
        {parseEyeColor, "HAZ", R"("hazel")"},
        {parseEyeColor, "HZL", R"("hazel")"},
        {parseEyeColor, "HA", R"("hazel")"},
        {parseEyeColor, "DIC", R"("dichromatic")"},
        {parseEyeColor, "PNK", R"("pink")"},
        {parseEyeColor, "blu", "null"},
    };
    for (const Case& c : cases)
        expectParsed(c);
}

TEST(DLIDValueParsers, ReadDatesByIssuerAndVersion) {
    using namespace korvane;
    // For eight digits the issuer and version choose the order: 636012 is month first at version 2
    // and year first at version 3, where 20200131 splits into 2020, 01 and 31. Days are checked
    // against 31, not the month's length, so February 31 passes while day 32 gives null. A month
    // of 00 gives null too, unless the whole date is zeros. The dashed form is day first and has
    // no such range check: 01-31-2020 yields month 31.
    const Case cases[] = {
        {parseDate, "31-01-2020", R"({"year": 2020, "month": 1, "day": 31})", "636014", 1},
        {parseDate, "01-31-2020", R"({"year": 2020, "month": 31, "day": 1})", "636014", 1},
        {parseDate, "01/31/2020", "null", "636014", 1},
        {parseDate, "20200131", R"({"year": 2020, "month": 1, "day": 31})", "636014", 1},
        {parseDate, "2020-1-31", "null", "636014", 1},
        {parseEightDigitDate, "01312020", R"({"year": 2020, "month": 1, "day": 31})", "636014", 3},
        {parseEightDigitDate, "01312020", "null", "636012", 3},  // year first: month 20
        {parseEightDigitDate, "20200131", R"({"year": 2020, "month": 1, "day": 31})", "636012", 8},
        {parseEightDigitDate, "01312020", R"({"year": 2020, "month": 1, "day": 31})", "636032", 3},
        {parseEightDigitDate, "20200131", R"({"year": 2020, "month": 1, "day": 31})", "636032", 8},
        {parseEightDigitDate, "20200131", R"({"year": 2020, "month": 1, "day": 31})", "636035", 2},
        {parseEightDigitDate, "01312020", R"({"year": 2020, "month": 1, "day": 31})", "636012", 2},
        {parseEightDigitDate, "00000000", R"({"year": 0, "month": 0, "day": 0})", "636014", 8},
        {parseEightDigitDate, "02312020", R"({"year": 2020, "month": 2, "day": 31})", "636014", 8},
        {parseEightDigitDate, "00312020", "null", "636014", 8},
        {parseEightDigitDate, "01322020", "null", "636014", 8},
        {parseEightDigitDate, "0131202", "null", "636014", 8},
        {parseEightDigitDate, "0131202X", "null", "636014", 8},
    };
    for (const Case& c : cases)
        expectParsed(c);
}

TEST(DLIDValueParsers, ReadHeightsInEitherUnit) {
    using namespace korvane;
    // Bare inches up to 200 are taken as they are; above that the first digit is feet: 511 is 5 *
    // 12 + 11 = 71, and 201 is 2 * 12 + 1 = 25. The converted unit is rounded to a whole number
    // but written as a real: 25 * 2.54 = 63.5 gives 64.0. The dashed form means feet and inches
    // even in the centimetre parser. With no unit written, parseHeightWithUnit reads inches.
    const Case cases[] = {
        {parseHeightInches, "069", R"({"inch": 69, "cm": 175.0})"},
        {parseHeightInches, "5-11", R"({"inch": 71, "cm": 180.0})"},
        {parseHeightInches, "511", R"({"inch": 71, "cm": 180.0})"},
        {parseHeightInches, "600", R"({"inch": 72, "cm": 183.0})"},
        {parseHeightInches, "200", R"({"inch": 200, "cm": 508.0})"},
        {parseHeightInches, "201", R"({"inch": 25, "cm": 64.0})"},
        {parseHeightInches, "-", "null"},
        {parseHeightInches, "5 11", "null"},
        {parseHeightCentimetres, "175", R"({"cm": 175, "inch": 69.0})"},
        {parseHeightCentimetres, "5-11", R"({"inch": 71, "cm": 180.0})"},
        {parseHeightCentimetres, "", "null"},
        {parseHeightWithUnit, "069 IN", R"({"inch": 69, "cm": 175.0})"},
        {parseHeightWithUnit, "069 in", R"({"inch": 69, "cm": 175.0})"},
        {parseHeightWithUnit, "175 CM", R"({"cm": 175, "inch": 69.0})"},
        {parseHeightWithUnit, "69 IN", R"({"inch": 69, "cm": 175.0})"},
        {parseHeightWithUnit, "069", R"({"inch": 69, "cm": 175.0})"},
        {parseHeightWithUnit, "5'11\"", "null"},
        {parseHeightWithUnit, "180 LB", "null"},
        {parseHeightWithUnit, "1IN", "null"},
        {parseHeightWithUnit, "  IN", "null"},
    };
    for (const Case& c : cases)
        expectParsed(c);
}
