#include "TransformationTestSupport.h"

#include "parser/CutPattern.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <string>

using namespace transformtest;

namespace {

constexpr const char* kNoMatch = "RegexTransformationStrategy: Failed to match regex.";
constexpr const char* kOutOfBounds = "RegexTransformationStrategy: Invalid output (out of bounds).";
constexpr const char* kInvalid = "RegexTransformationStrategy: Invalid regex.";

// A description of `type` over the first global input, with the rest of its members.
std::string on0(const std::string& type, const std::string& members) {
    return R"({"type": ")" + type + R"(", "inputs": [0], )" + members + "}";
}

std::string quoted(const std::string& text) { return Json::writeString(Json::StreamWriterBuilder(), Json::Value(text)); }

std::string regex(const std::string& pattern, const std::string& more = "") {
    return on0("regex", R"("regex": )" + quoted(pattern) + more);
}

}  // namespace

TEST(StaticInputStrategy, IgnoresTheTextsOfItsInputs) {
    expectRuns({
        {R"({"type": "static", "value": "v", "inputs": [0, 1]})", {"A", "B"}, ok("v")},
        {R"({"type": "static", "value": ""})", {}, ok("")},
    });
}

TEST(RegexTransformationStrategy, MatchesTheWholeTextAndHandsOnOneGroup) {
    expectRuns({
        {regex(R"((\d+)-(\d+))", R"(, "output": 2)"), {"12-34"}, ok("34")},
        {regex(R"((\d+)-(\d+))"), {"12-34"}, ok("12-34")},
        {regex("ab"), {"abc"}, fails(kNoMatch)},
        {regex("b"), {"abc"}, fails(kNoMatch)},
        {regex("(b)", R"(, "output": 1, "failOnError": false)"), {"abc"}, ok("")},
        {regex("a(b)c", R"(, "output": 1)"), {"abc"}, ok("b")},
        {regex("a(b)c", R"(, "output": 2)"), {"abc"}, fails(kOutOfBounds)},
        {regex("a(b)c", R"(, "output": -1)"), {"abc"}, fails(kOutOfBounds)},
        {regex("a(b)c", R"(, "output": "1")"), {"abc"}, ok("abc")},
        {regex("(x)?abc", R"(, "output": 1)"), {"abc"}, ok("")},
        {regex("..."), {"a\nb"}, fails(kNoMatch)},
        {regex("..."), {"a\rb"}, fails(kNoMatch)},
        {regex("(a+)b\\1", R"(, "output": 1)"), {"aabaa"}, ok("aa")},
        {regex("[^\\d]+"), {"\xc3\xa9t\xc3\xa9"}, ok("\xc3\xa9t\xc3\xa9")},
        {R"({"type": "regex", "regex": "a*"})", {"bbb"}, ok("")},  // no local inputs: the empty text
        {R"({"type": "regex", "regex": "", "inputs": ["a", "b"]})", {}, fails(kNoMatch)},
        {R"j({"type": "regex", "regex": "(.)(.)", "output": 2, "inputs": ["a", "b"]})j", {}, ok("b")},
    });
}

TEST(ValidationTransformationStrategy, PassesWithoutTextOrFailsWithTheMatchFailure) {
    expectRuns({
        {on0("validation", R"("regex": "\\d{3}")"), {"123"}, ok("")},
        {on0("validation", R"("regex": "(\\d)\\d\\d", "output": 1)"), {"123"}, ok("")},
        {on0("validation", R"("regex": "\\d{3}")"), {"12a"}, fails(kNoMatch)},
        {on0("validation", R"("regex": "\\d{3}", "failOnError": false)"), {"12a"}, ok("")},
        {R"({"inputs": [{"type": "validation", "regex": "\\d+", "inputs": [0]}, 0]})", {"42"}, ok("42")},
        {R"({"inputs": [{"type": "validation", "regex": "\\d+", "inputs": [0]}, 0]})", {"4x"},
         fails(std::string("Transformation: Inputs failed ([local] ") + kNoMatch + ")")},
    });
}

// A pattern that cannot run is a fault of the description: it fails whatever
// failOnError says, and neither throws nor ends the process.
TEST(RegexTransformationStrategy, PatternsThatCannotRunFailAsRecords) {
    const std::string tooLong(5000, 'a');
    expectRuns({
        {regex("("), {"a"}, fails(kInvalid)},
        {regex("a{2,1}", R"(, "failOnError": false)"), {"a"}, fails(kInvalid)},
        {regex("[[:nope:]]"), {"a"}, fails(kInvalid)},
        {regex("\\1(a)"), {"a"}, fails(kInvalid)},
        {regex("a{2147483647}"), {"a"}, fails(kInvalid)},  // more states than the library takes
        {on0("validation", R"("regex": "[z-a]")"), {"a"}, fails(kInvalid)},
        {regex(tooLong), {tooLong}, fails("RegexTransformationStrategy: Regex is too long.")},
        // Numbers the library would read past the range of its integer, or cut to a small one.
        {on0("validation", R"("regex": "\\4444444444444444444444")"), {"a"}, fails(kInvalid)},
        {regex("a{4444444444444444444444}"), {"a"}, fails(kInvalid)},
        {regex("a{1,4444444444444444444444}"), {"a"}, fails(kInvalid)},
        {regex("a{4294967297}"), {"a"}, fails(kInvalid)},
    });
}

