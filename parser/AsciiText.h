#pragma once

#include "parser/StringRef.h"

#include <cstdint>

namespace korvane {

// Character tests by byte value, independent of the C locale: card and label data
// is ASCII whatever the device's language.
constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAsciiLetter(char c) { return isAsciiUpper(c) || isAsciiLower(c); }
constexpr char toAsciiUpper(char c) { return isAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char toAsciiLower(char c) { return isAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool isAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True for the empty text too.
bool allAsciiDigits(StringRef text);
StringRef trimAsciiWhiteSpace(StringRef text);

// The decimal value of a text of digits only; 0 when it does not fit 32 bits.
std::int32_t decimalValue(StringRef digits);

}  // namespace korvane
