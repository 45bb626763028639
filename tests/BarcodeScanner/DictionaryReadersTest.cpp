/*
 * Checks the functions that read typed values out of a JSON dictionary. Each takes a key, an
 * output, a flag that says whether the key is required, and an optional error, and returns whether
 * reading succeeded. The tests fill the output with a known value first, so that they can see when
 * a reader leaves it alone.
 */
#include "BarcodeScanner/KVDictionaryReaders.h"
#include "JsonFixture.h"

#include <gtest/gtest.h>

namespace {

using korvane::platform::PlatformError;

TEST(DictionaryReaders, AbsentEntriesKeepTheDefaultUnlessRequired) {
    const Json::Value empty = jsonOf("{}");
    float value = 7;
    PlatformError error;
    // An absent optional key counts as success and leaves both the output and the error untouched.
    // The same key, when required, fails with a message but still does not change the output.
    EXPECT_TRUE(KVGetFloat(empty, "zoom", &value, false, &error));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(error.message.empty());
    EXPECT_FALSE(KVGetFloat(empty, "zoom", &value, true, &error));
    EXPECT_EQ(error, (PlatformError{"KBSErrorDomain", 1, "'zoom' does not exist"}));
    EXPECT_EQ(value, 7);
}

TEST(DictionaryReaders, ScalarReadersCheckTheKindOfTheValue) {
    const Json::Value dictionary =
        jsonOf(R"({"text": "1", "flag": true, "number": 3, "zero": 0, "list": [1]})");
    struct Case {
        const char* reader;
        const char* key;
        bool ok;
        const char* message;
    };
    // Numbers and booleans stand in for each other, so true reads as the float 1 and 3 reads as
    // true. Texts are not converted: "1" is neither numeric nor boolean here.
    const Case cases[] = {
        {"float", "text", false, "'text' must be numeric"},
        {"float", "flag", true, ""},
        {"bool", "number", true, ""},
        {"bool", "text", false, "'text' must be boolean"},
        {"string", "number", false, "'number' must be a string"},
        {"string", "text", true, ""},
        {"bool", "list", false, "'list' must be boolean"},
    };
    for (const Case& c : cases) {
        PlatformError error;
        float f = -1;
        bool b = false;
        std::string s;
        const std::string reader = c.reader;
        const bool ok = reader == "float"  ? KVGetFloat(dictionary, c.key, &f, true, &error)
                        : reader == "bool" ? KVGetBool(dictionary, c.key, &b, true, &error)
                                           : KVGetString(dictionary, c.key, &s, true, &error);
        EXPECT_EQ(ok, c.ok) << c.reader << " " << c.key;
        EXPECT_EQ(error.message, c.message) << c.reader << " " << c.key;
    }
    float f = 0;
    bool b = false;
    // Callers that don't need the reason of a failure may pass null for the error.
    KVGetFloat(dictionary, "flag", &f, false, nullptr);
    KVGetBool(dictionary, "number", &b, false, nullptr);
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(b);
}

TEST(DictionaryReaders, PointsAndRectanglesReadArraysAndObjects) {
    const Json::Value dictionary = jsonOf(R"({
        "array": [0.25, 0.75], "object": {"x": 0.25, "y": 0.75}, "halfObject": {"x": 0.25},
        "triple": [1, 2, 3], "text": "p", "numericTexts": ["0.5", 1],
        "rect": [0, 0.1, 1, 0.3], "rectObject": {"x": 0, "y": 0, "width": "1", "height": 1}})");
    KBSPoint point;
    PlatformError error;
    EXPECT_TRUE(KVGetPoint(dictionary, "array", &point, true, &error));
    EXPECT_EQ(point, (KBSPoint{0.25, 0.75}));
    // Cleared so that the next check can't pass on the values left by the array form.
    point = {};
    EXPECT_TRUE(KVGetPoint(dictionary, "object", &point, true, &error));
    EXPECT_EQ(point, (KBSPoint{0.25, 0.75}));
    // Inside an array a numeric text is accepted, unlike the text given for the width of
    // rectObject below.
    EXPECT_TRUE(KVGetPoint(dictionary, "numericTexts", &point, true, &error));
    EXPECT_EQ(point, (KBSPoint{0.5, 1}));

    const std::pair<const char*, const char*> failures[] = {
        {"halfObject", "'y' does not exist"},
        {"triple", "'triple' must either be an object, or an array of size 2"},
        {"text", "'text' must either be an object, or an array of size 2"},
    };
    for (const auto& [key, message] : failures) {
        const KBSPoint before = point;
        // The key is optional here, yet reading fails: optional excuses an absent key, not a
        // malformed value. The point must stay whole too, so halfObject may not leave its x behind
        // when y is missing.
        EXPECT_FALSE(KVGetPoint(dictionary, key, &point, false, &error)) << key;
        EXPECT_EQ(error.message, message);
        EXPECT_EQ(point, before);
    }

    KBSRect rect;
    EXPECT_TRUE(KVGetRect(dictionary, "rect", &rect, true, &error));
    // Values pass through single precision.
    EXPECT_EQ(rect, (KBSRect{0, 0.1f, 1, 0.3f}));
    EXPECT_FALSE(KVGetRect(dictionary, "rectObject", &rect, true, &error));
    EXPECT_EQ(error.message, "'width' must be numeric");
    // An array of two numbers makes a point but no rectangle.
    EXPECT_FALSE(KVGetRect(dictionary, "array", &rect, true, nullptr));
}

} // namespace
