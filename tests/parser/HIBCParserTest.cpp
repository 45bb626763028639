/*
 * Tests the HIBC parser with tables of codes and the fields, metadata or error that each one must
 * give. The helpers work out the check character themselves, so a table can list bare data and the
 * test completes it before parsing. Fields are compared as an ordered list of names and raw texts,
 * with the "metadata" field taken out and checked separately. Failing codes are compared in the
 * same way, which fixes what a failed result still holds. Further tests cover white space,
 * additional data, truncated codes and options.
 */
#include "ParserTestSupport.h"

#include "parser/HIBCParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using korvane::HIBCParser;
using korvane::ResultStatus;
using parsertest::json;
using parsertest::parsedValue;

namespace {

using NamedRaw = std::vector<std::pair<std::string, std::string>>;

// The HIBC check character: the sum of the Code 39 values of "+" and the data,
// modulo 43, written as the Code 39 character of that value.
char checkCharacter(std::string_view withPlus) {
    // The position of a character in this string is its value, so the order matters: "0" is 0, "A"
    // is 10, the space is 38 and "+" is 41.
    constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    std::size_t sum = 0;
    for (const char c : withPlus) {
        const auto value = kCode39.find(c);
        // A character outside the alphabet counts as 0. The error cases rely on this: codes with a
        // lower-case "a" must pass the checksum so that a later check can report them.
        sum += value == std::string_view::npos ? 0 : value;
    }
    // For "+A99912" the sum is 41 + 10 + 9 + 9 + 9 + 1 + 2 = 81, and 81 % 43 = 38 selects the
    // space. For "+A123BJC5D6E71" it is 145, and 145 % 43 = 16 selects "G".
    return kCode39[sum % 43];
}

// The data string of a code: "+", the data and its check character.
std::string hibc(std::string_view data) {
    // The "+" has to be in place before the sum is taken, because its value 41 counts too.
    const std::string withPlus = std::string("+").append(data);
    return withPlus + checkCharacter(withPlus);
}

// Each call makes a new parser with default options, so no case can influence the next.
std::unique_ptr<korvane::Result> parse(std::string_view data) { return parsertest::parse(HIBCParser(), data); }

// Keeps the order and repeated names, so a comparison also notices swapped or doubled fields.
// "metadata" is left out because it holds the check character, which differs from code to code.
NamedRaw namesAndRaw(const korvane::Result& result) {
    NamedRaw fields;
    for (const auto& field : result.fields())
        if (field.name != "metadata")
            fields.emplace_back(field.name, field.rawString);
    return fields;
}

}  // namespace

// Codes made by the zint encoder (HIBC Code 128, its human-readable text), which
// adds the "+" and the check character itself.
TEST(HIBCParser, ReadsCodesOfAnIndependentEncoder) {
    // Each pair is the data given to the encoder and the complete code it made. Where the data
    // starts with a secondary part, its last character "L" is the link character, and the check
    // character follows it.
    const std::pair<std::string, std::string> zintCodes[] = {
        {"A123BJC5D6E71", "+A123BJC5D6E71G"},
        {"A123BJC5D6E71/$$52001510X3", "+A123BJC5D6E71/$$52001510X3C"},
        {"$$52001510X3L", "+$$52001510X3LI"},
        {"$10X3L", "+$10X3L9"},
        {"$+SER123L", "+$+SER123L2"},
        {"$$3240131LOT1L", "+$$3240131LOT1LE"},
        {"$$+2013124SER1L", "+$$+2013124SER1L6"},
        {"$$9000123240131LOT9L", "+$$9000123240131LOT9LY"},
        {"$$8123240131LOT8L", "+$$8123240131LOT8LW"},
        {"$$424013114LOT4L", "+$$424013114LOT4LN"},
        {"$$62403111LOT6L", "+$$62403111LOT6LN"},
        {"$$1225LOTAL", "+$$1225LOTALJ"},
        {"$$0925LOTBL", "+$$0925LOTBLQ"},
        {"$$7LOT7L", "+$$7LOT7LD"},
        {"24001LOTL", "+24001LOTLE"},
        {"$AB-C.D E$%L", "+$AB-C.D E$%L9"},
        {"A99912", "+A99912 "},
        {"A123BJC5D6E71/$$+8012013124SER/S123/16D20240131/14D20260630",
         "+A123BJC5D6E71/$$+8012013124SER/S123/16D20240131/14D20260630H"},
    };
    for (const auto& [data, code] : zintCodes) {
        // Holds the helper against the encoder's output first, since the other tests build their
        // codes with hibc().
        EXPECT_EQ(hibc(data), code);
        const auto result = parse(code);
        EXPECT_EQ(result->status(), ResultStatus::hibc) << code << ": " << result->errorMessage();
        EXPECT_EQ(parsedValue(*result, "metadata")["checksum"], std::string(1, code.back())) << code;
    }
}

