/*
 * Tests characters against a mask of classes, where one matching class is enough.
 */
#include "parser/DLIDCharClass.h"

#include "parser/AsciiText.h"

#include <algorithm>

namespace korvane {

namespace {

// Lower-case letters lie above '_', so they can match only through the letters bit.
bool isSpecial(char c) {
    return c >= ' ' && c <= '_' && c != '$' && !isAsciiDigit(c) && !isAsciiUpper(c);
}

}  // namespace

bool matchesCharClass(char c, int mask) {
    return ((mask & kDLIDDigits) != 0 && isAsciiDigit(c)) || ((mask & kDLIDLetters) != 0 && isAsciiLetter(c)) ||
           ((mask & kDLIDSpecial) != 0 && isSpecial(c));
}

bool allMatchCharClass(StringRef text, int mask) {
    return std::all_of(text.begin, text.end, [mask](char c) { return matchesCharClass(c, mask); });
}

}  // namespace korvane
