/*
 * Tests the parser for machine-readable zones of travel documents against five specimens. A table
 * lists where the check digits of each specimen stand; the tests walk it to read the zones, spoil
 * one digit at a time and cut the zones short. The specimens are first held against a separate
 * check digit formula, which later tests also use to build zones of their own. The parse helper
 * makes a fresh parser for each zone, and the outcome is judged by status, error message, fields
 * and the check results in the metadata.
 */
#include "ParserTestSupport.h"

#include "parser/MrtdParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvane::MrtdParser;
using korvane::ResultStatus;
using parsertest::json;
using parsertest::parsedValue;

namespace {

// The check digit of ICAO Doc 9303: digits count as such, letters A to Z as 10 to
// 35, the filler as 0; weights 7, 3, 1 repeat; the sum modulo 10.
char icaoCheckDigit(std::string_view text) {
    static constexpr int kWeights[] = {7, 3, 1};
    int sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 0;
        sum += value * kWeights[i % 3];
    }
    return static_cast<char>('0' + sum % 10);
}

// Also cuts text that is longer than length, so callers must pass text that fits.
std::string fillTo(std::string text, std::size_t length) {
    text.resize(length, '<');
    return text;
}

// The specimens of ICAO Doc 9303, parts 4 to 7.
const std::string kTd1 = "I<UTOD231458907<<<<<<<<<<<<<<<\n"
                         "7408122F1204159UTO<<<<<<<<<<<6\n"
                         "ERIKSSON<<ANNA<MARIA<<<<<<<<<<";
const std::string kTd2 = "I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\n"
                         "D231458907UTO7408122F1204159<<<<<<<6";
const std::string kTd3 = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                         "L898902C36UTO7408122F1204159ZE184226B<<<<<10";
// The visas share their sizes with other formats: two lines of 44 characters like TD3 here, two of
// 36 like TD2 below. With two lines, the first letter V tells them apart.
const std::string kMrvA = "V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                          "L8988901C4XXX4009078F96121096ZE184226B<<<<<<";
const std::string kMrvB = "V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\n"
                          "L8988901C4XXX4009078F9612109<<<<<<<<";

// A check digit of a zone: where it stands (line and position from 1) and what it covers.
struct CheckPosition {
    std::string name;
    std::size_t line;
    std::size_t position;
};

struct Specimen {
    const std::string* zone;
    std::string documentType;
    std::vector<CheckPosition> checks;
};

// The reading test expects the same holder, state and sex of each specimen, so a new row must keep
// to them. The visa rows have no composite check, and tests must allow for that.
const Specimen kSpecimens[] = {
    {&kTd1, "td1", {{"documentNumber", 1, 15}, {"birthDate", 2, 7}, {"expiryDate", 2, 15}, {"compositeChecksum", 2, 30}}},
    {&kTd2, "td2", {{"documentNumber", 2, 10}, {"birthDate", 2, 20}, {"expiryDate", 2, 28}, {"compositeChecksum", 2, 36}}},
    {&kTd3,
     "td3/mrp",
     {{"documentNumber", 2, 10}, {"birthDate", 2, 20}, {"expiryDate", 2, 28}, {"optional", 2, 43},
      {"compositeChecksum", 2, 44}}},
    {&kMrvA, "mrv", {{"documentNumber", 2, 10}, {"birthDate", 2, 20}, {"expiryDate", 2, 28}}},
    {&kMrvB, "mrv", {{"documentNumber", 2, 10}, {"birthDate", 2, 20}, {"expiryDate", 2, 28}}},
};

// Keeps empty lines, also the one after a final line break: "a\n" gives "a" and "". Text without a
// break comes back as one line.
std::vector<std::string> linesOf(const std::string& zone) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = zone.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(zone.substr(start, end - start));
    lines.push_back(zone.substr(start));
    return lines;
}

std::size_t offsetOf(const std::string& zone, const CheckPosition& check) {
    const auto lines = linesOf(zone);
    std::size_t offset = 0;
    for (std::size_t i = 0; i + 1 < check.line; ++i)
        offset += lines[i].size() + 1;
    return offset + check.position - 1;
}

std::unique_ptr<korvane::Result> parse(std::string_view zone, bool relaxed = false) {
    MrtdParser parser;
    Json::Value options(Json::objectValue);
    options["relaxedChecksumValidation"] = relaxed;
    parser.setOptions(options);
    return parsertest::parse(parser, zone);
}

