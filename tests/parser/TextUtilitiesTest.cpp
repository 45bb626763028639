/*
 * Checks a non-owning view that is cut and searched by pointer, a class that cleans text and
 * splits it into lines, and a function that escapes line breaks. The views point into strings
 * owned by the tests or, for the lines, into the text the object holds. lineTexts copies such
 * lines into strings so that they compare with plain lists.
 */
#include "parser/EscapeLineBreak.h"
#include "parser/MrzText.h"
#include "parser/StringRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korvane::MrzText;
using korvane::StringRef;

namespace {

std::vector<std::string> lineTexts(const MrzText& mrz) {
    std::vector<std::string> lines;
    for (const StringRef line : mrz.lines())
        lines.push_back(line.str());
    return lines;
}

}  // namespace

TEST(StringRef, CutsByCountAndPosition) {
    const std::string text = "ABCDEF";
    const StringRef view(text);
    EXPECT_EQ(view.size(), 6u);
    EXPECT_EQ(view.prefix(2).str(), "AB");
    EXPECT_EQ(view.dropPrefix(2).str(), "CDEF");
    EXPECT_EQ(view.suffix(2).str(), "EF");
    EXPECT_EQ(view.dropSuffix(2).str(), "ABCD");
    EXPECT_EQ(view.slice(1, 4).str(), "BCD");  // the second number is a position
    EXPECT_TRUE(view.slice(3, 3).empty());

    const auto [none, whole] = view.splitAt(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(whole.str(), text);
    const auto [all, rest] = view.splitAt(view.size());
    EXPECT_EQ(all.str(), text);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(rest.begin, view.end);
}

TEST(StringRef, SearchesReturnPointersIntoTheView) {
    // The length 6 is given because the constructor would otherwise stop at the NUL at index 3 and
    // lose the second bracket at index 4.
    const std::string text("A(B\0(C", 6);
    const StringRef view(text);
    EXPECT_EQ(view.find('('), text.data() + 1);
    EXPECT_EQ(view.find('(', text.data() + 2), text.data() + 4);
    EXPECT_EQ(view.find('\0'), text.data() + 3);  // NUL is a byte like any other
    EXPECT_EQ(view.find('Z'), nullptr);
    EXPECT_EQ(view.find('A', view.end), nullptr);
    EXPECT_EQ(view.dropPrefix(1).find('A', view.begin), nullptr);  // from before the view
    EXPECT_EQ(StringRef().find('A'), nullptr);

    const StringRef set(std::string_view("C("));
    EXPECT_EQ(view.findFirstOf(set), text.data() + 1);
    EXPECT_EQ(view.findFirstOf(set, text.data() + 2), text.data() + 4);
    EXPECT_EQ(view.findFirstOf(set, view.end), nullptr);
    EXPECT_EQ(view.dropPrefix(1).findFirstOf(set, view.begin), nullptr);
    EXPECT_EQ(view.findFirstOf(StringRef()), nullptr);
    EXPECT_EQ(view.findFirstOf(StringRef(std::string_view("xyz"))), nullptr);
}

TEST(MrzText, CleansUpperCasesAndSplitsLines) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"p<utoerik<<\r\nl898902c36\n", {"P<UTOERIK<<", "L898902C36"}},  // no third, empty line
        {"AB 12<\tC\n", {"AB12<C"}},                                   // typed with spaces
        {"\nA\n\nB", {"", "A", "", "B"}},
        {"a\xc3\xa9-b.c", {"ABC"}},  // bytes of 128 and above and punctuation go
        {"", {}},
        {" \r\t", {}},
    };
    // One object serves all cases, so each assign must replace the earlier lines: the empty input
    // after "ABC" has to leave none.
    MrzText mrz;
    for (const Case& c : cases) {
        mrz.assign(StringRef(c.input));
        EXPECT_EQ(lineTexts(mrz), c.lines) << c.input;
    }
}

TEST(MrzText, LinesStayValidWhenTheInputGoesAndTheTextMoves) {
    MrzText first;
    {
        // The input dies with this block, so the lines must point into storage of the object
        // itself. The text is short, and moving a short string usually gives its characters a new
        // address, which is why the last check compares the first line with the moved text.
        const std::string input = "ab\ncd";
        first.assign(StringRef(input));
    }
    const MrzText moved = std::move(first);
    EXPECT_EQ(lineTexts(moved), (std::vector<std::string>{"AB", "CD"}));
    EXPECT_EQ(moved.lines().front().begin, moved.text().data());
}

TEST(EscapeLineBreak, OnlyLineBreaksAreEscaped) {
    EXPECT_EQ(korvane::escapeLineBreak('\n'), "\\n");
    EXPECT_EQ(korvane::escapeLineBreak('\r'), "\\r");
    EXPECT_EQ(korvane::escapeLineBreak('a'), "a");
    // A plain "\0" literal would compare as an empty string, so the one-byte string is built by
    // count.
    EXPECT_EQ(korvane::escapeLineBreak('\0'), std::string(1, '\0'));
    EXPECT_EQ(korvane::escapeLineBreak('\t'), "\t");
}
