/*
 * Checks the Swiss QR bill parser by feeding it whole bills, edited bills and broken texts, then
 * comparing fields, parsed values and error messages. The bills come as lists of lines, which
 * joined() turns into one text; the name tables below run parallel to those lists, so a line, its
 * name and its field share one index. Failure cases rely on that: a bad line at index n leaves n
 * fields. The last test reaches the same parser through the C interface.
 */
#include "KpTestSupport.h"
#include "SwissQrBills.h"

#include "korvane/kp_parser.h"
#include "parser/SwissQrParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using korvane::Result;
using swissqrtest::joined;
using swissqrtest::version1Lines;
using swissqrtest::version2Lines;

namespace {

// Callers pass temporary strings that are gone before they look at the result, so the result must
// own its texts and not point into the input.
std::unique_ptr<Result> parse(const std::string& text) {
    return korvane::SwissQRParser().parse(text.data(), text.data() + text.size());
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// Pairs in a vector let one comparison cover the number of fields, their order, their names and
// their raw texts.
Fields namesAndRaw(const Result& result) {
    Fields fields;
    for (const korvane::ResultField& field : result.fields())
        fields.emplace_back(field.name, field.rawString);
    return fields;
}

// The names set the length: a name without a line gets an empty text, which is how the parser
// reports an optional line that the bill leaves out. Lines beyond the last name are ignored, so
// the name list must be complete.
Fields named(const std::vector<std::string>& names, const std::vector<std::string>& lines) {
    Fields fields;
    for (std::size_t i = 0; i < names.size(); ++i)
        fields.emplace_back(names[i], i < lines.size() ? lines[i] : "");
    return fields;
}

// There are 28 names for the 28 lines of the first layout. The edits further down use the same
// indexes, for example 16 for the amount and 18 for the execution date. Alternative procedures are
// not listed because this bill has none.
const std::vector<std::string> kVersion1Names = {
    "QRCH/Header/QRType", "QRCH/Header/Version", "QRCH/Header/Coding", "QRCH/CdtrInf/IBAN",
    "QRCH/CdtrInf/Cdtr/Name", "QRCH/CdtrInf/Cdtr/StrtNm", "QRCH/CdtrInf/Cdtr/BldgNb", "QRCH/CdtrInf/Cdtr/PstCd",
    "QRCH/CdtrInf/Cdtr/TwnNm", "QRCH/CdtrInf/Cdtr/Ctry", "QRCH/UltmtCdtr/Name", "QRCH/UltmtCdtr/StrtNm",
    "QRCH/UltmtCdtr/BldgNb", "QRCH/UltmtCdtr/PstCd", "QRCH/UltmtCdtr/TwnNm", "QRCH/UltmtCdtr/Ctry",
    "QRCH/CcyAmtDate/Amt", "QRCH/CcyAmtDate/Ccy", "QRCH/CcyAmtDate/ReqdExctnDt", "QRCH/UltmtDbtr/Name",
    "QRCH/UltmtDbtr/StrtNm", "QRCH/UltmtDbtr/BldgNb", "QRCH/UltmtDbtr/PstCd", "QRCH/UltmtDbtr/TwnNm",
    "QRCH/UltmtDbtr/Ctry", "QRCH/RmtInf/Tp", "QRCH/RmtInf/Ref", "QRCH/RmtInf/Ustrd",
};

// The element names of the current guidelines, in the order of their lines.
const std::vector<std::string> kVersion2Names = {
    "QRCH/Header/QRType", "QRCH/Header/Version", "QRCH/Header/Coding", "QRCH/CdtrInf/IBAN",
    "QRCH/CdtrInf/Cdtr/AdrTp", "QRCH/CdtrInf/Cdtr/Name", "QRCH/CdtrInf/Cdtr/StrtNmOrAdrLine1",
    "QRCH/CdtrInf/Cdtr/BldgNbOrAdrLine2", "QRCH/CdtrInf/Cdtr/PstCd", "QRCH/CdtrInf/Cdtr/TwnNm",
    "QRCH/CdtrInf/Cdtr/Ctry", "QRCH/UltmtCdtr/AdrTp", "QRCH/UltmtCdtr/Name", "QRCH/UltmtCdtr/StrtNmOrAdrLine1",
    "QRCH/UltmtCdtr/BldgNbOrAdrLine2", "QRCH/UltmtCdtr/PstCd", "QRCH/UltmtCdtr/TwnNm", "QRCH/UltmtCdtr/Ctry",
    "QRCH/CcyAmt/Amt", "QRCH/CcyAmt/Ccy", "QRCH/UltmtDbtr/AdrTp", "QRCH/UltmtDbtr/Name",
    "QRCH/UltmtDbtr/StrtNmOrAdrLine1", "QRCH/UltmtDbtr/BldgNbOrAdrLine2", "QRCH/UltmtDbtr/PstCd",
    "QRCH/UltmtDbtr/TwnNm", "QRCH/UltmtDbtr/Ctry", "QRCH/RmtInf/Tp", "QRCH/RmtInf/Ref",
    "QRCH/RmtInf/AddInf/Ustrd", "QRCH/RmtInf/AddInf/Trailer", "QRCH/RmtInf/AddInf/StrdBkgInf",
    "QRCH/AltPmtInf/AltPmt/1", "QRCH/AltPmtInf/AltPmt/2",
};

}  // namespace

TEST(SwissQRParser, ReadsEveryLineOfABillIntoItsField) {
    const auto result = parse(joined(version1Lines()));
    ASSERT_TRUE(result->isOk()) << result->errorMessage();
    EXPECT_EQ(result->status(), korvane::ResultStatus::swissQr);
    EXPECT_EQ(namesAndRaw(*result), named(kVersion1Names, version1Lines()));

    // The coding type is read as a number, but the amount stays text, which keeps its digits
    // exactly as written.
    EXPECT_EQ(result->findField("QRCH/Header/Coding")->parsed, Json::Value(1));
    EXPECT_EQ(result->findField("QRCH/CcyAmtDate/Amt")->parsed, Json::Value("1949.75"));
    // An empty optional element parses to an empty string, not to null, and still has its field.
    EXPECT_EQ(result->findField("QRCH/UltmtCdtr/Name")->parsed, Json::Value(""));
    const Json::Value& date = result->findField("QRCH/CcyAmtDate/ReqdExctnDt")->parsed;
    EXPECT_EQ(date["year"], 2019);
    EXPECT_EQ(date["month"], 10);
    EXPECT_EQ(date["day"], 31);
}

TEST(SwissQRParser, LineBreaksOfEitherKindReadAlike) {
    for (const auto& lines : {version1Lines(), version2Lines()}) {
        const auto lf = parse(joined(lines));
        ASSERT_TRUE(lf->isOk()) << lf->errorMessage();
        // The variants are CRLF throughout, CRLF with one more at the end, LF with one more at the
        // end, and a mix: CRLF within the first five lines and LF from there on. So the first
        // break does not settle the kind for the rest, and one closing break adds no field.
        const std::string variants[] = {joined(lines, "\r\n"), joined(lines, "\r\n") + "\r\n", joined(lines) + "\n",
                                        joined({lines.begin(), lines.begin() + 5}, "\r\n") + "\n" +
                                            joined({lines.begin() + 5, lines.end()})};
        for (const std::string& text : variants) {
            const auto other = parse(text);
            EXPECT_TRUE(other->isOk()) << other->errorMessage();
            // Comparing the whole JSON also shows that no carriage return stays behind in a raw
            // text.
            EXPECT_EQ(other->toJson(), lf->toJson());
        }
    }
}

// The layout of the guidelines in use today: an address type before each address,
// no execution date, the "EPD" trailer and billing information.
TEST(SwissQRParser, VersionTwoBillsReadInTheirOwnLayout) {
    const auto result = parse(joined(version2Lines()));
    ASSERT_TRUE(result->isOk()) << result->errorMessage();
    EXPECT_EQ(namesAndRaw(*result), named(kVersion2Names, version2Lines()));

    // Combined addresses give two address lines and no postal code or town.
    std::vector<std::string> combined = version2Lines();
    // These 46 characters go into the element that holds just "1268" in the structured address, so
    // it must have room for both uses.
    const std::string line2 = "2501 Biel-Bienne, Quartier du Lac, entree nord";
    combined[4] = "K";
    combined[6] = "Rue du Lac 1268";
    combined[7] = line2;
    combined[8] = "";
    combined[9] = "";
    const auto withK = parse(joined(combined));
    ASSERT_TRUE(withK->isOk()) << withK->errorMessage();
    EXPECT_EQ(withK->findField("QRCH/CdtrInf/Cdtr/BldgNbOrAdrLine2")->rawString, line2);

    // Without the optional last lines the bill ends with its trailer.
    const std::vector<std::string> bill = version2Lines();
    // The trailer is the line at index 30, so the shortest bill has 31 lines.
    const std::vector<std::string> upToTrailer(bill.begin(), bill.begin() + 31);
    const auto shortest = parse(joined(upToTrailer) + "\r\n");
    ASSERT_TRUE(shortest->isOk()) << shortest->errorMessage();
    // One name more than there are lines: the billing information after the trailer is reported as
    // an empty field even when its line is absent, while absent alternative procedures get no
    // field.
    EXPECT_EQ(namesAndRaw(*shortest), named({kVersion2Names.begin(), kVersion2Names.begin() + 32}, upToTrailer));
}

TEST(SwissQRParser, RefusesTextsThatAreNoBill) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The order of the checks shows in the messages. Eight bytes are too short, while the nine of
    // "SPC\r\n0100" pass that check and fail for missing elements. A lone carriage return inside
    // the header makes the header invalid; a later one is reported as a bad separation, even in a
    // text that also has too few lines.
    const Case cases[] = {
        {"SPC\n0100", "string too short"},
        {"SPC\r\n010", "string too short"},
        {"SPC\r\n0100", "incomplete code (elements missing)"},
        {"SPC\n0100\n1", "incomplete code (elements missing)"},
        {"SPC\r\n01a0\r\n1", "invalid header"},
        {"SPC\r0100\r\n1", "invalid header"},
        {"spc\n0100\n1", "invalid header"},
        {"SPC\n0100\r1\n", "invalid separation between elements"},
        {joined(version1Lines()) + "\r", "invalid separation between elements"},
    };
    for (const Case& c : cases) {
        const auto result = parse(c.text);
        EXPECT_EQ(result->errorMessage(), c.message) << c.text;
        EXPECT_EQ(result->status(), korvane::ResultStatus::failed);
        // These faults concern the text as a whole, so they leave no fields, unlike a fault in a
        // single element.
        EXPECT_TRUE(result->fields().empty());
    }
}