// Maps the name of a check to a boolean. A name may be absent, as for the composite check of
// visas; JsonCpp then reads it as null, which asBool turns into false.
Json::Value checkOutcomes(const korvane::Result& result) { return parsedValue(result, "metadata")["checksumValidation"]; }

}  // namespace

// The specimens' check digits against the formula, before the parser reads them.
TEST(MrtdParser, TheSpecimensCheckDigitsFollowTheFormula) {
    const auto td3 = linesOf(kTd3)[1];
    // The digit stands right after the text it covers: characters 0 to 8 here, the digit at 9. For
    // L898902C3 the weighted sum is 316, hence the 6.
    EXPECT_EQ(icaoCheckDigit(td3.substr(0, 9)), td3[9]);
    EXPECT_EQ(icaoCheckDigit(td3.substr(13, 6)), td3[19]);
    EXPECT_EQ(icaoCheckDigit(td3.substr(21, 6)), td3[27]);
    EXPECT_EQ(icaoCheckDigit(td3.substr(28, 14)), td3[42]);
    // The composite check covers number, birth date, expiry date and optional data, each with its
    // own digit. Nationality (10 to 12) and sex (20) are left out, so the pieces are joined to 10
    // + 7 + 22 = 39 characters before the weights are applied.
    EXPECT_EQ(icaoCheckDigit(td3.substr(0, 10) + td3.substr(13, 7) + td3.substr(21, 22)), td3[43]);

    const auto td1 = linesOf(kTd1);
    EXPECT_EQ(icaoCheckDigit(td1[0].substr(5, 9)), td1[0][14]);
    EXPECT_EQ(icaoCheckDigit(td1[1].substr(0, 6)), td1[1][6]);
    EXPECT_EQ(icaoCheckDigit(td1[1].substr(8, 6)), td1[1][14]);
    EXPECT_EQ(icaoCheckDigit(td1[0].substr(5, 25) + td1[1].substr(0, 7) + td1[1].substr(8, 7) + td1[1].substr(18, 11)),
              td1[1][29]);

    const auto td2 = linesOf(kTd2)[1];
    EXPECT_EQ(icaoCheckDigit(td2.substr(0, 9)), td2[9]);
    EXPECT_EQ(icaoCheckDigit(td2.substr(0, 10) + td2.substr(13, 7) + td2.substr(21, 14)), td2[35]);

    const auto mrv = linesOf(kMrvA)[1];
    EXPECT_EQ(icaoCheckDigit(mrv.substr(0, 9)), mrv[9]);
    EXPECT_EQ(icaoCheckDigit(mrv.substr(13, 6)), mrv[19]);
    EXPECT_EQ(icaoCheckDigit(mrv.substr(21, 6)), mrv[27]);
    // 1*7 + 2*3 + 10*1 + 0*7 = 23, so the digit is 3.
    EXPECT_EQ(icaoCheckDigit("12A<"), '3');
}

