/*
 * Fixes the rules for converting between the value types: bool, integers, float, text and lists of
 * int, float or text. The helper converted() wraps a source in a KbValue, assigns it to a
 * default-constructed KbValue of the target type and returns the result; fromText() takes the same
 * path from a string. Tables of cases run through these two helpers, while the last test calls
 * assign() on filled targets to show that nothing of the old content stays.
 */
#include "base/KbValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using Ints = std::vector<int32_t>;
using Floats = std::vector<float>;
using Texts = std::vector<std::string>;

// The caller names T and the argument decides S, so the type of a literal picks the conversion:
// int32_t{-1} and -1.5f reach uint32_t by different routes.
template <typename T, typename S>
T converted(S source) {
    const KbValue<S> from(std::move(source));
    KbValue<T> to;
    to.assign(from);
    return to.value;
}

template <typename T>
T fromText(const std::string& text) {
    return converted<T>(text);
}

TEST(Value, DefaultsAndTags) {
    EXPECT_EQ(KbValue<bool>().type(), KbValueType::Bool);
    // The tags are compared as plain numbers, so reordering the enumerators or inserting one among
    // them fails here.
    EXPECT_EQ(static_cast<int>(KbValue<int32_t>().type()), 1);
    EXPECT_EQ(static_cast<int>(KbValue<int64_t>().type()), 2);
    EXPECT_EQ(static_cast<int>(KbValue<uint32_t>().type()), 3);
    EXPECT_EQ(static_cast<int>(KbValue<float>().type()), 4);
    EXPECT_EQ(static_cast<int>(KbValue<std::string>().type()), 5);
    EXPECT_EQ(static_cast<int>(KbValue<Ints>().type()), 6);
    EXPECT_EQ(static_cast<int>(KbValue<Floats>().type()), 7);
    EXPECT_EQ(static_cast<int>(KbValue<Texts>().type()), 8);
    EXPECT_FALSE(KbValue<bool>().value);
    EXPECT_EQ(KbValue<float>().value, 0.0f);
    EXPECT_TRUE(KbValue<Texts>().value.empty());
}

