/*
 * Tests bytes against the GS1 character sets and computes the modulo-10 check digit; the two range
 * tests rest on the single-character one.
 */
#include "parser/Gs1CharacterSet.h"

#include "parser/AsciiText.h"

#include <algorithm>

namespace korvane {

namespace {

bool isInCset82(char c) {
    // The parts add up to 82: 2, then 27 from '%' to '?' with the digits among them, 52 letters
    // and 1.
    return c == '!' || c == '"' || (c >= '%' && c <= '?') || isAsciiLetter(c) || c == '_';
}

}  // namespace

bool gs1IsInCharacterSet(char c, Gs1CharacterSet characterSet) {
    switch (characterSet) {
    case Gs1CharacterSet::Numeric:
        return isAsciiDigit(c);
    case Gs1CharacterSet::Alphanumeric:
        return isAsciiDigit(c) || isAsciiLetter(c);
    case Gs1CharacterSet::Cset82:
        return isInCset82(c);
    }
    return false;
}

const char* gs1FirstInvalidCharacter(const char* begin, const char* end, Gs1CharacterSet characterSet) {
    const char* const found =
        std::find_if(begin, end, [characterSet](char c) { return !gs1IsInCharacterSet(c, characterSet); });
    return found == end ? nullptr : found;
}

bool gs1AllCharactersValid(const char* begin, const char* end, Gs1CharacterSet characterSet) {
    return gs1FirstInvalidCharacter(begin, end, characterSet) == nullptr;
}

// Weights alternate 3, 1 from the right: 123 gives 9 + 2 + 3 = 14, so the digit is 6. The outer
// modulo turns 10 into 0. The bytes must already be digits.
char gs1CheckDigit(const char* begin, const char* end) {
    int sum = 0;
    int weight = 3;  // the rightmost data digit weighs 3
    for (const char* p = end; p != begin;) {
        --p;
        sum += weight * (*p - '0');
        weight = 4 - weight;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace korvane