TEST(HIBCParser, ReadsPrimarySecondaryAndAdditionalData) {
    struct Case {
        std::string data;  // without "+" and check character
        NamedRaw fields;   // all but "metadata"
        std::string metadata;
    };
    // Primary data is split by position: four characters of "lic", the last one as "uom", and
    // "pcn" between them, so "A99912" gives "A999", "1" and "2". Secondary data on its own ends in
    // a link character, which the metadata reports; behind primary data and a "/" there is none.
    // The "XX" row shows that an additional part with an unknown identifier is passed over without
    // failing the code.
    const Case cases[] = {
        {"A123BJC5D6E71", {{"lic", "A123"}, {"pcn", "BJC5D6E7"}, {"uom", "1"}},
         R"({"primary": true, "secondary": false})"},
        {"A99912", {{"lic", "A999"}, {"pcn", "1"}, {"uom", "2"}}, R"({"primary": true, "secondary": false})"},
        {"A123BJC5D6E71/$$52001510X3",
         {{"lic", "A123"}, {"pcn", "BJC5D6E7"}, {"uom", "1"}, {"expiryDate", "20015"}, {"lot", "10X3"}},
         R"({"primary": true, "secondary": true})"},
        {"$$52001510X3L", {{"expiryDate", "20015"}, {"lot", "10X3"}},
         R"({"primary": false, "secondary": true, "link": "L"})"},
        {"$10X3L", {{"lot", "10X3"}}, R"({"primary": false, "secondary": true, "link": "L"})"},
        {"$+SER123L", {{"serial", "SER123"}}, R"({"primary": false, "secondary": true, "link": "L"})"},
        {"$$+2013124SER1L", {{"expiryDate", "013124"}, {"serial", "SER1"}},
         R"({"primary": false, "secondary": true, "link": "L"})"},
        {"24001LOTL", {{"expiryDate", "24001"}, {"lot", "LOT"}}, R"({"primary": false, "secondary": true, "link": "L"})"},
        {"A123BJC5D6E71/$$+8012013124SER/S123/16D20240131/14D20260630",
         {{"lic", "A123"}, {"pcn", "BJC5D6E7"}, {"uom", "1"}, {"quantity", "1"}, {"expiryDate", "013124"},
          {"serial", "SER"}, {"serial", "123"}, {"manufactureDate", "20240131"}, {"expiryDate", "20260630"}},
         R"({"primary": true, "secondary": true})"},
        {"A123BJC5D6E71/$LOT12/XX/S9",
         {{"lic", "A123"}, {"pcn", "BJC5D6E7"}, {"uom", "1"}, {"lot", "LOT12"}, {"serial", "9"}},
         R"({"primary": true, "secondary": true})"},
    };
    for (const Case& c : cases) {
        const std::string code = hibc(c.data);
        const auto result = parse(code);
        EXPECT_EQ(result->status(), ResultStatus::hibc) << code << ": " << result->errorMessage();
        EXPECT_EQ(namesAndRaw(*result), c.fields) << code;
        Json::Value metadata = json(c.metadata);
        // The rows are written without a check character, so the expected one is taken from the
        // finished code.
        metadata["checksum"] = std::string(1, code.back());
        // This has to end the test on failure, because back() on an empty list is undefined.
        ASSERT_FALSE(result->fields().empty()) << code;
        EXPECT_EQ(result->fields().back().name, "metadata");
        EXPECT_EQ(parsedValue(*result, "metadata"), metadata) << code;
    }

    // The raw texts above are strings throughout; the parsed values turn unit and quantity into
    // numbers and a date into an object.
    const auto result = parse(hibc("A123BJC5D6E71/$$+8012013124SER/S123/16D20240131/14D20260630"));
    EXPECT_EQ(parsedValue(*result, "lic"), json(R"("A123")"));
    EXPECT_EQ(parsedValue(*result, "uom"), json("1"));
    EXPECT_EQ(parsedValue(*result, "quantity"), json("1"));
    EXPECT_EQ(parsedValue(*result, "manufactureDate"), json(R"({"year": 2024, "month": 1, "day": 31})"));
    // Two fields are named "expiryDate", so the second is reached by position: three primary
    // fields, quantity, first date, two serials and the manufacture date come before it.
    EXPECT_EQ(result->fields()[8].parsed, json(R"({"year": 2026, "month": 6, "day": 30})"));
}