// Long digit runs that are no counts or references stay literal text.
TEST(RegexTransformationStrategy, LongDigitRunsOutsideCountsAreText) {
    const std::string digits = "01234567890123";
    expectRuns({
        {regex(digits), {digits}, ok(digits)},
        {regex("[" + digits + "]{3}"), {"301"}, ok("301")},
        {regex("\\0" + digits), {std::string(1, '\0') + digits}, ok(std::string(1, '\0') + digits)},
        {regex("(a)\\1{2}"), {"aaa"}, ok("aaa")},
    });
}

// A pattern whose matching takes exponential time ends with a failure in bounded
// time instead of hanging the caller.
TEST(RegexTransformationStrategy, RunawayMatchesFailInsteadOfHanging) {
    const char* tooMuchWork = "RegexTransformationStrategy: Matching takes too long.";
    expectRuns({
        {regex("(a|aa)+\\1c"), {std::string(34, 'a')}, fails(tooMuchWork)},
        {regex("(a|aa)+\\1c", R"(, "failOnError": false)"), {std::string(40, 'a')}, ok("")},
        {regex("(a|aa)+\\1c"), {"aaaac"}, ok("aaaac")},
        // Empty alternatives in a repeat: the walks among them neither read nor move.
        {regex("(||||.||||||||||||||||)+\\1c"), {std::string(40, 'a')}, fails(tooMuchWork)},
        {regex("(||.)+\\1c"), {"aaac"}, ok("aaac")},
        // A quantifier on a quantifier loops over empty matches without moving over the
        // text; the grammar refuses it. Lazy quantifiers and group forms still run.
        {regex("(a|b)+|\\1****************c"), {std::string(22, 'a')}, fails(kInvalid)},
        {regex("a*{2}"), {"aa"}, fails(kInvalid)},
        {regex("(?:a+?)[*+]{2}b??"), {"aa*+"}, ok("aa*+")},
    });
}

// The backtracking matcher's budget follows the text: a pattern that takes exponential
// time on a short text ends in a small part of the full budget. An alternative repeated
// word for word is walked once, so a repeat of thousands of empty ones, which ran out the
// budget, now ends with its true answer. Other results stay as they were.
TEST(RegexTransformationStrategy, BacktrackingWorkFollowsTheText) {
    const char* tooMuchWork = "RegexTransformationStrategy: Matching takes too long.";
    std::string manyEmpty = "(";
    manyEmpty.append(1000, '|').append("b|").append(1000, '|').append(")+\\1c");
    expectRuns({
        {regex("(a|aa)+\\1c"), {std::string(20, 'a')}, fails(tooMuchWork)},
        {regex(manyEmpty), {std::string(34, 'a')}, fails(kNoMatch)},
        {regex(manyEmpty, R"(, "output": 1)"), {"bbbc"}, ok("")},
        {regex("(x|x|(y))+\\2", R"(, "output": 2)"), {"xyy"}, ok("y")},
        {regex("(.+)\\1"), {std::string(300, 'a')}, ok(std::string(300, 'a'))},
        {regex("(a*)\\1b", R"(, "failOnError": false)"), {std::string(300, 'a')}, ok("")},
    });
}

// Neither a long text nor a pattern with long chains of optional parts may exhaust
// the stack of the caller.
TEST(RegexTransformationStrategy, LongTextsAndDeepPatternsStayWithinTheStack) {
    const std::string longText(200000, 'a');
    const std::string deepGroups = std::string(2000, '(') + "a" + std::string(2000, ')');
    expectRuns({
        {regex("(.*)a", R"(, "output": 1)"), {longText}, ok(longText.substr(1))},
        {regex(deepGroups), {"a"}, ok("a")},
        {regex("(?:a?){19000}"), {"aaa"}, ok("aaa")},
        {regex("(a*)b\\1"), {std::string(5000, 'a')}, fails("RegexTransformationStrategy: Input is too long.")},
    });
}

// A path through a repeated group passes all its alternatives for every byte it takes:
// deep enough to exhaust the matcher's stack where sanitizers enlarge its frames.
TEST(RegexTransformationStrategy, ManyAlternativesInARepeatStayWithinTheStack) {
    // The same depth from alternatives that differ, written as hexadecimal escapes.
    std::string distinct;
    for (int c = 'A'; c <= 'z'; ++c) {
        const char digits[] = "0123456789abcdef";
        distinct.append("\\x").append(1, digits[c >> 4]).append(1, digits[c & 15]).append(1, '|');
    }
    expectRuns({{regex("(" + std::string(100, '|') + "a)+\\1c"), {std::string(1000, 'a')},
                 fails("RegexTransformationStrategy: Matching takes too long.")},
                {regex("(" + distinct + "a)+\\1c"), {std::string(1000, 'a')},
                 fails("RegexTransformationStrategy: Matching takes too long.")}});
}

