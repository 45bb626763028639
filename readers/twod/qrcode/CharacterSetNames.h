#pragma once

// Names of the character sets that label decoded 2D text.
namespace zxing::charset {

inline constexpr const char* kAscii = "ASCII";
inline constexpr const char* kShiftJis = "SHIFT_JIS";
// GB 2312 Hanzi data is labelled with its superset's name.
inline constexpr const char* kGbk = "GBK";
inline constexpr const char* kEucJp = "EUC-JP";
inline constexpr const char* kUtf8 = "UTF-8";
inline constexpr const char* kIso8859_1 = "ISO8859-1";
inline constexpr const char* kDefaultEncoding = kUtf8;

} // namespace zxing::charset
