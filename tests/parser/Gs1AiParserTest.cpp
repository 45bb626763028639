/*
 * Feeds GS1 element strings to the parser and compares the fields, raw text, error message, status
 * and JSON values that come back. Two notations are covered: the machine-readable one, where GS
 * ends a value of open length, and the human-readable one, where an AI stands in parentheses. The
 * first table fixes the edge cases; the later tests add parsed values, the way from one notation
 * to the other and back, and the options set through JSON. Fields read before an error stay in the
 * result, so a failing row may expect both.
 */
#include "Gs1TestSupport.h"

#include "parser/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using gs1test::GS;
using gs1test::NamedRaw;
using gs1test::Options;
using korvane::ResultStatus;

namespace {

// The flags are, in order, machine-readable input, human-readable input and the extra
// humanReadableString field. The last is off in all four sets, since that field would lengthen the
// field lists compared below.
const Options kMachine{true, false, false};
const Options kBoth{true, true, false};
const Options kHumanOnly{false, true, false};
const Options kNeither{false, false, false};

// Puts the separator in front, so "10AB" + gs("21X") reads as a value, its end and the next AI.
// Returning a std::string also lets a plain literal stand to the left of the plus sign.
std::string gs(std::string_view text) { return std::string(1, GS) + std::string(text); }

}  // namespace

// The edge cases of the GS1 parser, its table and its checkers, as one table.
TEST(Gs1AiParser, EdgeCases) {
    struct Case {
        Options options;
        std::string data;
        // In the order read. A decimal measure gives two entries: 3103001234 yields 3103 with the
        // six digits 001234, and 310x with 1.234, the last digit of the AI being the number of
        // decimals.
        NamedRaw fields;
        std::string error;  // empty: a success
    };
    const std::string gtin = "0109501101530003";
    // Whether a value needs a closing GS depends on its AI. After 01 and its 14 digits the next AI
    // follows at once, and a GS there is an invalid AI, though the GTIN already read is kept. AI
    // 10 runs to the next GS, to the end, or to a parenthesis when human-readable input is on, so
    // 10ABC(21)X gives two fields. With human-readable input alone, GS is no separator but an
    // unexpected character inside the value.
    const Case cases[] = {
        {kMachine, "", {}, "data string is too short"},
        {kMachine, "1", {}, "data string is too short"},
        {kMachine, gs(""), {}, "data string is too short"},
        {kMachine, gtin, {{"01", "09501101530003"}}, ""},
        {kMachine, gs(gtin), {{"01", "09501101530003"}}, ""},
        {kMachine, "(01)09501101530003", {}, "invalid AI"},
        {kBoth, "(01)09501101530003(17)250731(10)AB-123", {{"01", "09501101530003"}, {"17", "250731"}, {"10", "AB-123"}}, ""},
        {kBoth, "(01)0950110153000310AB-123", {{"01", "09501101530003"}, {"10", "AB-123"}}, ""},
        {kMachine, gtin + gs("10AB"), {{"01", "09501101530003"}}, "invalid AI"},
        {kMachine, "10AB" + gs(gtin), {{"10", "AB"}, {"01", "09501101530003"}}, ""},
        {kMachine, "2212345", {}, "invalid AI"},
        {kBoth, "()", {}, "invalid AI"},
        {kBoth, "(123456)1", {}, "invalid AI"},
        {kBoth, "(10", {}, "invalid AI"},
        {kMachine, "]C1" + gtin, {}, "invalid AI"},
        {kMachine, "01123", {}, "data string has illegal size"},
        {kNeither, gtin, {}, "invalid AI"},
        {kMachine, "0100012345678905" "10ABC", {{"01", "00012345678905"}, {"10", "ABC"}}, ""},
        {kMachine, "10ABC" + gs("21X"), {{"10", "ABC"}, {"21", "X"}}, ""},
        {kBoth, "10ABC(21)X", {{"10", "ABC"}, {"21", "X"}}, ""},
        {kMachine, "7001" "1234567890123" "10ABC", {}, "invalid field length"},
        {kMachine, "201", {}, "data string has illegal size"},
        {kMachine, "8003" "ABCDEFGHIJ", {}, "invalid field length"},
        {kMachine, "3103001234", {{"3103", "001234"}, {"310x", "1.234"}}, ""},
        {kMachine, "8010ABC" + gs("8012DEF"), {{"8010", "ABC"}, {"8012", "DEF"}}, ""},
        {kMachine, "7020AB-1", {}, "unexpected character '-' (ASCII 0x2d) found"},
        {kMachine, "91" + std::string(90, 'a'), {{"91", std::string(90, 'a')}}, ""},
        {kMachine, "99" + std::string(91, 'a'), {}, "invalid field length"},
        {kMachine, "5123456", {}, "invalid AI"},
        {kMachine, "410" "1234567890123" "10AB", {{"410", "1234567890123"}, {"10", "AB"}}, ""},
        {kMachine, "402" "1234567890123456", {}, "data string has illegal size"},
        {kMachine, "422ABC", {{"422", "ABC"}}, ""},
        {kMachine, "39411234", {{"394x", "11234"}}, ""},
        {kMachine, "3941123", {}, "data string has illegal size"},
        {kMachine, "394112345", {}, "invalid field length"},
        {kMachine, "235ABC", {}, "invalid AI"},
        {kMachine, "7040ABC", {}, "invalid AI"},
        {kMachine, "8013ABC", {}, "invalid AI"},
        {kBoth, "(10)AB(Z)D", {{"10", "AB"}}, "invalid AI"},
        {kHumanOnly, "(10)A" + gs("B"), {}, "unexpected character '\x1d' (ASCII 0x1d) found"},
        {kHumanOnly, "10AB", {}, "invalid AI"},
        {kMachine, "390212345", {{"390x", "212345"}}, ""},
        {kMachine, "3000012", {{"30", "00012"}}, ""},
    };
    for (const Case& c : cases) {
        const auto result = gs1test::parse(c.data, c.options);
        EXPECT_EQ(gs1test::namesAndRaw(*result), c.fields) << c.data;
        // The message for a bad character holds the byte itself and its hex code, so the GS row
        // has a raw control character between the quotes.
        EXPECT_EQ(result->errorMessage(), c.error) << c.data;
        // The status follows from the error column, so a row can't state a message and a success
        // at once.
        EXPECT_EQ(result->status(), c.error.empty() ? ResultStatus::gs1Ai : ResultStatus::failed) << c.data;
    }
}

