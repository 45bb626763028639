/*
 * Checks the C++ wrappers over the C parser functions: creating a parser for a data format,
 * parsing, reading the fields in order or by name, and turning failures into a PlatformError. Most
 * tests create a parser, parse a string and read the result, while the last two go straight to the
 * result wrapper and the text conversion. The error argument is optional, and tests that don't
 * look at it pass null.
 */
#include "BarcodeScanner/KBSParser.h"
#include "JsonFixture.h"

#include <gtest/gtest.h>

namespace {

using korvane::platform::PlatformError;

// The parser functions check the context without reading it.
KvOpaqueRecognitionContext* anyContext() {
    // Static, so that the address stays valid however long a parser keeps it.
    static char context;
    return reinterpret_cast<KvOpaqueRecognitionContext*>(&context);
}

TEST(Parser, ParsesTextAndBytesAlike) {
    PlatformError error;
    const auto parser = KBSParser::create(KBSParserDataFormatGS1AI, anyContext(), &error);
    ASSERT_TRUE(parser) << error.message;
    // Two GS1 elements: identifier 01 with its fixed 14 digits, then 10 with a batch that runs to
    // the end of the data. The fixed length is why no separator stands between them.
    const std::string data = "0109501101530003" "10AB-1";
    const auto fromText = parser->parseString(data, &error);
    ASSERT_TRUE(fromText) << error.message;
    const auto fromBytes = parser->parseRawData(data, &error);
    ASSERT_TRUE(fromBytes) << error.message;
    EXPECT_EQ(fromText->jsonString(), fromBytes->jsonString());
    const auto fields = fromText->fields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name(), "01");
    EXPECT_EQ(fields[0].rawString(), "09501101530003");
    // The type of the parsed value depends on the field: an object for 01, a plain string for 10.
    EXPECT_EQ(fields[0].parsed()["company_prefix"].asString(), "9501101");
    EXPECT_EQ(fields[1].name(), "10");
    EXPECT_EQ(fields[1].parsed().asString(), "AB-1");
    EXPECT_EQ(fromText->fieldsByName().at("10").rawString(), "AB-1");
}

TEST(Parser, LaterFieldsWinByName) {
    const auto parser = KBSParser::create(KBSParserDataFormatGS1AI, anyContext(), nullptr);
    // The batch has no fixed length, so the group separator 0x1D must end it. The literal is split
    // because the escape would otherwise take the digits "10" as part of itself.
    const auto result = parser->parseString("10FIRST\x1D" "10SECOND", nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->fields().size(), 2u);
    const auto byName = result->fieldsByName();
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName.at("10").rawString(), "SECOND");
    // The other names of fields and fieldsByName answer the same.
    const auto array = result->fieldsArray();
    ASSERT_EQ(array.size(), 2u);
    EXPECT_EQ(array[0].rawString(), "FIRST");
    EXPECT_EQ(array[1].rawString(), "SECOND");
    const auto dict = result->fieldsDict();
    ASSERT_EQ(dict.size(), 1u);
    EXPECT_EQ(dict.at("10").rawString(), "SECOND");
}

TEST(Parser, FailedParsesAndRefusedOptionsReportErrors) {
    const auto parser = KBSParser::create(KBSParserDataFormatGS1AI, anyContext(), nullptr);
    PlatformError error;
    EXPECT_FALSE(parser->parseString("0", &error));
    EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 0, "data string is too short"}));

    // The error still holds the failed parse, so the empty message shows that success clears it.
    EXPECT_TRUE(parser->setOptions(jsonOf("{}"), &error));
    EXPECT_TRUE(error.message.empty());
    EXPECT_FALSE(parser->setOptions(jsonOf(R"({"colour": true})"), &error));
    EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 3, "invalid option: colour"}));
    // Valid JSON, but an array, where options must be an object.
    EXPECT_FALSE(parser->setOptions(jsonOf("[1]"), &error));
    EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 3, "Passed parser options object is invalid."}));

    // Options stay for later parses.
    ASSERT_TRUE(parser->setOptions(jsonOf(R"({"allowHumanReadableCodes": true})"), nullptr));
    EXPECT_TRUE(parser->parseString("(10)AB", nullptr));
}

TEST(Parser, CreationFailsWithoutAFormatOrContext) {
    // The loop at the end expects every number up to KBSParserDataFormatSwissQR to work, so 5 must
    // lie above it. A new format with that number would need another value here.
    for (const uint64_t format : {uint64_t{5}, uint64_t{1000}}) {
        PlatformError error;
        EXPECT_FALSE(KBSParser::create(format, anyContext(), &error)) << format;
        EXPECT_EQ(error.domain, "KBSErrorDomain");
        EXPECT_EQ(error.code, 2);
    }
    PlatformError error;
    EXPECT_FALSE(KBSParser::create(KBSParserDataFormatHIBC, nullptr, &error));
    EXPECT_EQ(error.code, 2);
    for (uint64_t format = 0; format <= KBSParserDataFormatSwissQR; ++format)
        EXPECT_TRUE(KBSParser::create(format, anyContext(), nullptr)) << format;
}

TEST(ParserResult, WithoutFieldsListsNothing) {
    KpOpaqueParserResult* empty = nullptr;
    // There is no parser to do the work, so the wrapper receives a result without fields. Its
    // readers must still answer, with empty collections and the JSON text "null".
    kp_parser_parse_string(nullptr, "x", 1, &empty);
    const KBSParserResult result(empty);
    EXPECT_TRUE(result.fields().empty());
    EXPECT_TRUE(result.fieldsByName().empty());
    EXPECT_EQ(result.jsonString(), "null\n");
}

TEST(ParserResult, TextThatIsNoUtf8ReadsAsNULL) {
    const char invalid[] = "\xFF\xFE";
    // The size counts the closing zero byte too, 3 here, and yet "ok" below comes back without it.
    // The byte 0xFF never occurs in UTF-8. A null pointer gives empty text instead of "NULL".
    EXPECT_EQ(KBSStringFromKpData(KpData{invalid, sizeof(invalid), 0}), "NULL");
    const char valid[] = "ok";
    EXPECT_EQ(KBSStringFromKpData(KpData{valid, sizeof(valid), 0}), "ok");
    EXPECT_EQ(KBSStringFromKpData(KpData{nullptr, 0, 0}), "");
}

} // namespace