// Each case edits the lines of a bill; a failure keeps one field for each line
// before the failing one.
TEST(SwissQRParser, ChecksEachLineAgainstItsElement) {
    using Lines = std::vector<std::string>;
    // lines builds the bill only when the case runs. fields is the expected count on success too,
    // where it can exceed the number of lines given: a first-layout bill cut to 26 lines still
    // yields 28 fields.
    struct Case {
        const char* what;
        std::function<Lines()> lines;
        std::string message;  // empty: ok
        std::size_t fields;
    };
    // Wraps an edit so that each case starts from a fresh bill. The inner lambda has to copy edit:
    // the parameter refers to a temporary function object that no longer exists when the loop
    // below calls the wrapper.
    const auto v1 = [](const std::function<void(Lines&)>& edit) {
        return [edit] {
            Lines lines = version1Lines();
            edit(lines);
            return lines;
        };
    };
    const auto v2 = [](const std::function<void(Lines&)>& edit) {
        return [edit] {
            Lines lines = version2Lines();
            edit(lines);
            return lines;
        };
    };
    const std::string empty = "element content is empty even though it should not";
    const std::string size = "invalid element size";
    const std::string characters = "invalid character(s) in element";
    // Reported for a text of fitting length that still cannot be read, such as "2019/01/31" for a
    // date or "XYZ" where "EPD" is expected.
    const std::string parsing = "parsing of element failed";
    // Elements are checked for form, not meaning: month 13, "1.2.3" and wrong IBAN check digits
    // pass. A missing required line is noticed before any field is stored, hence the counts of 0.
    // A street without a name fails at index 10, where the name belongs, not at the street's 11.
    // Leaving out the message line moves the others up, so the billing text lands on the trailer
    // at index 30 and has the wrong size.
    const Case cases[] = {
        {"ends after the remittance type", v1([](Lines& l) { l.resize(26); }), "", 28},
        {"ends after the debtor", v1([](Lines& l) { l.resize(25); }), "incomplete code (elements missing)", 0},
        {"one alternative procedure", v1([](Lines& l) { l.push_back("eBill/B/x"); }), "", 29},
        {"three alternative procedures", v1([](Lines& l) { l.insert(l.end(), {"a", "b", "c"}); }), "", 31},
        {"two separators after the last line", v1([](Lines& l) { l.insert(l.end(), {"", ""}); }), empty, 28},
        {"empty creditor name", v1([](Lines& l) { l[4] = ""; }), empty, 4},
        {"ultimate creditor street without name", v1([](Lines& l) { l[11] = "Street"; }), empty, 10},
        {"full ultimate creditor", v1([](Lines& l) {
             // All six lines of the ultimate creditor are filled; the country gets a two-letter
             // code in place of the "x".
             for (std::size_t i = 10; i < 16; ++i)
                 l[i] = i == 15 ? "CH" : "x";
         }), "", 28},
        {"amount with a comma", v1([](Lines& l) { l[16] = "1949,75"; }), characters, 16},
        {"amount with two points", v1([](Lines& l) { l[16] = "1.2.3"; }), "", 28},
        {"amount of 13 characters", v1([](Lines& l) { l[16] = "1234567890.12"; }), size, 16},
        {"IBAN of 20 characters", v1([](Lines& l) { l[3].pop_back(); }), size, 3},
        {"IBAN with wrong check digits", v1([](Lines& l) { l[3] = "CH0031999123000889012"; }), "", 28},
        {"IBAN with a space", v1([](Lines& l) { l[3][2] = ' '; }), characters, 3},
        {"currency USD", v1([](Lines& l) { l[17] = "USD"; }), "", 28},
        {"no execution date", v1([](Lines& l) { l[18] = ""; }), "", 28},
        {"date 2019-13-45", v1([](Lines& l) { l[18] = "2019-13-45"; }), "", 28},
        {"date with slashes", v1([](Lines& l) { l[18] = "2019/01/31"; }), parsing, 18},
        {"date with letters", v1([](Lines& l) { l[18] = "2019-0a-31"; }), parsing, 18},
        {"date of eight characters", v1([](Lines& l) { l[18] = "19-01-31"; }), size, 18},
        {"version 0200 on the first layout", v1([](Lines& l) { l[1] = "0200"; }), "incomplete code (elements missing)", 0},
        {"reference with a hyphen", v1([](Lines& l) { l[26] = "RF18-5390"; }), characters, 26},
        {"message of 1001 characters", v1([](Lines& l) { l[27] = std::string(1001, 'm'); }), size, 27},
        {"coding type with a letter", v1([](Lines& l) { l[2] = "x"; }), characters, 2},
        {"version 2: no trailer", v2([](Lines& l) { l.resize(30); }), "incomplete code (elements missing)", 0},
        {"version 2: trailer XYZ", v2([](Lines& l) { l[30] = "XYZ"; }), parsing, 30},
        {"version 2: message line left out", v2([](Lines& l) { l.erase(l.begin() + 29); }), size, 30},
        {"version 2: no creditor address type", v2([](Lines& l) { l[4] = ""; }), empty, 4},
        {"version 2: debtor left out", v2([](Lines& l) {
             // Indexes 20 to 26 are the whole debtor group. With every line blank the group counts
             // as unused and its fields are reported empty, so the count stays 34; blanking just
             // the type at index 20 is an error.
             for (std::size_t i = 20; i < 27; ++i)
                 l[i] = "";
         }), "", 34},
        {"version 2: debtor without type", v2([](Lines& l) { l[20] = ""; }), empty, 20},
        {"version 2: message of 141 characters", v2([](Lines& l) { l[29] = std::string(141, 'm'); }), size, 29},
        {"version 2: procedure of 101 characters", v2([](Lines& l) { l[32] = std::string(101, 'p'); }), size, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = parse(joined(c.lines()));
        EXPECT_EQ(result->errorMessage(), c.message);
        // A success must come with an empty message, so the message alone tells whether a case
        // expects one.
        EXPECT_EQ(result->isOk(), c.message.empty());
        EXPECT_EQ(result->fields().size(), c.fields);
    }
}

TEST(SwissQRParser, TakesNoOptions) {
    korvane::SwissQRParser parser;
    EXPECT_TRUE(parser.setOptions(Json::Value(Json::objectValue)).ok);
    Json::Value options(Json::objectValue);
    // "b" is set first, yet the message names "a", because JsonCpp hands out member names in
    // sorted order.
    options["b"] = true;
    options["a"] = true;
    const korvane::ConfigResult answer = parser.setOptions(options);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, "invalid option: a");
}

TEST(SwissQRParser, IsTheInterfacesFifthKind) {
    KpOpaqueParser* parser = kp_parser_new_with_context(kptest::someContext(), KP_PARSER_TYPE_SWISS_QR, nullptr);
    ASSERT_NE(parser, nullptr);
    const std::string bill = joined(version2Lines(), "\r\n");
    // The parse call fills this pointer. The caller then owns the result and releases it with its
    // own free function, separately from the parser.
    KpOpaqueParserResult* result = nullptr;
    EXPECT_TRUE(kp_parser_parse_string(parser, bill.data(), bill.size(), &result));
    // One field for each of the 34 lines of the bill, the same count as through the C++ class.
    EXPECT_EQ(kp_parser_result_get_fields_count(result), 34u);
    kp_parser_result_free(result);
    kp_parser_free(parser);
}