TEST(Gs1AiParser, NumbersAndDecimalsKeepTheirValues) {
    // Four elements give five fields, as 3103 adds 310x: the indexes below stand for 3103, 310x,
    // 394x, 30 and 390x. The six digits of 3103 are a fixed length, so 3941 can follow without a
    // separator.
    const auto result = gs1test::parse("3103001234" "39411234" + gs("3000012") + gs("390212345"));
    ASSERT_TRUE(result->isOk()) << result->errorMessage();
    // Decimals are compared as strings, which keeps the number of places; a floating-point number
    // would lose the last zero of a value such as 1.50.
    EXPECT_EQ(result->fields()[0].parsed, Json::Value("1.234"));
    EXPECT_EQ(result->fields()[1].parsed, Json::Value("1.234"));
    // The number includes the indicator digit: 3941 with 1234 is held as 11234 under 394x, not as
    // 12.34 or 1234.
    EXPECT_EQ(result->fields()[2].parsed, Json::Value(11234));
    // Leading zeros survive in the raw text only: 00012 becomes 12.
    EXPECT_EQ(result->fields()[3].parsed, Json::Value(12));
    EXPECT_EQ(result->fields()[4].parsed, Json::Value(212345));
}

// Amounts of 390n to 393n run to 16 or 19 digits: they are held in 64 bits, and
// the data after them is still read.
TEST(Gs1AiParser, LargeAmountsKeepEveryDigitAndTheDataAfterThem) {
    const std::string amount = "2978123456789012345";  // indicator, currency 978, amount
    // Nineteen nines are above the signed 64-bit maximum of 9223372036854775807 but below the
    // unsigned one, so this value also needs the unsigned type. The batch number at the end shows
    // that reading goes on after both amounts.
    const auto result = gs1test::parse("391" + amount + gs("393" + std::string(19, '9')) + gs("10AB"));
    ASSERT_TRUE(result->isOk()) << result->errorMessage();
    ASSERT_EQ(gs1test::namesAndRaw(*result),
              (NamedRaw{{"391x", amount}, {"393x", std::string(19, '9')}, {"10", "AB"}}));
    // Compared as written text, because a value that had passed through a double would lose its
    // last digits at this size. The styled form ends with a newline.
    EXPECT_EQ(korvane::styledJson(result->fields()[0].parsed), amount + "\n");
    EXPECT_EQ(result->fields()[1].parsed.asUInt64(), 9999999999999999999ull);
    EXPECT_EQ(korvane::styledJson(result->fields()[1].parsed), std::string(19, '9') + "\n");

    // AI 392 is followed by 2147483648, indicator included, which is one more than a signed 32-bit
    // integer can hold.
    const auto justAbove = gs1test::parse("3922147483648");
    EXPECT_EQ(justAbove->fields()[0].parsed.asInt64(), 2147483648);
}

