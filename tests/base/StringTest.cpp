/*
 * Checks the string helpers by example: splitting, prefix and suffix tests, extension replacement,
 * trimming, lower-casing, replacing and regex matching. Two small wrappers turn the split
 * functions' output parameter into a return value, so that whole lists can be compared. The
 * trimming, lower-casing and replacing helpers edit their argument in place, so those tests
 * inspect the variable after the call.
 */
#include "base/KbString.h"

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

Pieces split(const std::string& text, char delimiter) {
    Pieces pieces;
    kbSplit(text, delimiter, pieces);
    return pieces;
}

// The stale entry makes every expectation on this wrapper also prove that kbSplitByString clears
// its output, whereas kbSplit appends to it.
Pieces splitByString(const std::string& text, const std::string& separator) {
    Pieces pieces{"stale"};
    kbSplitByString(text, separator, pieces);
    return pieces;
}

TEST(String, SplitBehavesLikeALineReader) {
    EXPECT_EQ(split("a,b,,c", ','), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(split("a,b,", ','), (Pieces{"a", "b"}));
    EXPECT_EQ(split(",a", ','), (Pieces{"", "a"}));
    // A delimiter ends a piece, so a lone comma gives one empty piece and nothing after it.
    EXPECT_EQ(split(",", ','), (Pieces{""}));
    EXPECT_EQ(split("", ','), Pieces{});
    Pieces appended{"kept"};
    kbSplit("x", ',', appended);
    EXPECT_EQ(appended, (Pieces{"kept", "x"}));
}

TEST(String, SplitByStringKeepsEmptyPieces) {
    EXPECT_EQ(splitByString("a--b--", "--"), (Pieces{"a", "b", ""}));
    // Matches run left to right without overlapping: "aa" at index 0 is consumed, which leaves
    // "a".
    EXPECT_EQ(splitByString("aaa", "aa"), (Pieces{"", "a"}));
    EXPECT_EQ(splitByString("", "--"), Pieces{""});
    EXPECT_EQ(splitByString("abc", ""), Pieces{"abc"});
}

TEST(String, PrefixSuffixAndExtension) {
    EXPECT_TRUE(kbStartsWith("abc", ""));
    EXPECT_TRUE(kbStartsWith("abc", "ab"));
    EXPECT_FALSE(kbStartsWith("ab", "abc"));
    EXPECT_TRUE(kbEndsWith("abc", "bc"));
    EXPECT_FALSE(kbEndsWith("c", "bc"));
    // The only dot belongs to the directory name, so the extension is appended.
    EXPECT_EQ(kbReplaceExtension("dir.d/file", ".png"), "dir.d/file.png");
    EXPECT_EQ(kbReplaceExtension("file.txt", ".png"), "file.png");
    EXPECT_EQ(kbReplaceExtension("a.tar.gz", ".x"), "a.tar.x");
    EXPECT_EQ(kbReplaceExtension("", ".png"), ".png");
}

TEST(String, TrimAndLower) {
    std::string text = "\tx \n";
    kbTrim(text);
    EXPECT_EQ(text, "x");
    text = " \r\n\v\f";
    kbTrim(text);
    EXPECT_EQ(text, "");
    text = "  a b  ";
    kbTrimLeft(text);
    EXPECT_EQ(text, "a b  ");
    kbTrimRight(text);
    EXPECT_EQ(text, "a b");
    text = "AbZ\xC4";
    kbToLower(text);
    EXPECT_EQ(text, "abz\xC4");
}

TEST(String, ReplaceAllNeverRescansTheReplacement) {
    struct Case { const char* text; const char* pattern; const char* replacement; int count; const char* expected; };
    // A count of -1 means no limit. With a count of 2, "aaa" becomes "aa" + "aa" + "a", five
    // letters.
    for (const Case& c : {Case{"aaa", "a", "aa", -1, "aaaaaa"}, {"aaa", "a", "aa", 2, "aaaaa"},
                          {"aaa", "a", "aa", 0, "aaa"}, {"x--y--", "--", "+", -1, "x+y+"},
                          {"abc", "", "z", -1, "abc"}, {"abab", "ab", "", -1, ""}}) {
        std::string text = c.text;
        kbReplaceAll(text, c.pattern, c.replacement, c.count);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.pattern << " " << c.count;
    }
}

TEST(String, RegexMatchesTheWholeText) {
    EXPECT_TRUE(kbRegexMatch("iPhone10,3", "iPhone[0-9]+,[0-9]+"));
    EXPECT_FALSE(kbRegexMatch("xiPhone10,3", "iPhone[0-9]+,[0-9]+"));
    // The unclosed group is not a valid pattern and has to give false instead of an exception.
    EXPECT_FALSE(kbRegexMatch("abc", "("));
    EXPECT_FALSE(kbRegexMatch("abc", nullptr));
}

}  // namespace