// The secondary data's flags, and the date layouts they name, as one table.
TEST(HIBCParser, ReadsEveryFlagAndDateLayout) {
    struct Case {
        std::string secondary;  // after the "+", before the link character
        // Flag 8 takes two digits as the quantity and flag 9 takes five, and a date flag follows:
        // "9000123240131" is read as 9, 00012, 3, 240131. Leading zeros are gone from the raw
        // text, so 00012 becomes "12".
        std::string quantity;   // raw; empty: none
        std::string dateRaw;    // empty: no date
        // A day of the year is turned into month and day with leap years counted: 24366 is
        // December 31, 2024, and 23060 is 31 + 28 + 1, so March 1.
        std::string date;       // JSON
        std::string lot;
    };
    // The digit after "$$" or "$$+" names the layout. 0 and 1 are also the first digit of the
    // month: "0925" is month 9 of year 25, with "925" as raw text and day 1 filled in. 2 is month,
    // day, year; 3 is year, month, day; 4 adds an hour to that; 5 is year and day of the year; 6
    // adds an hour to that; 7 has no date. Years stay at two digits.
    const Case cases[] = {
        {"$$0925LOTB", "", "925", R"({"year": 25, "month": 9, "day": 1})", "LOTB"},
        {"$$1225LOTA", "", "225", R"({"year": 25, "month": 12, "day": 1})", "LOTA"},
        {"$$2013124LOT", "", "013124", R"({"year": 24, "month": 1, "day": 31})", "LOT"},
        {"$$3240131LOT", "", "240131", R"({"year": 24, "month": 1, "day": 31})", "LOT"},
        {"$$3241399LOT", "", "241399", R"({"year": 24, "month": 13, "day": 99})", "LOT"},  // unchecked
        {"$$424013114LOT", "", "24013114", R"({"year": 24, "month": 1, "day": 31, "hour": 14})", "LOT"},
        {"$$524366LOT", "", "24366", R"({"year": 24, "month": 12, "day": 31})", "LOT"},
        {"$$523060LOT", "", "23060", R"({"year": 23, "month": 3, "day": 1})", "LOT"},
        {"$$62403111LOT", "", "2403111", R"({"year": 24, "month": 1, "day": 31, "hour": 11})", "LOT"},
        {"$$7LOT7", "", "", "", "LOT7"},
        {"$$8123240131LOT", "12", "240131", R"({"year": 24, "month": 1, "day": 31})", "LOT"},
        {"$$9000123240131LOT", "12", "240131", R"({"year": 24, "month": 1, "day": 31})", "LOT"},
        {"$$9123457LOT", "12345", "", "", "LOT"},
        {"24366LOT", "", "24366", R"({"year": 24, "month": 12, "day": 31})", "LOT"},
        {"$$+3240131SER", "", "240131", R"({"year": 24, "month": 1, "day": 31})", ""},
    };
    for (const Case& c : cases) {
        // Secondary data on its own needs a link character; without the "L", the last character of
        // the lot would be taken for it.
        const std::string code = hibc(c.secondary + "L");
        const auto result = parse(code);
        // Ends the test at the first code that fails, since the lookups below make sense only for
        // a successful result.
        ASSERT_TRUE(result->isOk()) << code << ": " << result->errorMessage();
        const auto* quantity = result->findField("quantity");
        // An absent field reads as empty text here, which is how the rows write "none".
        EXPECT_EQ(quantity != nullptr ? quantity->rawString : "", c.quantity) << code;
        const auto* date = result->findField("expiryDate");
        EXPECT_EQ(date != nullptr ? date->rawString : "", c.dateRaw) << code;
        // Besides the null pointer, this keeps json() from getting the empty date text of the rows
        // without a date.
        if (date != nullptr) {
            EXPECT_EQ(date->parsed, json(c.date)) << code;
        }
        const auto* lot = result->findField("lot");
        EXPECT_EQ(lot != nullptr ? lot->rawString : "", c.lot) << code;
    }
}