TEST(Gs1AiParser, HumanReadableStringListsEveryElement) {
    struct Case {
        std::string data;
        std::string text;
    };
    // The string is built from elements, not from fields: 3103 appears once although it gives two
    // fields, and the indicator of 390x goes back into the parentheses, so the raw text 212345 is
    // written as (3902)12345.
    const Case cases[] = {
        {"0109501101530003" "10AB-123", "(01)09501101530003(10)AB-123"},
        {"3103001234", "(3103)001234"},
        {"8010ABC" + gs("8012DEF"), "(8010)ABC(8012)DEF"},
        {"390212345" + gs("10X"), "(3902)12345(10)X"},
    };
    for (const Case& c : cases) {
        const auto result = gs1test::parse(c.data, {true, false, true});
        ASSERT_TRUE(result->isOk()) << c.data;
        // The extra field comes after those of the elements, and the round-trip test below relies
        // on that as well.
        const auto& last = result->fields().back();
        EXPECT_EQ(last.name, "humanReadableString");
        EXPECT_EQ(last.rawString, c.text);
        EXPECT_EQ(last.parsed, Json::Value(c.text));
    }
    // 22 is not an accepted AI, so the parse fails after 10 has been read. The string is added on
    // success only, never for the part read so far.
    const auto failed = gs1test::parse("10AB" + gs("22"), {true, false, true});
    EXPECT_FALSE(failed->isOk());
    EXPECT_EQ(failed->findField("humanReadableString"), nullptr);
}

TEST(Gs1AiParser, HumanReadableStringParsesBackToTheSameFields) {
    // The inputs mix fixed lengths, values closed by GS, decimal measures and amounts with an
    // indicator, since each is put back into text differently. The second becomes
    // (01)09501101530003(3922)12345(10)AB-123.
    const std::string inputs[] = {
        "3103001234",
        "0109501101530003" "3922" "12345" + gs("10AB-123"),
        "00376104250021234569" "17250731" "3202000150" "21ABC" + gs("8020XYZ"),
        "39129781234" + gs("4101234567890123" "3650000009"),
    };
    for (const std::string& data : inputs) {
        const auto machine = gs1test::parse(data, {true, false, true});
        ASSERT_TRUE(machine->isOk()) << data << ": " << machine->errorMessage();
        const std::string text = machine->fields().back().rawString;
        // Human-readable input has to work alone as well as beside the machine-readable form, with
        // the same outcome.
        for (const Options options : {kBoth, kHumanOnly}) {
            const auto human = gs1test::parse(text, options);
            ASSERT_TRUE(human->isOk()) << text << ": " << human->errorMessage();
            // The one field more on the machine side is humanReadableString, which these options
            // don't ask for. The size check must come before the loop, which uses the same index
            // on both lists.
            ASSERT_EQ(human->fields().size() + 1, machine->fields().size()) << text;
            for (std::size_t i = 0; i < human->fields().size(); ++i) {
                EXPECT_EQ(human->fields()[i].name, machine->fields()[i].name) << text;
                EXPECT_EQ(human->fields()[i].rawString, machine->fields()[i].rawString) << text;
                EXPECT_EQ(human->fields()[i].parsed, machine->fields()[i].parsed) << text;
            }
        }
    }
    // The three-digit key with the indicator after the parenthesis is read as well.
    EXPECT_EQ(gs1test::namesAndRaw(*gs1test::parse("(310)3001234", kBoth)),
              (NamedRaw{{"3103", "001234"}, {"310x", "1.234"}}));
    EXPECT_EQ(gs1test::parse("(3103)00123", kBoth)->errorMessage(), "data string has illegal size");
    // The parentheses must hold a whole AI. 21 is valid, but 2103 is not taken as 21 followed by
    // data.
    EXPECT_EQ(gs1test::parse("(2103)001234", kBoth)->errorMessage(), "invalid AI");
    // The length of 12 is needed because the literal contains a NUL where the indicator belongs;
    // without it the string would end after "(310".
    EXPECT_EQ(gs1test::parse(std::string("(310\0)001234", 12), kBoth)->errorMessage(), "quantity must be numerical");
}

