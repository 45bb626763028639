/*
 * Checks the rules for reading loosely typed JSON: which entries exist, what counts as a number or
 * a boolean, and when two values are equal. The tests feed literal JSON text through parse and
 * compare what the helpers return, mostly from tables of cases.
 */
#include "platform/JsonDictionary.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <memory>

namespace {

using namespace korvane::platform;

// A parse failure is reported with the text but does not stop the test, so the caller goes on with
// whatever value holds.
Json::Value parse(const std::string& text) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

TEST(JsonDictionary, EntriesExistOnlyInObjects) {
    const Json::Value settings = parse(R"({"zoom": 2, "none": null})");
    ASSERT_NE(dictionaryEntry(settings, "zoom"), nullptr);
    EXPECT_EQ(dictionaryEntry(settings, "zoom")->asInt(), 2);
    // A null entry still exists; only a missing key, or a value that is not an object, gives
    // nullptr.
    EXPECT_NE(dictionaryEntry(settings, "none"), nullptr);
    EXPECT_EQ(dictionaryEntry(settings, "absent"), nullptr);
    EXPECT_EQ(dictionaryEntry(parse("[1]"), "0"), nullptr);
}

TEST(JsonDictionary, NumbersIncludeBooleansAndStringsReadTheirLeadingDecimal) {
    struct Case {
        const char* json;
        bool number;
        std::optional<double> numeric;
        std::optional<bool> boolean;
    };
    // Strings are never numbers or booleans here, yet they have a numeric value: "  2.5cm" skips
    // the spaces and stops at the c, giving 2.5, while "cm" and "inf" give 0. An empty optional is
    // kept for null, arrays and objects.
    const Case cases[] = {
        {"3", true, 3.0, true},
        {"-0.5", true, -0.5, true},
        {"0", true, 0.0, false},
        {"true", true, 1.0, true},
        {"false", true, 0.0, false},
        {"\"  2.5cm\"", false, 2.5, std::nullopt},
        {"\"-1e2\"", false, -100.0, std::nullopt},
        {"\"cm\"", false, 0.0, std::nullopt},
        {"\"inf\"", false, 0.0, std::nullopt},
        {"\"\"", false, 0.0, std::nullopt},
        {"null", false, std::nullopt, std::nullopt},
        {"[1]", false, std::nullopt, std::nullopt},
        {"{}", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const Json::Value value = parse(c.json);
        EXPECT_EQ(isNumber(value), c.number) << c.json;
        EXPECT_EQ(numericValue(value), c.numeric) << c.json;
        EXPECT_EQ(booleanValue(value), c.boolean) << c.json;
    }
}

TEST(JsonDictionary, EqualityTreatsNumbersAndBooleansByValueAtAnyDepth) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The large integers rule out shortcuts: 9223372036854775807 and 9223372036854775806 become
    // the same double, and -1 has the same 64 bits as 18446744073709551615, yet both pairs must
    // differ.
    const Case cases[] = {
        {"true", "1", true},
        {"false", "0.0", true},
        {"2", "2.0", true},
        {"18446744073709551615", "18446744073709551615", true},
        {"9223372036854775807", "9223372036854775806", false},
        {"-1", "18446744073709551615", false},
        {"1", "\"1\"", false},
        {R"({"on": true, "size": [1, 2]})", R"({"size": [1.0, 2], "on": 1})", true},
        {R"({"on": true})", R"({"on": true, "x": 1})", false},
        {R"({"on": true})", R"({"off": true})", false},
        {"[1, 2]", "[2, 1]", false},
        {"\"a\"", "\"a\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valuesEqual(parse(c.a), parse(c.b)), c.equal) << c.a << " vs " << c.b;
}

} // namespace
