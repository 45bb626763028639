#pragma once

namespace korvane {

// The characters a GS1 element value may hold.
enum class Gs1CharacterSet {
    Numeric = 0,       // the digits
    Alphanumeric = 1,  // the digits and the ASCII letters
    Cset82 = 2,        // the GS1 AI encodable character set 82
};

bool gs1IsInCharacterSet(char c, Gs1CharacterSet characterSet);

// The first byte of [begin, end) outside the set, or null when there is none. A
// pointer rather than the byte, so that a NUL is reported like any other byte.
const char* gs1FirstInvalidCharacter(const char* begin, const char* end, Gs1CharacterSet characterSet);
bool gs1AllCharactersValid(const char* begin, const char* end, Gs1CharacterSet characterSet);

// The GS1 modulo-10 check digit, as an ASCII digit, of the data digits [begin, end).
char gs1CheckDigit(const char* begin, const char* end);

}  // namespace korvane
