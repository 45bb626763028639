/*
 * Tests the C interface of the parser through a GS1 parser: creating it, setting options, parsing
 * and reading fields. Much of it is about the KpData values handed out: whether the length counts
 * the closing NUL, and whether the text is borrowed or owned and so must be freed by the caller.
 * The fixture owns the parser and the results made through its parse methods and frees them after
 * each test. The last test checks that null arguments end the process with a message naming the
 * function and the argument.
 */
#include "KpTestSupport.h"

#include "korvane/kp_parser.h"

#include "parser/JsonText.h"
#include "parser/KpHandles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

// Defined in a C source file, so it needs C linkage here for the linker to find it.
extern "C" int kpParseFromC(void);

namespace {

using kptest::someContext;
using kptest::textOf;

// A GS1 parser and the results parsed with it, freed at the end of each test.
class KpParserTest : public ::testing::Test {
protected:
    // A test that frees the parser itself must set parser_ to null, or it would be freed twice
    // here. Null pointers are accepted by both free functions.
    void TearDown() override {
        for (KpOpaqueParserResult* result : results_)
            kp_parser_result_free(result);
        kp_parser_free(parser_);
    }

    // Drops the returned success flag; callers ask the result instead. The fixture keeps
    // ownership, so tests must not free what they get from here.
    KpOpaqueParserResult* parse(std::string_view data, const KpOpaqueParser* parser) {
        KpOpaqueParserResult* result = nullptr;
        kp_parser_parse_string(parser, data.data(), data.size(), &result);
        results_.push_back(result);
        return result;
    }
    KpOpaqueParserResult* parse(std::string_view data) { return parse(data, parser_); }

    // googletest builds a new fixture object for each test, so options set in one test do not
    // reach another. The status pointer may be null.
    KpOpaqueParser* parser_ = kp_parser_new_with_context(someContext(), KP_PARSER_TYPE_GS1_AI, nullptr);
    std::vector<KpOpaqueParserResult*> results_;
};

}  // namespace

TEST(KpParser, TheHeaderServesACProgram) { EXPECT_EQ(kpParseFromC(), 0); }

TEST(KpParser, KindsWithoutAParserGiveNullAndStatusOne) {
    // The status is 1 even when no parser is made, so a caller has to test the returned pointer to
    // notice an unknown kind.
    for (const KpParserType kind : {0, 6, -1}) {
        int32_t status = 0;
        EXPECT_EQ(kp_parser_new_with_context(someContext(), kind, &status), nullptr) << kind;
        EXPECT_EQ(status, 1);
    }
    int32_t status = 0;
    KpOpaqueParser* parser = kp_parser_new_with_context(someContext(), KP_PARSER_TYPE_GS1_AI, &status);
    EXPECT_NE(parser, nullptr);
    EXPECT_EQ(status, 1);
    kp_parser_free(parser);
    kp_parser_free(nullptr);
    kp_parser_result_free(nullptr);
    kp_data_free(KpData{nullptr, 0, 0});
}

TEST_F(KpParserTest, ParsesIntoResultsThatOutliveTheParser) {
    const std::string data = "10ABCD\x1d" "3103001234";
    KpOpaqueParserResult* result = nullptr;
    // Called directly and not through the fixture's parse, so that the returned flag can be
    // checked.
    EXPECT_TRUE(kp_parser_parse_string(parser_, data.data(), data.size(), &result));
    kp_parser_free(parser_);
    // Keeps TearDown from freeing the parser a second time.
    parser_ = nullptr;
    results_.push_back(result);

    EXPECT_TRUE(kp_parser_result_is_ok(result));
    ASSERT_EQ(kp_parser_result_get_fields_count(result), 3u);
    EXPECT_EQ(kp_parser_result_get_field_by_index(result, 3), nullptr);
    const KpOpaqueField* batch = kp_parser_result_get_field_by_name(result, "10");
    // Lookup by name and by index must give the same field object, not merely equal contents.
    ASSERT_EQ(batch, kp_parser_result_get_field_by_index(result, 0));
    EXPECT_EQ(kp_parser_result_get_field_by_name(result, "11"), nullptr);

    const KpData name = kp_field_get_name(batch);
    EXPECT_EQ(name.length, 2u);  // the one length without the NUL
    EXPECT_EQ(name.owned, 0);
    // Reads one byte beyond the reported length to show that the name is still closed by a NUL.
    EXPECT_EQ(std::string(name.data, 3), std::string("10\0", 3));
    const KpData raw = kp_field_get_string_value(batch);
    EXPECT_EQ(textOf(raw), std::string("ABCD\0", 5));
    EXPECT_EQ(raw.owned, 0);
    EXPECT_EQ(raw.data, toField(batch)->rawString.c_str());  // borrowed from the field

    const KpData value = kp_field_get_json_values(batch);
    // Two quotes, four letters, a line break and the NUL make 8 bytes. The length is passed
    // explicitly because the string would otherwise stop at the NUL.
    EXPECT_EQ(textOf(value), std::string("\"ABCD\"\n\0", 8));
    EXPECT_EQ(value.owned, 1);
    kp_data_free(value);

    const KpData all = kp_parser_result_get_json_values(result);
    // The C function must give the same text as the C++ result, with a NUL added and counted.
    EXPECT_EQ(textOf(all), toResult(result)->toJsonString() + '\0');
    EXPECT_EQ(all.owned, 1);
    kp_data_free(all);

    const KpData noError = kp_parser_result_get_error_message(result);
    EXPECT_EQ(noError.data, nullptr);
    EXPECT_EQ(noError.length, 0u);
    EXPECT_EQ(noError.owned, 0);
}