TEST(Value, TextToBoolIsFalseOnlyForFalseAndZero) {
    struct Case { const char* text; bool expected; };
    // The comparison is exact. Letter case and a leading space count, and empty text is true.
    for (const Case& c : {Case{"0", false}, {"false", false}, {"", true}, {"no", true},
                          {"FALSE", true}, {"False", true}, {" 0", true}, {"1", true}})
        EXPECT_EQ(fromText<bool>(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Value, TextToIntegersReadsLikeStreamInput) {
    struct Case { const char* text; int32_t asInt; int64_t asInt64; uint32_t asUnsigned; };
    // Leading spaces are skipped and reading stops at the first character that does not fit, so
    // "3.7" gives 3 and "0x10" gives 0. Values too large for the target stick at its limit. For
    // unsigned targets a small negative number wraps, -7 becoming 4294967296 - 7 = 4294967289,
    // while one whose magnitude does not fit gives the maximum.
    const Case cases[] = {
        {" 42xyz", 42, 42, 42},
        {"-7", -7, -7, 4294967289u},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"0x10", 0, 0, 0},
        {"3.7", 3, 3, 3},
        {"99999999999", 2147483647, 99999999999, 4294967295u},
        {"-99999999999", -2147483647 - 1, -99999999999, 4294967295u},
        {"2147483648", 2147483647, 2147483648, 2147483648u},
        {"-1", -1, -1, 4294967295u},
        {"99999999999999999999", 2147483647, std::numeric_limits<int64_t>::max(), 4294967295u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromText<int32_t>(c.text), c.asInt) << c.text;
        EXPECT_EQ(fromText<int64_t>(c.text), c.asInt64) << c.text;
        EXPECT_EQ(fromText<uint32_t>(c.text), c.asUnsigned) << c.text;
    }
}

TEST(Value, TextToFloat) {
    struct Case { const char* text; float expected; };
    // Trailing characters are ignored, and text without a leading number gives 0.
    for (const Case& c : {Case{"1e3", 1000.0f}, {" -2.5x", -2.5f}, {"abc", 0.0f}, {"", 0.0f},
                          {".5", 0.5f}, {"7", 7.0f}})
        EXPECT_EQ(fromText<float>(c.text), c.expected) << c.text;
}

TEST(Value, NumbersToNumbers) {
    EXPECT_EQ(converted<int32_t>(2.9f), 2);
    // Fractions are cut toward zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(converted<int32_t>(-2.9f), -2);
    EXPECT_EQ(converted<int64_t>(-2.9f), -2);
    EXPECT_EQ(converted<int32_t>(true), 1);
    EXPECT_EQ(converted<uint32_t>(int32_t{-1}), 4294967295u);
    // Two steps: -1.5 is cut to -1, which then wraps to the largest unsigned value.
    EXPECT_EQ(converted<uint32_t>(-1.5f), 4294967295u);
    EXPECT_EQ(converted<uint32_t>(false), 0u);
    // A float holds 24 significant bits, so this 32-bit value rounds up to 2 to the power 32.
    EXPECT_FLOAT_EQ(converted<float>(4294967295u), 4294967296.0f);
    EXPECT_EQ(converted<float>(int32_t{-3}), -3.0f);
    EXPECT_EQ(converted<float>(true), 1.0f);
    EXPECT_TRUE(converted<bool>(int32_t{-5}));
    EXPECT_FALSE(converted<bool>(0.0f));
    // NaN is not equal to zero and therefore counts as true.
    EXPECT_TRUE(converted<bool>(std::nanf("")));
}

TEST(Value, FloatsOutOfIntegerRangeStayDefined) {
    // A plain cast of a float outside the integer range is undefined in C++, so the conversion
    // must clamp to the nearest limit and turn NaN into 0.
    EXPECT_EQ(converted<int32_t>(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(converted<int32_t>(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(converted<int64_t>(std::nanf("")), 0);
}

TEST(Value, ToTextFormatsLikePrintfG) {
    EXPECT_EQ(converted<std::string>(true), "true");
    EXPECT_EQ(converted<std::string>(false), "false");
    EXPECT_EQ(converted<std::string>(int32_t{-42}), "-42");
    EXPECT_EQ(converted<std::string>(int64_t{-9000000000}), "-9000000000");
    EXPECT_EQ(converted<std::string>(4294967295u), "4294967295");
    struct Case { float value; const char* text; };
    // Six significant digits are kept, so 1234567 is rounded to 1.23457e+06. 0.0001 is still
    // written plainly, and 0.00001 switches to an exponent.
    for (const Case& c : {Case{1.0f, "1"}, {0.5f, "0.5"}, {100000.0f, "100000"},
                          {1234567.0f, "1.23457e+06"}, {0.0001f, "0.0001"}, {0.00001f, "1e-05"},
                          {0.1f, "0.1"}, {100.0f, "100"}, {1e10f, "1e+10"}, {-0.0f, "-0"}})
        EXPECT_EQ(converted<std::string>(c.value), c.text);
    // printf itself is the oracle for a spread of magnitudes.
    for (float magnitude = 1.234567e-8f; magnitude < 1e12f; magnitude *= 7.3f) {
        // The magnitudes run from about 1e-8 to 1e12, which crosses both switches between plain
        // and exponent notation, and each is tried with both signs.
        for (const float value : {magnitude, -magnitude}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%g", static_cast<double>(value));
            EXPECT_EQ(converted<std::string>(value), expected);
        }
    }
}

TEST(Value, VectorsToText) {
    EXPECT_EQ(converted<std::string>(Ints{1, -2, 3}), "1,-2,3");
    EXPECT_EQ(converted<std::string>(Ints{}), "");
    EXPECT_EQ(converted<std::string>(Floats{0.5f, 2.0f}), "0.5,2");
    EXPECT_EQ(converted<std::string>(Texts{"a b", "", "c"}), "a b,,c");
}

TEST(Value, TextToVectors) {
    EXPECT_EQ(fromText<Ints>("1,2,3"), (Ints{1, 2, 3}));
    // The empty piece between two commas is read as 0, but the trailing comma adds no element.
    EXPECT_EQ(fromText<Ints>("1,,3,"), (Ints{1, 0, 3}));
    EXPECT_EQ(fromText<Ints>(",7"), (Ints{0, 7}));
    EXPECT_EQ(fromText<Ints>(""), Ints{});
    EXPECT_EQ(fromText<Floats>("1.5,abc"), (Floats{1.5f, 0.0f}));
    // Each piece is read as one word: leading spaces are skipped and the next space ends it. The
    // round-trip test below therefore uses elements without spaces.
    EXPECT_EQ(fromText<Texts>("x y,,z"), (Texts{"x", "", "z"}));
    EXPECT_EQ(fromText<Texts>(" a b,c"), (Texts{"a", "c"}));
}

TEST(Value, ScalarsAndListsToVectors) {
    EXPECT_EQ(converted<Ints>(true), Ints{1});
    EXPECT_EQ(converted<Ints>(int32_t{-4}), Ints{-4});
    EXPECT_EQ(converted<Ints>(2.9f), Ints{2});
    // Each element follows the text-to-integer rules on its own, so "x" becomes 0 without failing
    // the list.
    EXPECT_EQ(converted<Ints>(Texts{"5", "x", " 6"}), (Ints{5, 0, 6}));
    EXPECT_EQ(converted<Floats>(Ints{1, -2}), (Floats{1.0f, -2.0f}));
    EXPECT_EQ(converted<Floats>(Texts{"0.25"}), Floats{0.25f});
    EXPECT_EQ(converted<Floats>(false), Floats{0.0f});
    EXPECT_EQ(converted<Texts>(true), Texts{"true"});
    EXPECT_EQ(converted<Texts>(1234567.0f), Texts{"1.23457e+06"});
    EXPECT_EQ(converted<Texts>(Ints{1, 2}), (Texts{"1", "2"}));
    // From list to list the elements are copied whole, spaces included, because no text is parsed.
    EXPECT_EQ(converted<Texts>(Texts{" keep spaces "}), Texts{" keep spaces "});
}

// Every value written as text and read back through its own type comes back unchanged.
TEST(Value, TextRoundTripOfEveryType) {
    auto roundTrip = [](const auto& original) {
        using T = std::decay_t<decltype(original)>;
        return fromText<T>(converted<std::string>(original));
    };
    EXPECT_EQ(roundTrip(true), true);
    EXPECT_EQ(roundTrip(false), false);
    EXPECT_EQ(roundTrip(int32_t{-2147483647 - 1}), -2147483647 - 1);
    EXPECT_EQ(roundTrip(int64_t{-9000000000}), -9000000000);
    EXPECT_EQ(roundTrip(4000000000u), 4000000000u);
    // 0.15625 is 5/32, exact in binary, and its five digits fit within the six that are written.
    EXPECT_EQ(roundTrip(0.15625f), 0.15625f);
    EXPECT_EQ(roundTrip(std::string("any text")), "any text");
    EXPECT_EQ(roundTrip(Ints{3, -1, 0}), (Ints{3, -1, 0}));
    EXPECT_EQ(roundTrip(Floats{0.5f, -8.0f}), (Floats{0.5f, -8.0f}));
    EXPECT_EQ(roundTrip(Texts{"a", "b"}), (Texts{"a", "b"}));
}

TEST(Value, AssignmentNeverKeepsTheOldValue) {
    KbValue<Ints> list(Ints{9, 9});
    // Empty text gives an empty list, so both old elements have to disappear.
    list.assign(KbValue<std::string>(""));
    EXPECT_TRUE(list.value.empty());
    KbValue<int32_t> number(17);
    number.assign(KbValue<Ints>(Ints{1}));  // a list never narrows to a number
    EXPECT_EQ(number.value, 0);
    KbValue<std::string> text("abc");
    // Self-assignment must keep the text; clearing the target before reading the source would lose
    // it.
    text.assign(text);
    EXPECT_EQ(text.value, "abc");
}

}  // namespace