TEST(Gs1AiParser, OptionsAreBooleansOfKnownNames) {
    korvane::Gs1AiParser parser;
    EXPECT_FALSE(parser.strictMode());
    EXPECT_TRUE(parser.allowMachineReadableCodes());
    EXPECT_FALSE(parser.allowHumanReadableCodes());
    EXPECT_FALSE(parser.outputHumanReadableString());

    Json::Value strict(Json::objectValue);
    strict["strictMode"] = true;
    EXPECT_TRUE(parser.setOptions(strict).ok);
    EXPECT_TRUE(parser.strictMode());
    const std::string data = "0109501101530003";
    // The parser takes a begin pointer and a pointer one past the last byte. Calling it directly,
    // rather than through the helper, tests this very object after its options were changed.
    EXPECT_EQ(gs1test::namesAndRaw(*parser.parse(data.data(), data.data() + data.size())),
              (NamedRaw{{"01", "09501101530003"}}));

    for (const char* name : {"strictMode", "allowMachineReadableCodes", "allowHumanReadableCodes",
                             "outputHumanReadableString"}) {
        Json::Value number(Json::objectValue);
        // The number 1 is refused for each option: there is no conversion from integer to boolean.
        number[name] = 1;
        const korvane::ConfigResult answer = parser.setOptions(number);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.message, std::string("option '") + name + "' must be boolean");
    }

    // A new parser, so that allowHumanReadableCodes starts out false and a true value below can
    // only come from the failed call.
    korvane::Gs1AiParser partly;
    Json::Value unknown(Json::objectValue);
    unknown["allowHumanReadableCodes"] = true;
    unknown["zz"] = true;
    const korvane::ConfigResult answer = partly.setOptions(unknown);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.message, "invalid option: zz");
    EXPECT_TRUE(partly.allowHumanReadableCodes());  // stored before the failure

    Json::Value first(Json::objectValue);  // names are taken in byte order: "Zz" before "allow..."
    first["allowHumanReadableCodes"] = false;
    first["Zz"] = true;
    EXPECT_EQ(partly.setOptions(first).message, "invalid option: Zz");
    // Still true from the earlier call: "Zz" failed first, so the false value was never taken. A
    // failed call can therefore leave some options changed and others not, depending on their
    // names.
    EXPECT_TRUE(partly.allowHumanReadableCodes());

    EXPECT_TRUE(partly.setOptions(Json::Value(Json::objectValue)).ok);
}

