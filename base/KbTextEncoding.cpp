/*
 * Converts text between character sets, UTF-16 and UTF-32 units, wide strings and the locale's
 * multibyte encoding. Conversion to UTF-8 runs through iconv; a text in several character sets is
 * converted range by range and handed over only when every range succeeds. The wide-string
 * conversions copy unit by unit, and several of them end at the first zero unit, while the
 * surrogate pairing carries zeros through.
 */
#include "base/KbTextEncoding.h"

#include <iconv.h>

#include <cstdlib>
#include <cwchar>

namespace {

bool isSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The 2D decoders label text with the names their character-set tables go by ("ISO8859_5",
// "UnicodeBigUnmarked"); these are the names iconv knows them by.
struct CharsetAlias {
    std::string_view label;
    const char* iconvName;
};
constexpr CharsetAlias charsetAliases[] = {
    {"ISO8859_1", "ISO-8859-1"},   {"ISO8859_2", "ISO-8859-2"},   {"ISO8859_3", "ISO-8859-3"},
    {"ISO8859_4", "ISO-8859-4"},   {"ISO8859_5", "ISO-8859-5"},   {"ISO8859_6", "ISO-8859-6"},
    {"ISO8859_7", "ISO-8859-7"},   {"ISO8859_8", "ISO-8859-8"},   {"ISO8859_9", "ISO-8859-9"},
    {"ISO8859_10", "ISO-8859-10"}, {"ISO8859_11", "ISO-8859-11"}, {"ISO8859_13", "ISO-8859-13"},
    {"ISO8859_14", "ISO-8859-14"}, {"ISO8859_15", "ISO-8859-15"}, {"ISO8859_16", "ISO-8859-16"},
    {"UnicodeBigUnmarked", "UTF-16BE"}, {"UnicodeBig", "UTF-16"}, {"EUC_KR", "EUC-KR"},
    {"EUC_CN", "EUC-CN"},
};

// Labels without an alias pass through unchanged. The result may then point into charset, so it
// must not be used after that string changes or dies.
const char* iconvNameOf(const std::string& charset) {
    for (const CharsetAlias& alias : charsetAliases)
        if (alias.label == charset)
            return alias.iconvName;
    return charset.c_str();
}

// Up to the first zero unit, as the C string conventions of the callers expect.
template <typename Out, typename In>
Out untilZero(const In& text) {
    Out result;
    for (const auto unit : text) {
        if (unit == 0)
            break;
        result.push_back(static_cast<typename Out::value_type>(unit));
    }
    return result;
}

}  // namespace

bool kbConvertCharsetToUtf8(const std::string& charset, std::string_view input,
                            std::string& output) {
    const iconv_t converter = iconv_open("UTF-8", iconvNameOf(charset));
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string converted(4 * input.size() + 1, '\0');
    char* in = const_cast<char*>(input.data());  // iconv does not write through it
    size_t inLeft = input.size();
    char* out = converted.data();
    size_t outLeft = converted.size();
    // On success iconv returns a count of irreversible conversions, so a nonzero result is no
    // error in itself. Input that ends inside a sequence does return this value.
    constexpr size_t failed = static_cast<size_t>(-1);
    // The second call flushes characters that decoders hold back to combine with the next.
    const bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != failed &&
                    iconv(converter, nullptr, nullptr, &out, &outLeft) != failed;
    // Closed before the result is checked, so that the failure path releases the converter too.
    iconv_close(converter);
    if (!ok)
        return false;
    // iconv lowers outLeft by the bytes it writes: 3 input bytes get 13 bytes of room, and 6
    // written leave 7, so 13 - 7 = 6 are kept.
    converted.resize(converted.size() - outLeft);
    output = std::move(converted);
    return true;
}

// Each range gets a fresh converter, so a multi-byte character must not straddle two ranges. An
// empty list of ranges succeeds with empty output.
bool kbConvertToUtf8(const std::vector<KbEncodingRange>& ranges, std::string_view data,
                     std::string& output) {
    std::string result;
    for (const KbEncodingRange& range : ranges) {
        // Rejecting start >= end first keeps the unsigned length end - start below from wrapping
        // around.
        if (range.start >= range.end || range.end > data.size())
            return false;
        std::string piece;
        if (!kbConvertCharsetToUtf8(range.charset,
                                    data.substr(range.start, range.end - range.start), piece))
            return false;
        result += piece;
    }
    output = std::move(result);
    return true;
}

// Needs a code point of at least 0x10000, or the subtraction wraps. For 0x1F600 the high unit is
// 0xD800 + (0xF600 >> 10) = 0xD83D and the low one 0xDC00 + 0x200 = 0xDE00.
void kbToUtf16Surrogates(uint32_t codePoint, uint32_t& high, uint32_t& low) {
    high = 0xD800 + ((codePoint - 0x10000) >> 10);
    low = 0xDC00 + (codePoint & 0x3FF);
}

void kbUtf16ToUtf32(const uint32_t* units, size_t count, std::wstring& output) {
    output.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t unit = units[i];
        // A surrogate in the last position has no partner to read and is copied as it is.
        if (!isSurrogate(unit) || i + 1 == count) {
            output.push_back(static_cast<wchar_t>(unit));
            continue;
        }
        const uint32_t next = units[++i];
        // Inverse of kbToUtf16Surrogates: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        output.push_back(static_cast<wchar_t>(0x10000 + ((unit & 0x3FF) << 10) + (next & 0x3FF)));
    }
}

void kbWideFromUnits(const uint32_t* units, size_t count, std::wstring& output) {
    output.clear();
    for (size_t i = 0; i < count && units[i] != 0; ++i)
        output.push_back(static_cast<wchar_t>(units[i]));
}

std::wstring kbWideFromUtf32(const std::u32string& text) { return untilZero<std::wstring>(text); }

std::u32string kbUtf32FromWide(const std::wstring& text) {
    return untilZero<std::u32string>(text);
}

std::wstring kbMultibyteToWide(const std::string& text) {
    // A wide character takes at least one byte of text, so the buffer has room to spare. Its zero
    // fill marks the end for untilZero even when mbstowcs stops early and writes no terminator.
    std::wstring buffer(text.size() + 5, L'\0');
    std::mbstowcs(buffer.data(), text.c_str(), buffer.size());
    return untilZero<std::wstring>(buffer);
}

std::string kbWideToMultibyte(const std::wstring& text) {
    // MB_CUR_MAX is the locale's longest character in bytes; the extra character leaves room for
    // the terminator.
    std::string buffer((text.size() + 1) * MB_CUR_MAX, '\0');
    std::wcstombs(buffer.data(), text.c_str(), buffer.size());
    return untilZero<std::string>(buffer);
}
