#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One byte range of a string in one character set known to iconv ("ISO-8859-1", "SHIFT_JIS").
struct KbEncodingRange {
    std::string charset;
    uint64_t start = 0;
    uint64_t end = 0;  // one past the last byte
};

// Converts the whole input to UTF-8; output is changed only on success. False for an
// unknown character set or input that is invalid or ends inside a sequence.
bool kbConvertCharsetToUtf8(const std::string& charset, std::string_view input,
                            std::string& output);

// Converts each range in order and concatenates the results; bytes outside every range are
// left out. False when a range is empty, reaches past the data or fails to convert.
bool kbConvertToUtf8(const std::vector<KbEncodingRange>& ranges, std::string_view data,
                     std::string& output);

// Wide strings have 32-bit units on this platform.
void kbToUtf16Surrogates(uint32_t codePoint, uint32_t& high, uint32_t& low);
// UTF-16 units, one per 32-bit element, to code points. Never reads past count.
void kbUtf16ToUtf32(const uint32_t* units, size_t count, std::wstring& output);
// Units up to the first zero unit, and never more than count.
void kbWideFromUnits(const uint32_t* units, size_t count, std::wstring& output);
std::wstring kbWideFromUtf32(const std::u32string& text);
std::u32string kbUtf32FromWide(const std::wstring& text);

// Through the current locale's multibyte encoding; stop at the first unconvertible character.
std::wstring kbMultibyteToWide(const std::string& text);
std::string kbWideToMultibyte(const std::wstring& text);