TEST(MrtdParser, ReadsTheSpecimensOfEveryFormat) {
    for (const Specimen& specimen : kSpecimens) {
        const auto result = parse(*specimen.zone);
        EXPECT_EQ(result->status(), ResultStatus::mrtd) << specimen.documentType << ": " << result->errorMessage();
        EXPECT_EQ(parsedValue(*result, "documentType"), specimen.documentType);
        // Compared as a whole object, so an extra check in the metadata fails the test like a
        // missing one.
        Json::Value outcomes(Json::objectValue);
        for (const CheckPosition& check : specimen.checks)
            outcomes[check.name] = true;
        EXPECT_EQ(checkOutcomes(*result), outcomes) << specimen.documentType;
        EXPECT_EQ(parsedValue(*result, "issuingState"), "UTO");
        EXPECT_EQ(parsedValue(*result, "name"),
                  json(R"({"primary": ["ERIKSSON"], "secondary": ["ANNA", "MARIA"], "truncated": false})"));
        EXPECT_EQ(parsedValue(*result, "sex"), "female");
        EXPECT_EQ(result->fields().front().name, "documentType");
        EXPECT_EQ(result->fields().back().name, "metadata");
    }

    const auto td3 = parse(kTd3);
    EXPECT_EQ(parsertest::fieldNames(*td3),
              (std::vector<std::string>{"documentType", "documentCode", "issuingState", "name", "documentNumber",
                                        "nationality", "birthDate", "sex", "expiryDate", "optional", "metadata"}));
    EXPECT_EQ(parsedValue(*td3, "documentCode"), "P");
    EXPECT_EQ(parsedValue(*td3, "documentNumber"), "L898902C3");
    EXPECT_EQ(parsedValue(*td3, "birthDate"), json(R"({"year": 74, "month": 8, "day": 12})"));
    EXPECT_EQ(parsedValue(*td3, "expiryDate"), json(R"({"year": 12, "month": 4, "day": 15})"));
    // The raw text keeps the fillers but not the check digit at position 43; the parsed value
    // drops the trailing fillers.
    EXPECT_EQ(td3->findField("optional")->rawString, "ZE184226B<<<<<");
    EXPECT_EQ(parsedValue(*td3, "optional"), "ZE184226B");

    const auto td1 = parse(kTd1);
    EXPECT_EQ(parsertest::fieldNames(*td1),
              (std::vector<std::string>{"documentType", "documentCode", "issuingState", "documentNumber", "optional",
                                        "birthDate", "sex", "expiryDate", "nationality", "optional1", "name",
                                        "metadata"}));
    EXPECT_EQ(parsedValue(*td1, "documentCode"), "I");
    EXPECT_EQ(parsedValue(*td1, "documentNumber"), "D23145890");
    EXPECT_EQ(parsedValue(*td1, "optional"), "");

    // On a visa the optional data starts right after the expiry date's digit 9, so the 6 belongs
    // to it.
    EXPECT_EQ(parsedValue(*parse(kMrvA), "optional"), "6ZE184226B");
    EXPECT_EQ(parsedValue(*parse(kMrvB), "nationality"), "XXX");
}

// Each check digit of each specimen made wrong in turn: the parse names that
// field, and the composite check, which covers the field's digit, fails too.
TEST(MrtdParser, ReportsAWrongCheckDigit) {
    for (const Specimen& specimen : kSpecimens) {
        for (const CheckPosition& check : specimen.checks) {
            std::string zone = *specimen.zone;
            char& digit = zone[offsetOf(zone, check)];
            // Raises the digit by one, 9 becoming 0. Within the composite sum that shifts the
            // total by 7, 3 or 1 modulo 10, which is never 0, so the composite check is sure to
            // fail as well.
            digit = static_cast<char>('0' + (digit - '0' + 1) % 10);

            const auto result = parse(zone);
            EXPECT_EQ(result->status(), ResultStatus::failed) << zone;
            // The composite check may fail along with the field's own, but the message names the
            // field.
            EXPECT_EQ(result->errorMessage(), "Checksum validation failed for field '" + check.name + "'.") << zone;
            const Json::Value outcomes = checkOutcomes(*result);
            EXPECT_FALSE(outcomes[check.name].asBool()) << zone;
            for (const CheckPosition& other : specimen.checks) {
                if (other.name != check.name && other.name != "compositeChecksum") {
                    EXPECT_TRUE(outcomes[other.name].asBool()) << other.name << " in " << zone;
                }
            }
            if (outcomes.isMember("compositeChecksum")) {
                EXPECT_FALSE(outcomes["compositeChecksum"].asBool()) << zone;
            }
            // A wrong digit costs no fields: as many are read as from the correct zone.
            EXPECT_EQ(result->fields().size(), parse(*specimen.zone)->fields().size()) << zone;

            // Relaxed validation changes the status, not the outcomes: failed checks are still
            // reported as false.
            const auto relaxed = parse(zone, true);
            EXPECT_EQ(relaxed->status(), ResultStatus::mrtd) << zone;
            EXPECT_EQ(checkOutcomes(*relaxed), outcomes) << zone;
        }
    }
}