TEST_F(KpParserTest, FailedParsesHandOverTheirResult) {
    // The literal is split so that the digits do not join the hex escape. "22" is an AI without a
    // value, and the field read before it stays in the failed result.
    const KpOpaqueParserResult* failed = parse("10AB\x1d" "22");
    EXPECT_FALSE(kp_parser_result_is_ok(failed));
    const KpData message = kp_parser_result_get_error_message(failed);
    EXPECT_EQ(textOf(message), std::string("invalid AI\0", 11));
    EXPECT_EQ(message.owned, 0);
    kp_data_free(message);  // borrowed: nothing happens
    EXPECT_EQ(kp_parser_result_get_fields_count(failed), 1u);
    EXPECT_NE(kp_parser_result_get_field_by_name(failed, "10"), nullptr);

    // Null data is accepted when the length is 0; the death test below shows that null with a
    // length of 3 aborts.
    const KpOpaqueParserResult* empty = parse(std::string_view(nullptr, 0));
    EXPECT_EQ(textOf(kp_parser_result_get_error_message(empty)), std::string("data string is too short\0", 25));

    // The length is given so that the NUL in the middle becomes part of the data. The parser must
    // see all five bytes and refuse them, not stop at "10A".
    const std::string withNul("10A\0B", 5);
    const KpOpaqueParserResult* nul = parse(withNul);
    EXPECT_FALSE(kp_parser_result_is_ok(nul));
    EXPECT_EQ(kp_parser_result_get_error_message(nul).length, 44u);

    // The result pointer may be null when a caller wants just the success flag.
    EXPECT_FALSE(kp_parser_parse_string(parser_, "10", 2, nullptr));  // the result is dropped
    EXPECT_TRUE(kp_parser_parse_string(parser_, "10A", 3, nullptr));
}

// What a wrapper does to list the fields of a result: the JSON text and the
// count, read field by field. A result without fields gives JSON null, count 0
// and no field at index 0.
TEST_F(KpParserTest, ResultsWithoutFieldsReadAsEmpty) {
    // Starts as null so that a result really handed over can be told from none. A null parser does
    // not abort: it gives a failed result without an error text, as the last check here confirms.
    KpOpaqueParserResult* noParser = nullptr;
    EXPECT_FALSE(kp_parser_parse_string(nullptr, "10AB", 4, &noParser));
    results_.push_back(noParser);
    EXPECT_FALSE(kp_parser_parse_string(nullptr, "10AB", 4, nullptr));

    const KpOpaqueParserResult* const withoutFields[] = {noParser, parse("22")};
    for (const KpOpaqueParserResult* result : withoutFields) {
        EXPECT_FALSE(kp_parser_result_is_ok(result));
        const KpData text = kp_parser_result_get_json_values(result);
        EXPECT_EQ(textOf(text), std::string("null\n\0", 6));
        // The reported length counts the NUL, which is not part of the JSON text, so it is cut
        // off. This has to happen before the text is freed on the next line.
        const auto json = korvane::readJson(std::string_view(text.data, text.length - 1));
        kp_data_free(text);
        ASSERT_TRUE(json.has_value());
        EXPECT_TRUE(json->isNull());
        EXPECT_EQ(json->size(), 0u);
        EXPECT_EQ(kp_parser_result_get_fields_count(result), 0u);
        EXPECT_EQ(kp_parser_result_get_field_by_index(result, 0), nullptr);
        EXPECT_EQ(kp_parser_result_get_field_by_name(result, ""), nullptr);
    }
    EXPECT_EQ(kp_parser_result_get_error_message(noParser).data, nullptr);
}

TEST_F(KpParserTest, EmptyTextsOfAFieldAreStillTerminated) {
    // This result lives on the stack and is merely viewed through a handle, so it must not go into
    // results_, where TearDown would free it.
    korvane::Result made(korvane::ResultStatus::gs1Ai);
    made.addField("", "", Json::Value());
    const KpOpaqueField* field = kp_parser_result_get_field_by_index(toHandle(&made), 0);
    const KpData name = kp_field_get_name(field);
    ASSERT_NE(name.data, nullptr);
    // An empty name has length 0 but an empty raw value has length 1, because the raw value's
    // length counts the NUL.
    EXPECT_EQ(name.length, 0u);
    EXPECT_EQ(name.data[0], '\0');
    const KpData raw = kp_field_get_string_value(field);
    ASSERT_NE(raw.data, nullptr);
    EXPECT_EQ(raw.length, 1u);
    EXPECT_EQ(raw.data[0], '\0');
    const KpData value = kp_field_get_json_values(field);
    EXPECT_EQ(textOf(value), std::string("null\n\0", 6));
    kp_data_free(value);
}

