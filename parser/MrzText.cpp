/*
 * Filters the input into its own buffer first and cuts lines second, because appending can move
 * the buffer and would leave earlier line references dangling.
 */
#include "parser/MrzText.h"

#include "parser/AsciiText.h"

namespace korvane {

namespace {

// Carriage returns are dropped, so CR LF splits like a single line feed.
bool isKeptInZone(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '<' || c == '\n'; }

}  // namespace

void MrzText::assign(StringRef input) {
    text_.clear();
    for (const char c : input.view())
        if (isKeptInZone(c))
            text_.push_back(toAsciiUpper(c));

    lines_.clear();
    const char* const end = text_.data() + text_.size();
    const char* lineStart = text_.data();
    while (lineStart != end) {
        const StringRef rest(lineStart, end);
        const char* const lineFeed = rest.find('\n');
        if (lineFeed == nullptr) {
            lines_.push_back(rest);
            break;
        }
        // Two line feeds in a row give an empty line, which still counts.
        lines_.emplace_back(lineStart, lineFeed);
        lineStart = lineFeed + 1;
    }
}

}  // namespace korvane
