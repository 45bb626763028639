#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zxing {

// Text conversions used by the symbol writers. Wide text holds one Unicode code point per element.

// Converts to the character set with the given id (see the table in the implementation). Characters the
// set lacks become a zero byte and make the result false; ids without a conversion write nothing.
bool convertWideToCharset(const std::wstring& wideText, int charsetId, std::string& bytes);
// Code points are not validated.
void convertWideToUtf8(const std::wstring& wideText, std::string& bytes);
// Pairs surrogates; unpaired ones are appended as they are.
void appendUtf16AsWide(std::wstring& wideText, const uint16_t* codeUnits, size_t count);
// Stops at the first malformed sequence.
void appendUtf8AsWide(std::wstring& wideText, const unsigned char* bytes, size_t length);

} // namespace zxing