TEST_F(KpParserTest, OptionsAnswerWithOwnedMessages) {
    struct Case {
        std::string json;
        std::string message;  // empty: accepted
    };
    // Valid JSON that is not an object gets a different message from text that cannot be parsed.
    // The 5000 brackets check that very deep nesting is answered with a message too, and the row
    // with "//" that comments are accepted.
    const Case cases[] = {
        {"[true]", "internal error: JSON options are malformed"},
        {"\"text\"", "internal error: JSON options are malformed"},
        {"{", "internal error: could not parse JSON options."},
        {"", "internal error: could not parse JSON options."},
        {std::string(5000, '['), "internal error: could not parse JSON options."},
        {"{}", ""},
        {"// a comment\n{\"strictMode\": false}", ""},
        {"{\"zz\": true}", "invalid option: zz"},
        {"{\"strictMode\": 1}", "option 'strictMode' must be boolean"},
    };
    for (const Case& c : cases) {
        const KpData answer = kp_parser_set_options(parser_, c.json.data(), c.json.size());
        if (c.message.empty()) {
            EXPECT_EQ(answer.data, nullptr) << c.json;
            EXPECT_EQ(answer.length, 0u);
            EXPECT_EQ(answer.owned, 0);
        } else {
            EXPECT_EQ(textOf(answer), c.message + '\0') << c.json;
            EXPECT_EQ(answer.owned, 1);
        }
        // Freed on both paths: an accepted answer holds null data, for which this does nothing.
        kp_data_free(answer);
    }

    // Each parse gives an independent result: later options do not reach it.
    const KpOpaqueParserResult* before = parse("(10)AB");
    const std::string human = "{\"allowHumanReadableCodes\": true}";
    kp_data_free(kp_parser_set_options(parser_, human.data(), human.size()));
    const KpOpaqueParserResult* after = parse("(10)AB");
    // Asked after the option has changed, so a result that still looked at the parser's options
    // would show up here.
    EXPECT_FALSE(kp_parser_result_is_ok(before));
    EXPECT_TRUE(kp_parser_result_is_ok(after));
}

TEST(KpParserDeathTest, NullArgumentsAbortWithTheirNames) {
    // The name ending in DeathTest makes googletest run this suite ahead of the others. The parser
    // and result are real ones, so that in each row the null argument alone can cause the abort.
    KpOpaqueParser* parser = kp_parser_new_with_context(someContext(), KP_PARSER_TYPE_GS1_AI, nullptr);
    KpOpaqueParserResult* result = nullptr;
    kp_parser_parse_string(parser, "10A", 3, &result);
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[] { kp_parser_new_with_context(nullptr, KP_PARSER_TYPE_GS1_AI, nullptr); },
         "kp_parser_new_with_context: context must not be null\n"},
        {[] { kp_parser_set_options(nullptr, "{}", 2); }, "kp_parser_set_options: parser must not be null\n"},
        {[=] { kp_parser_set_options(parser, nullptr, 2); }, "kp_parser_set_options: json must not be null\n"},
        {[=] { kp_parser_parse_string(parser, nullptr, 3, nullptr); },
         "kp_parser_parse_string: data must not be null\n"},
        {[] { kp_parser_result_is_ok(nullptr); }, "kp_parser_result_is_ok: result must not be null\n"},
        {[] { kp_parser_result_get_error_message(nullptr); },
         "kp_parser_result_get_error_message: result must not be null\n"},
        {[] { kp_parser_result_get_field_by_name(nullptr, "10"); },
         "kp_parser_result_get_field_by_name: result must not be null\n"},
        {[=] { kp_parser_result_get_field_by_name(result, nullptr); },
         "kp_parser_result_get_field_by_name: name must not be null\n"},
        {[] { kp_parser_result_get_fields_count(nullptr); },
         "kp_parser_result_get_fields_count: result must not be null\n"},
        {[] { kp_parser_result_get_field_by_index(nullptr, 0); },
         "kp_parser_result_get_field_by_index: result must not be null\n"},
        {[] { kp_parser_result_get_json_values(nullptr); },
         "kp_parser_result_get_json_values: result must not be null\n"},
        {[] { kp_field_get_name(nullptr); }, "kp_field_get_name: field must not be null\n"},
        {[] { kp_field_get_string_value(nullptr); }, "kp_field_get_string_value: field must not be null\n"},
        {[] { kp_field_get_json_values(nullptr); }, "kp_field_get_json_values: field must not be null\n"},
    };
    // EXPECT_DEATH runs the call in a child process, so the parser and result stay usable here and
    // are freed below. Eq compares the whole error output, so any further text beside the message
    // fails the test.
    for (const Case& c : cases)
        EXPECT_DEATH(c.call(), ::testing::Eq(c.message));
    kp_parser_result_free(result);
    kp_parser_free(parser);
}