TEST(HIBCParser, ReportsWhatItCannotRead) {
    struct Case {
        std::string code;   // complete, check character included
        std::string error;
        // Fields read before the error stay in the result: "A123B1/$LOT" fails in its secondary
        // part and keeps the three primary fields.
        NamedRaw fields;    // all but "metadata"
        // Expected to be false where the start, the length or the checksum is refused. It is also
        // false for bad primary data with a secondary part behind it, as in "A12/$LOT", though
        // "A12" alone does get metadata.
        bool metadata;
    };
    // Nineteen characters are too many for a lot or a serial. After a Julian date without "$",
    // fourteen are already too many for the lot.
    const std::string nineteen(19, 'X');
    // Reading goes on after a lot of illegal size, and a later error replaces the earlier one: the
    // long lot followed by "/S1" reports the lot and still gives serial "1", while followed by an
    // empty "/S" it reports the serial.
    const Case cases[] = {
        {" \t\r\n", "data string is empty", {}, false},
        {"+A", "data string too short", {}, false},
        {"A123BJC5D6E71", "data string does not start with '+'", {}, false},
        {"+A123BJC5D6E71H", "checksum mismatch. Expected 16 but got 17.", {}, false},
        {"+A123BJC5D6E71g", "checksum mismatch. Expected 16 but got 0.", {}, false},
        {hibc("A123BJC5D6E7X"), "unit of measure must be a number 0-9", {}, true},
        {hibc("A12-BJC1"), "lic must be alphanumeric", {}, true},
        {hibc("A123BJ-1"), "pcn must be alphanumeric", {}, true},
        {hibc("A12"), "size of primary data string is illegal", {}, true},
        {hibc("A12/$LOT"), "size of primary data string is illegal", {}, false},
        {hibc("A123" + std::string(19, '9') + "1"), "size of primary data string is illegal", {}, true},
        {hibc("A123B1/$LOT"), "size of secondary data string is illegal", {{"lic", "A123"}, {"pcn", "B"}, {"uom", "1"}},
         true},
        {hibc("A123B1/$$3240131" + nineteen), "illegal lot size",
         {{"lic", "A123"}, {"pcn", "B"}, {"uom", "1"}, {"expiryDate", "240131"}}, true},
        {hibc("a123BJ1L"), "illegal secondary data string identifier", {}, true},
        {hibc("a1L"), "size of secondary data string is illegal", {}, true},
        {hibc("$" + nineteen + "L"), "illegal lot size", {}, true},
        {hibc("$+" + nineteen + "L"), "illegal serial size", {}, true},
        {hibc("00366LOTL"), "could not parse date", {}, true},
        {hibc("24000LOTL"), "could not parse date", {}, true},
        {hibc("24001" + std::string(14, 'X') + "L"), "illegal lot size", {{"expiryDate", "24001"}}, true},
        {hibc("$$8128LOTL"), "invalid date specifier", {{"quantity", "12"}}, true},
        {hibc("$$+8128123456SERL"), "could not parse date", {{"quantity", "12"}}, true},
        {hibc("$$+812812L"), "secondary data too short", {{"quantity", "12"}}, true},
        {hibc("$$91234XLOTL"), "quantity is not a numeric value", {}, true},
        {hibc("$$9123L"), "secondary data too short", {}, true},  // the quantity would run past the end
        {hibc("$$3240L"), "secondary data too short", {}, true},
        {hibc("$$324013XLOTL"), "could not parse date", {}, true},
        {hibc("$$3240131LOT//S1L"), "size of additional data string is illegal", {{"expiryDate", "240131"}, {"lot", "LOT"}},
         true},
        {hibc("$LOT12/S/S1L"), "illegal serial size", {{"lot", "LOT12"}}, true},
        {hibc("$LOT12/16D2024013/S1L"), "illegal date size", {{"lot", "LOT12"}}, true},
        {hibc("$LOT12/14D2024013X/S1L"), "could not parse date", {{"lot", "LOT12"}}, true},
        {hibc("$" + nineteen + "/S1L"), "illegal lot size", {{"serial", "1"}}, true},
        {hibc("$" + nineteen + "/S/L"), "illegal serial size", {}, true},
    };
    for (const Case& c : cases) {
        const auto result = parse(c.code);
        EXPECT_EQ(result->status(), ResultStatus::failed) << c.code;
        EXPECT_EQ(result->errorMessage(), c.error) << c.code;
        EXPECT_EQ(namesAndRaw(*result), c.fields) << c.code;
        EXPECT_EQ(result->findField("metadata") != nullptr, c.metadata) << c.code;
    }
}

