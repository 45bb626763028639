#pragma once

#include "parser/StringRef.h"

namespace korvane {

// The character classes that an AAMVA data element's value may use, as bits of a
// mask: an element's value may hold the characters of every class it names.
enum DLIDCharClass : int {
    kDLIDDigits = 1,   // '0' to '9'
    kDLIDLetters = 2,  // 'A' to 'Z' and 'a' to 'z'
    // The space and the 26 characters from 0x21 to 0x5F that are neither digits nor
    // capital letters, except the dollar sign.
    kDLIDSpecial = 4,
};

bool matchesCharClass(char c, int mask);
// True for an empty range.
bool allMatchCharClass(StringRef text, int mask);

}  // namespace korvane
