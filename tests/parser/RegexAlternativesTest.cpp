#include "parser/RegexAlternatives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Rewrite {
    std::string pattern;
    std::string expected;
};

TEST(RegexAlternatives, DropsRepeatedAlternativesOfOneGroup) {
    const Rewrite cases[] = {
        {"(||||.||)+\\1c", "(|.)+\\1c"},
        {"a|b|a|b", "a|b"},
        {"a|ab|a", "a|ab"},  // whole alternatives only, not prefixes
        {"(?:x|x)(?=y|y)(?!z|z)", "(?:x)(?=y)(?!z)"},
        {"(a|a)|(a|a)", "(a)|(a)"},  // inner twins go; the groups themselves hold captures
        {"[|]|[|]|\\||\\|", "[|]|\\|"},
        {"[^]|]x|[^]|]x", "[^]|]x"},  // "]" closes the bracket: "]x" is an alternative of its own
        {"[\\]|]|[\\]|]", "[\\]|]"},
        {"(a)\\1|(a)\\1", "(a)\\1|(a)\\1"},
    };
    for (const Rewrite& rewrite : cases)
        EXPECT_EQ(korvane::withoutRepeatedAlternatives(rewrite.pattern), rewrite.expected) << rewrite.pattern;
}

// Whatever the reader does not fully understand is left for the library to judge.
TEST(RegexAlternatives, LeavesUnfamiliarFormsAlone) {
    for (const std::string pattern : {"[[:alpha:]|]|x|x", "(a|a", "a|a)", "x|x\\", "(?<n>a|a)", "[a|a"})
        EXPECT_EQ(korvane::withoutRepeatedAlternatives(pattern), pattern);
}

}  // namespace