TEST(MrtdParser, ReportsACheckCharacterThatIsNoDigit) {
    std::string zone = kTd3;
    zone[offsetOf(zone, {"birthDate", 2, 20})] = '<';
    // A filler where a digit belongs is a failure of its own kind: strict parsing names the
    // character and records no outcome, while relaxed parsing goes on without recording a pass.
    const auto strict = parse(zone);
    EXPECT_EQ(strict->errorMessage(), "Invalid checksum digit '<' for field 'birthDate'.");
    EXPECT_FALSE(checkOutcomes(*strict).isMember("birthDate"));
    EXPECT_FALSE(checkOutcomes(*parse(zone, true))["birthDate"].asBool());

    // Only the personal number reads a filler as 0.
    const std::string noPersonalNumber = "P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n";
    // 28 characters and 15 fillers, 14 for the personal number and one for its check digit, make
    // 43; the composite digit is the 44th. The number's fillers sum to 0, which matches its check
    // filler read as 0.
    std::string line2 = "L898902C36UTO7408122F1204159" + std::string(15, '<');
    line2 += icaoCheckDigit(line2.substr(0, 10) + line2.substr(13, 7) + line2.substr(21, 22));
    const auto fillers = parse(noPersonalNumber + line2);
    EXPECT_TRUE(fillers->isOk()) << fillers->errorMessage();
    EXPECT_TRUE(checkOutcomes(*fillers)["optional"].asBool());
}

TEST(MrtdParser, ReadsDocumentNumbersLongerThanNine) {
    // TD1: the number goes on in the optional data, with its check digit after it.
    const std::string held = "D23145890";
    // Builds a TD1 zone with a filler in place of the number's check digit, the sign that the
    // number goes on in the 15 characters of optional data. The composite digit is computed last,
    // so it fits whatever data is passed.
    const auto td1 = [&held](const std::string& optionalData) {
        const std::string line1 = fillTo("I<UTO" + held + "<" + optionalData, 30);
        std::string line2 = fillTo("7408122F1204159UTO", 29);
        line2 += icaoCheckDigit(line1.substr(5, 25) + line2.substr(0, 7) + line2.substr(8, 7) + line2.substr(18, 11));
        return line1 + "\n" + line2 + "\nERIKSSON<<ANNA<MARIA<<<<<<<<<<";
    };
    // The digit covers the whole number, held and XY together. The filler after it ends the
    // number, which leaves 15 - 3 - 1 = 11 characters of optional data, beginning with AB.
    const std::string withFiller = "XY" + std::string(1, icaoCheckDigit(held + "XY")) + "<AB";
    auto result = parse(td1(withFiller));
    EXPECT_TRUE(result->isOk()) << result->errorMessage();
    EXPECT_EQ(result->findField("documentNumber")->rawString, "D23145890XY");
    EXPECT_EQ(parsedValue(*result, "documentNumber"), "D23145890XY");
    EXPECT_EQ(result->findField("optional")->rawString, "AB<<<<<<<<<");
    EXPECT_TRUE(checkOutcomes(*result)["documentNumber"].asBool());

    // 14 characters and the digit fill the 15 places, so no filler ends the number and nothing
    // remains for the optional data.
    const std::string fourteen = "ABCDEFGHIJKLMN";
    result = parse(td1(fourteen + icaoCheckDigit(held + fourteen)));
    EXPECT_TRUE(result->isOk()) << result->errorMessage();
    EXPECT_EQ(parsedValue(*result, "documentNumber"), held + fourteen);
    EXPECT_EQ(result->findField("optional")->rawString, "");

    // Picks a digit sure to differ from the right one: 1 if that is 0, otherwise 0. The composite
    // digit is computed over the wrong one and stays valid, so the number's check alone fails.
    const char wrongDigit = icaoCheckDigit(held + "XY") == '0' ? '1' : '0';
    result = parse(td1(std::string("XY") + wrongDigit + "<"));
    EXPECT_EQ(result->errorMessage(), "Checksum validation failed for field 'documentNumber'.");

    // TD2: the field comes after the expiry date, where the optional data begins.
    std::string line2 = held + "<UTO7408122F1204159" + "XY" + icaoCheckDigit(held + "XY") + "<<<<";
    // 28 characters up to the expiry date's digit and 7 of optional data make 35; this adds the
    // 36th.
    line2 += icaoCheckDigit(line2.substr(0, 10) + line2.substr(13, 7) + line2.substr(21, 14));
    result = parse("I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<\n" + line2);
    EXPECT_TRUE(result->isOk()) << result->errorMessage();
    const auto names = parsertest::fieldNames(*result);
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"expiryDate", "documentNumber", "optional", "metadata"}));
    EXPECT_EQ(parsedValue(*result, "documentNumber"), "D23145890XY");

    // Passports have no room for a longer number.
    std::string td3 = kTd3;
    // On TD3, too, a filler here announces a longer number. The parse fails and drops the number
    // field, yet still reads fields that come after it.
    td3[offsetOf(td3, {"documentNumber", 2, 10})] = '<';
    result = parse(td3);
    EXPECT_EQ(result->errorMessage(), "Unexpected truncation of the documentNumber field");
    EXPECT_EQ(result->findField("documentNumber"), nullptr);
    EXPECT_NE(result->findField("optional"), nullptr);
}