TEST(TakeAndTrimStrategies, CutByLength) {
    expectRuns({
        {on0("take", R"("length": 3)"), {"ABCDE"}, ok("ABC")},
        {on0("takeStart", R"("length": 3)"), {"ABCDE"}, ok("ABC")},
        {on0("take", R"("length": 3)"), {"AB"}, fails(kNoMatch)},
        {on0("takeEnd", R"("length": 2)"), {"ABCDE"}, ok("DE")},
        {on0("take", R"("length": 0)"), {"ABCDE"}, ok("")},
        {on0("trim", R"("length": 1)"), {"ABCDE"}, ok("BCD")},
        {on0("trim", R"("length": 3)"), {"ABCDE"}, fails(kNoMatch)},
        {on0("trim", R"("length": 0)"), {"ABCDE"}, ok("ABCDE")},
        {on0("trimStart", R"("length": 2)"), {"ABCDE"}, ok("CDE")},
        {on0("trimEnd", R"("length": 2)"), {"ABCDE"}, ok("ABC")},
        {on0("take", R"("length": 2, "characters": "A")"), {"AAAB"}, ok("AA")},
        {on0("take", R"("length": 2)"), {"A\nBC"}, fails(kNoMatch)},
        {on0("trimStart", R"("length": 1)"), {"A\nB"}, fails(kNoMatch)},
        {on0("take", R"("length": 2, "failOnError": false)"), {"A"}, ok("")},
        {R"({"type": "takeEnd", "length": 3, "inputs": [0, "-", 1]})", {"AB", "CD"}, ok("-CD")},
        // A negative count makes no pattern.
        {on0("take", R"("length": -1)"), {"ABC"}, fails(kInvalid)},
        {on0("trim", R"("length": -1)"), {"ABC"}, fails(kInvalid)},
    });
}

TEST(TakeAndTrimStrategies, CutByCharacters) {
    expectRuns({
        {on0("take", R"("characters": "0123456789")"), {"123ABC"}, ok("123")},
        {on0("takeEnd", R"("characters": "0123456789")"), {"ABC123"}, ok("123")},
        {on0("takeEnd", R"("characters": "0123456789")"), {"ABC"}, ok("")},
        {on0("trim", R"("characters": " *")"), {" *a* b** "}, ok("a* b")},
        {on0("trimStart", R"("characters": " *")"), {" *a* b** "}, ok("a* b** ")},
        {on0("trimEnd", R"("characters": " *")"), {" *a* b** "}, ok(" *a* b")},
        {on0("take", R"("characters": "")"), {"ABC"}, ok("")},
        {on0("trim", R"("characters": "")"), {"ABC"}, ok("ABC")},
        {on0("take", R"("characters": "\n")"), {"\n\nA"}, ok("\n\n")},
        {on0("trim", R"("characters": "\r\n")"), {"\r\nA\n"}, ok("A")},
        {on0("trim", R"("characters": "x")"), {"xA\nBx"}, fails(kNoMatch)},
    });
}

// Each set matches exactly its own bytes, whatever they mean inside a bracket
// expression: a range, a negation, an escape, a bracket or a class name.
TEST(TakeAndTrimStrategies, CharacterSetsMatchExactlyTheirBytes) {
    struct Case {
        std::string characters;
        std::string input;
        std::string taken;
    };
    const Case cases[] = {
        {"a-z", "a-zb", "a-z"},  // no range: b is not taken
        {"ab-", "-ab-c", "-ab-"},
        {"^a", "^a^b", "^a^"},
        {"a^", "^a^b", "^a^"},
        {"\\]", "]\\]x", "]\\]"},
        {"]", "]]a", "]]"},
        {"[:", "[:[x", "[:["},
        {"[.", ".[.x", ".[."},
        {"[=", "=[=x", "=[="},
        {"[:alpha:]", "ph:[a]1", "ph:[a]"},
        {"\\d", "d\\d1", "d\\d"},
        {"-", "--a", "--"},
        {"^", "^^a", "^^"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        const std::string json = on0("take", R"("characters": )" + quoted(c.characters));
        expectOutput(configured(json).transform(texts({c.input})), ok(c.taken));
    }
}

TEST(TakeAndTrimStrategies, EscapingFollowsTheBracketRules) {
    EXPECT_EQ(korvane::escapeBracketCharacters("\\]^-a"), "\\\\\\]^\\-a");
    EXPECT_EQ(korvane::escapeBracketCharacters("^a-b-"), "\\^a\\-b-");
    EXPECT_EQ(korvane::escapeBracketCharacters("[:"), "\\[:");
    EXPECT_EQ(korvane::escapeBracketCharacters(""), "");
}