// White space around the code is no data, but a space can be its check character.
TEST(HIBCParser, KeepsASpaceAsCheckCharacter) {
    // In the first four codes one space is the check character, whatever white space surrounds it.
    // In the last one "G" is, so the space behind it has to be dropped.
    const std::string cases[] = {"+A99912 ", " \t+A99912 ", "+A99912 \r\n", "+A99912  ", "\n+A123BJC5D6E71G \n"};
    for (const std::string& code : cases) {
        const auto result = parse(code);
        EXPECT_TRUE(result->isOk()) << testing::PrintToString(code) << ": " << result->errorMessage();
    }
    EXPECT_EQ(parsedValue(*parse("+A99912 "), "metadata")["checksum"], " ");
    // With the space missing, "2" is taken as the check character of "+A9991", whose sum is 79,
    // and 79 % 43 = 36.
    EXPECT_EQ(parse("+A99912")->errorMessage(), "checksum mismatch. Expected 36 but got 2.");
    // A space would have to stand for 82 % 43 = 39 but is 38, so it does not fit. The message
    // therefore speaks of the code without it, where "3" is the check character.
    EXPECT_EQ(parse("+A99913 ")->errorMessage(), "checksum mismatch. Expected 36 but got 3.");
}

// Data that the parser once dropped while it reported success.
TEST(HIBCParser, KeepsTheDataAfterEveryForm) {
    struct Case {
        std::string secondary;
        NamedRaw fields;
        std::string error;  // empty: a success
    };
    // A "/" straight after the date or quantity means an empty lot or serial: no field is made for
    // it, and the part behind the slash is still read. Flag 7 with nothing before the "/" is an
    // error instead, as it brings no date either.
    const Case cases[] = {
        // A flagged serial needs a digit as its flag.
        {"$$+A123456SER", {}, "invalid date specifier"},
        // The additional data after a Julian date, with or without a lot.
        {"24001/S77", {{"expiryDate", "24001"}, {"serial", "77"}}, ""},
        {"24001LOT/16D20240101", {{"expiryDate", "24001"}, {"lot", "LOT"}, {"manufactureDate", "20240101"}}, ""},
        // The additional data after a flagged date or quantity with nothing after it.
        {"$$3240131/S77", {{"expiryDate", "240131"}, {"serial", "77"}}, ""},
        {"$$+3240131/S77", {{"expiryDate", "240131"}, {"serial", "77"}}, ""},
        {"$$912345/S77", {{"quantity", "12345"}, {"serial", "77"}}, ""},
        {"$$+7/S77", {}, "size of secondary data string is illegal"},
    };
    for (const Case& c : cases) {
        const std::string code = hibc(c.secondary + "L");
        const auto result = parse(code);
        EXPECT_EQ(result->errorMessage(), c.error) << code;
        // Success and an empty error text must go together, so both are checked for each row.
        EXPECT_EQ(result->isOk(), c.error.empty()) << code;
        EXPECT_EQ(namesAndRaw(*result), c.fields) << code;
    }
}

TEST(HIBCParser, TruncatedCodesFailWithoutReadingPastTheEnd) {
    // Cutting these codes at different lengths ends them inside quantities, dates, lots and
    // additional parts.
    const std::string codes[] = {
        hibc("A123BJC5D6E71/$$+8012013124SER/S123/16D20240131/14D20260630"),
        hibc("$$9000123240131LOT9L"),
        hibc("24001LOTL"),
    };
    for (const std::string& code : codes) {
        // A shorter code is valid only when its last character happens to check it.
        for (const std::size_t length : parsertest::successfulPrefixes(HIBCParser(), code)) {
            const std::string prefix = code.substr(0, length);
            // Between the "+" and the last character lie length - 2 characters of data. Rebuilding
            // the code from them gives the same text exactly when the last character is the right
            // check character.
            EXPECT_EQ(hibc(prefix.substr(1, length - 2)), prefix) << code;
        }
    }
}

TEST(HIBCParser, TakesNoOptions) {
    HIBCParser parser;
    EXPECT_TRUE(parser.setOptions(Json::Value(Json::objectValue)).ok);
    // The message names "a" although "b" is written first, because Json::Value keeps the members
    // of an object sorted by name.
    const auto failed = parser.setOptions(json(R"({"b": 1, "a": 2})"));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, "invalid option: a");
}
