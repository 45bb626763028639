/*
 * Tests, trims and converts ASCII text held between a begin and an end pointer.
 */
#include "parser/AsciiText.h"

#include <algorithm>
#include <charconv>

namespace korvane {

bool allAsciiDigits(StringRef text) { return std::all_of(text.begin, text.end, isAsciiDigit); }

StringRef trimAsciiWhiteSpace(StringRef text) {
    while (!text.empty() && isAsciiWhiteSpace(*text.begin))
        text = text.dropPrefix(1);
    while (!text.empty() && isAsciiWhiteSpace(*(text.end - 1)))
        text = text.dropSuffix(1);
    return text;
}

std::int32_t decimalValue(StringRef digits) {
    std::int32_t value = 0;
    // An empty text fails here just as one above 2147483647 does, so both give 0.
    if (std::from_chars(digits.begin, digits.end, value).ec != std::errc())
        return 0;
    return value;
}

}  // namespace korvane