// Element strings written as in the GS1 standard's examples, with
// GS1's example company prefixes; check digits confirmed by an independent encoder.
// AIs whose table entry differs from GS1 on purpose are left out.
TEST(Gs1AiParser, Gs1ExampleElementStrings) {
    struct Case {
        std::string machine;
        std::string human;
        NamedRaw fields;
    };
    // Both notations of a row must give the same fields. In the first row 01 takes 14 digits and
    // 17 takes six, so no separator is needed before 10; in the second, 37 has an open length and
    // needs GS before 400.
    const Case cases[] = {
        {"01095011015300031714070410AB-123", "(01)09501101530003(17)140704(10)AB-123",
         {{"01", "09501101530003"}, {"17", "140704"}, {"10", "AB-123"}}},
        {"00106141412345678908" "0210614141000415" "3724" + gs("400PO-12345"),
         "(00)106141412345678908(02)10614141000415(37)24(400)PO-12345",
         {{"00", "106141412345678908"}, {"02", "10614141000415"}, {"37", "24"}, {"400", "PO-12345"}}},
        {"0110614141000415" "3103000189" "11250101" "210A1B2C", "(01)10614141000415(3103)000189(11)250101(21)0A1B2C",
         {{"01", "10614141000415"}, {"3103", "000189"}, {"310x", "0.189"}, {"11", "250101"}, {"21", "0A1B2C"}}},
        {"4140614141000036" "70032501311530" + gs("8005000365") + gs("2002"),
         "(414)0614141000036(7003)2501311530(8005)000365(20)02",
         {{"414", "0614141000036"}, {"7003", "2501311530"}, {"8005", "000365"}, {"20", "02"}}},
        {"0110614141000415" "3202000150" "13251200" "422840" + gs("3010") + gs("42002134"),
         "(01)10614141000415(3202)000150(13)251200(422)840(30)10(420)02134",
         {{"01", "10614141000415"}, {"3202", "000150"}, {"320x", "1.50"}, {"13", "251200"}, {"422", "840"},
          {"30", "10"}, {"420", "02134"}}},
        {"80201234567890" + gs("8017061414100000000014"), "(8020)1234567890(8017)061414100000000014",
         {{"8020", "1234567890"}, {"8017", "061414100000000014"}}},
    };
    for (const Case& c : cases) {
        const auto machine = gs1test::parse(c.machine);
        EXPECT_TRUE(machine->isOk()) << c.machine << ": " << machine->errorMessage();
        EXPECT_EQ(gs1test::namesAndRaw(*machine), c.fields) << c.machine;
        const auto human = gs1test::parse(c.human, kBoth);
        EXPECT_TRUE(human->isOk()) << c.human << ": " << human->errorMessage();
        EXPECT_EQ(gs1test::namesAndRaw(*human), c.fields) << c.human;
    }

    // Values whose meaning GS1 fixes.
    const auto first = gs1test::parse(cases[0].machine);
    // The two-digit year is expanded: 140704 is 4 July 2014.
    EXPECT_EQ(first->findField("17")->parsed["year"], Json::Value(2014));
    EXPECT_EQ(first->findField("17")->parsed["month"], Json::Value(7));
    EXPECT_EQ(first->findField("17")->parsed["day"], Json::Value(4));
    // Rows are picked by position here and below, so a new row belongs at the end of the table.
    const auto second = gs1test::parse(cases[1].machine);
    // The indicator is the first of the 14 digits, here the 1 of 10614141000415.
    EXPECT_EQ(second->findField("02")->parsed["indicator"], Json::Value(1));
    EXPECT_EQ(second->findField("37")->parsed, Json::Value(24));
    const auto third = gs1test::parse(cases[2].machine);
    EXPECT_EQ(third->findField("3103")->parsed, Json::Value("0.189"));  // kilograms, three decimals
    const auto fourth = gs1test::parse(cases[3].machine);
    EXPECT_EQ(fourth->findField("20")->parsed, Json::Value(2));
    const auto fifth = gs1test::parse(cases[4].machine);
    EXPECT_EQ(fifth->findField("3202")->parsed, Json::Value("1.50"));  // pounds, two decimals
    EXPECT_FALSE(fifth->findField("13")->parsed.isMember("day"));      // day 00: the month as a whole
    EXPECT_EQ(fifth->findField("30")->parsed, Json::Value(10));
}