TEST(MrtdParser, TellsTheFormatByLinesAndLength) {
    struct Case {
        std::string zone;
        std::string documentType;  // empty: the error
        std::string error;
    };
    const std::string td3Line1 = linesOf(kTd3)[0];
    const std::string td3Line2 = linesOf(kTd3)[1];
    // Appends td3Line1 from index 13, right after P<UTOERIKSSON. The added blanks and the carriage
    // return must not count towards the line length.
    const std::string typedWithSpaces = std::string("P < UTO ERIKSSON").append(td3Line1, 13) + " \r\n" + td3Line2;
    // Blanks, the listed punctuation and the two bytes of a non-ASCII letter do not count, and
    // small letters are accepted. One final line break is ignored, while a second one makes a
    // third line. The messages give the number of lines and the length of the first. Three lines
    // of 30 make a TD1 even if it starts with V.
    const Case cases[] = {
        {"", "", "Input is empty."},
        {" ,.-\r\t", "", "Input is empty."},
        {"\n", "", "Could not determine MRTD type because of invalid data length: 1/0"},
        {kTd3 + "\n", "td3/mrp", ""},
        {kTd3 + "\n\n", "", "Could not determine MRTD type because of invalid data length: 3/44"},
        {td3Line1.substr(1) + "\n" + td3Line2, "", "Could not determine MRTD type because of invalid data length: 2/43"},
        {std::string("v").append(kMrvA, 1), "mrv", ""},
        {std::string("p<uto").append(kTd3, 5), "td3/mrp", ""},
        {typedWithSpaces, "td3/mrp", ""},
        {std::string("V").append(kTd1, 1), "td1", ""},
        {std::string("\xc3\xa9").append(kTd2), "td2", ""},
    };
    for (const Case& c : cases) {
        const auto result = parse(c.zone);
        EXPECT_EQ(result->errorMessage(), c.error) << testing::PrintToString(c.zone);
        if (c.documentType.empty()) {
            EXPECT_TRUE(result->fields().empty());
        } else {
            EXPECT_EQ(parsedValue(*result, "documentType"), c.documentType) << testing::PrintToString(c.zone);
        }
    }
}

// The format is told by line 1 alone; the lines after it must be long enough too.
TEST(MrtdParser, FailsLinesTooShortForTheirFormat) {
    const std::string td1Lines[] = {linesOf(kTd1)[0], linesOf(kTd1)[1], linesOf(kTd1)[2]};
    const std::string cases[] = {
        kTd3.substr(0, kTd3.size() - 1),
        td1Lines[0] + "\n" + td1Lines[1].substr(0, 20) + "\n" + td1Lines[2],
        td1Lines[0] + "\n" + td1Lines[1] + "\n" + td1Lines[2].substr(0, 29),
        kTd2.substr(0, 47),
    };
    for (const std::string& zone : cases) {
        const auto result = parse(zone);
        EXPECT_EQ(result->status(), ResultStatus::failed) << zone;
        // The cases fail at different lines and lengths, so just the common part of the message is
        // compared here.
        EXPECT_NE(result->errorMessage().find("Invalid data length of line"), std::string::npos) << zone;
        EXPECT_TRUE(result->fields().empty()) << zone;
    }
    EXPECT_EQ(parse(kTd3.substr(0, kTd3.size() - 4))->errorMessage(), "Invalid data length of line 2: 40 instead of 44");

    // Surplus characters at the end of the last line are tolerated.
    const auto longer = parse(kTd3 + "<<<");
    EXPECT_TRUE(longer->isOk()) << longer->errorMessage();
}

