/*
 * Runs pad and parser strategies from JSON descriptions and compares the text or failure message
 * they hand on with the expected outcome. pad() and parse() write the descriptions, and expectRuns
 * takes rows of description, input texts and outcome. The last two tests configure a
 * transformation themselves: one needs an input whose text and bytes differ, the other the answer
 * of a refused configuration.
 */
#include "SwissQrBills.h"
#include "TransformationTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using korvane::TransformationData;
using namespace transformtest;

namespace {

// GTIN 09501101530003, expiry 2021-12-01, batch ABC.
const std::string kGs1 = "0109501101530003" "17211201" "10ABC";

// The padding goes into the JSON unescaped, so it must hold no quote or backslash.
std::string pad(const std::string& type, int length, const std::string& padding) {
    return R"({"type": ")" + type + R"(", "inputs": [0, 1], "length": )" + std::to_string(length) +
           R"(, "padding": ")" + padding + R"("})";
}

// field is raw JSON, so a row can give one quoted name or an array of names as a path; more must
// begin with its own comma.
std::string parse(const std::string& parser, const std::string& field, const std::string& more = "") {
    return R"({"type": "parser", "inputs": [0], "parser": ")" + parser + R"(", "field": )" + field + more + "}";
}

}  // namespace

// The two inputs are joined first, then the padding repeats and is cut to the missing bytes: 5
// less the 2 of "42" leaves 3, so "ab" gives "aba" on either side. The two-byte letter at length 3
// gets a single "-". A text already long enough is handed on whole, not cut.
TEST(PadTransformationStrategy, FillsUpToTheLengthInBytes) {
    expectRuns({
        {pad("padStart", 5, "0"), {"4", "2"}, ok("00042")},
        {pad("padEnd", 5, "ab"), {"4", "2"}, ok("42aba")},
        {pad("padStart", 5, "ab"), {"4", "2"}, ok("aba42")},
        {pad("padEnd", 6, "xyz"), {"a", "b"}, ok("abxyzx")},
        {pad("padStart", 3, "ab"), {"", ""}, ok("aba")},
        {pad("padStart", 4, "0"), {"abc", "def"}, ok("abcdef")},
        {pad("padStart", 6, "0"), {"abc", "def"}, ok("abcdef")},
        {pad("padEnd", 0, "0"), {"", ""}, ok("")},
        {pad("padStart", 3, "-"), {"\xc3\xa9", ""}, ok("-\xc3\xa9")},
    });
}

// A date object is written without leading zeros, 211201 becoming 2021/12/1, while the "01" object
// hands on its raw text. failOnError false turns a bad input or a missing child into the empty
// text, but an empty field list still fails.
TEST(ParserTransformationStrategy, HandsOnTheTextOfAFieldOrOfAValueInsideIt) {
    expectRuns({
        {parse("gs1ai", R"("10")"), {kGs1}, ok("ABC")},
        {parse("gs1ai", R"("17")"), {kGs1}, ok("2021/12/1")},
        {parse("gs1ai", R"(["17"])"), {kGs1}, ok("2021/12/1")},
        {parse("gs1ai", R"("01")"), {kGs1}, ok("09501101530003")},  // an object, but no date
        {parse("gs1ai", R"(["01", "company_prefix"])"), {kGs1}, ok("9501101")},
        {parse("gs1ai", R"(["01", "item_reference"])"), {kGs1}, ok("53000")},
        {parse("gs1ai", R"(["01", "missing"])"), {kGs1}, fails("Child field was not found")},
        {parse("gs1ai", R"(["01", "missing"])", R"(, "failOnError": false)"), {kGs1}, ok("")},
        {parse("gs1ai", R"(["17", "year"])"), {kGs1}, ok("")},  // a number has no text
        {parse("gs1ai", R"(["01", "indicator"])"), {"0110012345000017"}, ok("")},
        {parse("gs1ai", R"(["10", "x"])"), {kGs1}, fails("Field was not an object -> child field was not found")},
        {parse("gs1ai", R"(["01", "company_prefix", "x"])"), {kGs1},
         fails("Field was not an object -> child field was not found")},
        {parse("gs1ai", R"("11")"), {kGs1}, fails("Field was not found")},
        {parse("gs1ai", R"("10")"), {"9"}, fails("data string is too short")},
        {parse("gs1ai", R"("10")", R"(, "failOnError": false)"), {"9"}, ok("")},
        {parse("gs1ai", "[]"), {kGs1}, fails("Must contain field")},
        {parse("gs1ai", "[]", R"(, "failOnError": false)"), {kGs1}, fails("Must contain field")},
        {parse("swissqr", R"("QRCH/CdtrInf/IBAN")"), {swissqrtest::joined(swissqrtest::version1Lines())},
         ok("CH4431999123000889012")},
        {parse("swissqr", R"("QRCH/CcyAmtDate/ReqdExctnDt")"), {swissqrtest::joined(swissqrtest::version1Lines())},
         ok("2019/10/31")},
        {parse("swissqr", R"("QRCH/RmtInf/AddInf/Trailer")"), {swissqrtest::joined(swissqrtest::version2Lines())},
         ok("EPD")},
        {parse("swissqr", R"("QRCH/Header/QRType")"), {"SPC\r\n01a0\r\n1"}, fails("invalid header")},
    });
}

TEST(ParserTransformationStrategy, ParsesTheByteValueOfTheFirstInputOnly) {
    // The text "not GS1" and the bytes "10ABC" differ, so only a parse of the bytes can give ABC.
    const std::vector<TransformationData> inputs = {{"code", true, "not GS1", "10ABC", {}}, text("garbage")};
    const std::string json = R"({"type": "parser", "inputs": [0, 1], "parser": "gs1ai", "field": "10"})";
    expectOutput(configured(json).transform(inputs), ok("ABC"));
}

// Without inputs there is nothing to parse: the description is refused, and the
// strategy it left installed fails whatever failOnError says.
TEST(ParserTransformationStrategy, WithoutInputsItIsAnError) {
    korvane::Transformation node;
    const std::string json = R"({"type": "parser", "parser": "gs1ai", "field": "10", "failOnError": false})";
    EXPECT_EQ(node.fromJsonString(json).message, "ParserTransformationStrategy: No inputs found.");
    // The text passed here does hold field 10, but the description names no input that would read
    // it.
    expectOutput(node.transform(texts({"10ABC"})), fails("ParserTransformationStrategy: No inputs found."));
}