TEST(MrtdParser, ReadsFieldsAsFarAsTheyGo) {
    const auto td3With = [](std::string_view name, std::string_view birthDate, char sex) {
        // birthDate must have six characters, or the later fields shift: 13 + 6 + 1 + 1 + 22 = 43,
        // and the composite digit is the 44th.
        std::string line2 = "L898902C36UTO" + std::string(birthDate) + icaoCheckDigit(birthDate) + sex +
                            "1204159ZE184226B<<<<<1";
        line2 += icaoCheckDigit(line2.substr(0, 10) + line2.substr(13, 7) + line2.substr(21, 22));
        return fillTo("P<UTO" + std::string(name), 44) + "\n" + line2;
    };
    struct Case {
        std::string name;
        std::string birthDate;
        char sex;
        std::string parsedName;
        std::string parsedBirthDate;
        std::string parsedSex;
    };
    // Dates are read part by part: a part without digits is left out, a date without parts is
    // null, "7<" gives 7, and 13 and 99 pass without a range check. A name counts as truncated
    // when it reaches the end of its field: 39 letters after the 5 leading characters fill all 44.
    const Case cases[] = {
        {"DOE<<JANE<ANN", "74<<<<", 'M', R"({"primary": ["DOE"], "secondary": ["JANE", "ANN"], "truncated": false})",
         R"({"year": 74})", "male"},
        {"DOE<JANE", "<<<<<<", 'X', R"({"primary": ["DOE", "JANE"], "secondary": [], "truncated": false})", "null",
         "nonspecified"},
        {"", "7<0101", '<', R"({"primary": ["<"], "secondary": [], "truncated": false})",
         R"({"year": 7, "month": 1, "day": 1})", "nonspecified"},
        {std::string(39, 'A'), "AB1399", 'F', R"({"primary": [")" + std::string(39, 'A') + R"("], "secondary": [], "truncated": true})",
         R"({"month": 13, "day": 99})", "female"},
    };
    for (const Case& c : cases) {
        const auto result = parse(td3With(c.name, c.birthDate, c.sex));
        EXPECT_TRUE(result->isOk()) << c.name << ": " << result->errorMessage();
        EXPECT_EQ(parsedValue(*result, "name"), json(c.parsedName)) << c.name;
        EXPECT_EQ(parsedValue(*result, "birthDate"), json(c.parsedBirthDate)) << c.birthDate;
        EXPECT_EQ(parsedValue(*result, "sex"), c.parsedSex);
    }
    // Trailing fillers are dropped from the code, but one made of fillers alone keeps a single
    // one. The document code is outside the check digits, so changing it needs no new digit.
    const std::string fillerCode = "<<" + kTd3.substr(2);
    EXPECT_EQ(parsedValue(*parse(fillerCode), "documentCode"), "<");
    EXPECT_EQ(parsedValue(*parse("ID" + kTd3.substr(2)), "documentCode"), "ID");
}

TEST(MrtdParser, TruncatedZonesFailWithoutReadingPastTheEnd) {
    // The whole specimen parses, so the empty list means that no shorter prefix does.
    for (const Specimen& specimen : kSpecimens)
        EXPECT_EQ(parsertest::successfulPrefixes(MrtdParser(), *specimen.zone), std::vector<std::size_t>{})
            << specimen.documentType;
}

TEST(MrtdParser, TakesTheRelaxedOptionAsABoolean) {
    MrtdParser parser;
    EXPECT_TRUE(parser.setOptions(Json::Value(Json::objectValue)).ok);
    EXPECT_FALSE(parser.relaxedChecksumValidation());
    // Values are not converted: a string or a number is refused, and the setting stays as it was.
    for (const char* options : {R"({"relaxedChecksumValidation": "true"})", R"({"relaxedChecksumValidation": 1})"}) {
        const auto answer = parser.setOptions(json(options));
        EXPECT_EQ(answer.message, "option 'relaxedChecksumValidation' must be boolean");
        EXPECT_FALSE(parser.relaxedChecksumValidation());
    }
    // JsonCpp keeps members sorted by name, and options take effect up to the first bad one.
    // relaxedChecksumValidation sorts before zeta, so it is set although the call reports an
    // error; alpha sorts before it, so in the next call the false is not reached.
    EXPECT_EQ(parser.setOptions(json(R"({"relaxedChecksumValidation": true, "zeta": 1})")).message,
              "invalid option: zeta");
    EXPECT_TRUE(parser.relaxedChecksumValidation());
    EXPECT_EQ(parser.setOptions(json(R"({"relaxedChecksumValidation": false, "alpha": 1})")).message,
              "invalid option: alpha");
    EXPECT_TRUE(parser.relaxedChecksumValidation());
    EXPECT_TRUE(parser.setOptions(json(R"({"relaxedChecksumValidation": false})")).ok);
    EXPECT_FALSE(parser.relaxedChecksumValidation());
}
