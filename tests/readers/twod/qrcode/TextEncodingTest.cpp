/*
 * Checks how QR text is stored, guessed and converted between character sets. The builder test
 * follows text and its encoding segments from the appends into the built string, and the guessing
 * test maps raw bytes to a set name. The single-byte conversion tables are compared with the
 * system's iconv as an independent reference. The remaining tests pin results for chosen set ids
 * and for broken UTF-16 and UTF-8 input. The tests share no state.
 */
#include "readers/twod/qrcode/CharsetConversion.h"
#include "readers/twod/qrcode/EncodedText.h"
#include "readers/twod/qrcode/GuessEncoding.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>
#include <vector>

using zxing::EncodedTextBuilder;
using zxing::EncodingSegment;

namespace {

std::string guess(const std::vector<unsigned char>& bytes) {
    return zxing::guessEncoding(bytes.data(), bytes.size());
}

// The single byte glibc's converter makes of one code point, or nothing.
std::optional<unsigned char> iconvByte(iconv_t converter, wchar_t c) {
    // The converter is opened for UTF-32LE, so passing the code point's own memory as input relies
    // on a little-endian machine.
    char32_t input = static_cast<char32_t>(c);
    char output[8];
    char* in = reinterpret_cast<char*>(&input);
    char* out = output;
    size_t inLeft = sizeof input;
    size_t outLeft = sizeof output;
    // The call with null buffers puts the converter back in its initial state. One converter
    // serves a whole set, so a failed character could otherwise affect the next.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Both a conversion error and an output of any length but one byte count as "no single byte".
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1) || out - output != 1)
        return std::nullopt;
    return static_cast<unsigned char>(output[0]);
}

} // namespace

// Segments are half-open byte ranges that meet end to end: "AB" takes 0 to 2, the two Shift JIS
// bytes 2 to 4. The empty UTF-8 append still leaves a segment, 4 to 4, and the zero character
// counts as one ASCII byte, 4 to 5. The explicit length 5 in the expected string keeps that zero
// from ending it.
TEST(EncodedText, EveryAppendRecordsAnAdjacentSegment) {
    EncodedTextBuilder builder(50);
    builder.append("AB");
    builder.appendBytes("\x82\xA0", 2, "SHIFT_JIS");
    builder.appendWithEncoding("", "UTF-8");
    builder.appendChar('\0');
    EXPECT_EQ(builder.text(), std::string("AB\x82\xA0\0", 5));
    const std::vector<EncodingSegment> expected = {
        {"ASCII", 0, 2}, {"SHIFT_JIS", 2, 4}, {"UTF-8", 4, 4}, {"ASCII", 4, 5}};
    EXPECT_EQ(builder.segments(), expected);

    const zxing::Ref<zxing::String> text = builder.build();
    EXPECT_EQ(text->getText(), builder.text());
    EXPECT_EQ(zxing::encodingSegmentsOf(*text), expected);
    // A string made without the builder carries no segments, so callers must expect an empty list.
    EXPECT_TRUE(zxing::encodingSegmentsOf(zxing::String("plain")).empty());
}

// Some inputs fit several sets, so these cases also fix the precedence. Plain ASCII is reported as
// ISO8859-1, the empty input as SHIFT_JIS, and the pair B1 B2, valid as two Latin-1 characters,
// goes to SHIFT_JIS.
TEST(GuessEncoding, PicksTheSetTheBytesFit) {
    const std::vector<std::pair<std::vector<unsigned char>, std::string>> cases = {
        {{0xC3, 0xA9}, "UTF-8"},
        {{0xEF, 0xBB, 0xBF, 0x41}, "UTF-8"},
        {{0x83, 0x65, 0x83, 0x58, 0x83, 0x67}, "SHIFT_JIS"},
        {{0xE9, 0x74, 0xE9}, "ISO8859-1"},
        {{0xB1, 0xB2}, "SHIFT_JIS"},
        {{0x80}, "UTF-8"},
        {{0x41, 0x42, 0x43}, "ISO8859-1"},
        {{}, "SHIFT_JIS"},
        {{0xC3}, "ISO8859-1"}, // an open UTF-8 sequence at the end rules UTF-8 out
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(guess(bytes), expected) << ::testing::PrintToString(bytes);
}

TEST(CharsetConversion, SingleByteSetsAgreeWithIconvOnEveryCodePoint) {
    const std::vector<std::pair<int, const char*>> sets = {
        {3, "ISO-8859-2"},   {4, "ISO-8859-3"},   {5, "ISO-8859-4"},   {6, "ISO-8859-5"},  {7, "ISO-8859-6"},
        {8, "ISO-8859-7"},   {9, "ISO-8859-8"},   {10, "ISO-8859-9"},  {11, "ISO-8859-10"}, {12, "ISO-8859-11"},
        {13, "ISO-8859-13"}, {14, "ISO-8859-14"}, {15, "ISO-8859-15"}, {16, "ISO-8859-16"}, {17, "CP437"},
        {18, "CP1250"},      {19, "CP1251"},      {20, "CP1252"},      {21, "CP1256"},
    };
    for (const auto& [id, name] : sets) {
        const iconv_t converter = iconv_open(name, "UTF-32LE");
        ASSERT_NE(converter, iconv_t(-1)) << name;
        int mismatches = 0;
        // Walks the Basic Multilingual Plane and gives up on a set after five mismatches, so that
        // a wrong table does not flood the log. The counter is raised inside the failure message
        // below.
        for (wchar_t c = 0; c < 0x10000 && mismatches < 5; ++c) {
            // Surrogates are not characters of their own, so they have no place in a single-byte
            // set.
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            std::string bytes;
            const bool converted = zxing::convertWideToCharset(std::wstring(1, c), id, bytes);
            const auto expected = iconvByte(converter, c);
            // An unmappable character must return false and still write one zero byte. U+0000
            // writes the same byte but returns true, so the flag has to be compared too. The size
            // test comes first because it guards the read of bytes[0].
            const bool agrees = bytes.size() == 1 && converted == expected.has_value() &&
                                static_cast<unsigned char>(bytes[0]) == expected.value_or(0);
            if (!agrees)
                ADD_FAILURE() << name << " U+" << std::hex << int(c) << " mismatches++: " << ++mismatches;
        }
        iconv_close(converter);
    }
}

// The same string is passed to each call, so the exact comparisons also show that a conversion
// replaces earlier output instead of appending to it.
TEST(CharsetConversion, MarksUnmappableCharactersAndHandlesTheOtherIds) {
    std::string bytes;
    EXPECT_TRUE(zxing::convertWideToCharset(L"\u20AC\u0153", 20, bytes));
    EXPECT_EQ(bytes, "\x80\x9C");
    EXPECT_TRUE(zxing::convertWideToCharset(L"\u0104\u0103", 3, bytes));
    EXPECT_EQ(bytes, "\xA1\xE3");
    // Conversion carries on past the character it cannot map: "b" still follows the zero byte,
    // keeping one output byte per input character.
    EXPECT_FALSE(zxing::convertWideToCharset(L"a\u4E00b", 3, bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));

    EXPECT_TRUE(zxing::convertWideToCharset(L"\u00FE", 2, bytes));
    EXPECT_EQ(bytes, "\xFE");
    EXPECT_FALSE(zxing::convertWideToCharset(L"\u00FF", 0, bytes));
    EXPECT_FALSE(zxing::convertWideToCharset(L"\u00E9", 1, bytes));
    EXPECT_FALSE(zxing::convertWideToCharset(L"x", 22, bytes));
    // Id 30 reports success but writes nothing, so a true result does not promise output.
    EXPECT_TRUE(zxing::convertWideToCharset(L"x", 30, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(zxing::convertWideToCharset(L"\u00E9\u20AC\U0001F600", 29, bytes));
    EXPECT_EQ(bytes, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(CharsetConversion, Utf16AndUtf8ToWide) {
    struct Case {
        std::vector<uint16_t> units;
        std::wstring expected;
    };
    // A surrogate pair joins into one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. A surrogate without its partner is kept as it is, and the units after it are still
    // read.
    const Case utf16[] = {
        {{0xD83D, 0xDE00}, L"\U0001F600"},
        {{0xD83D}, std::wstring(1, wchar_t(0xD83D))},
        {{0x41, 0xDE00, 0x42}, std::wstring{L'A', wchar_t(0xDE00), L'B'}},
    };
    for (const Case& c : utf16) {
        std::wstring wide;
        zxing::appendUtf16AsWide(wide, c.units.data(), c.units.size());
        EXPECT_EQ(wide, c.expected);
    }

    // The literal with C0 AF is split because a hex escape would otherwise swallow the following
    // "cd". What was decoded before the bad sequence stays in the result.
    const std::vector<std::pair<std::string, std::wstring>> utf8 = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", L"a\u00E9\u20AC\U0001F600"},
        {"ab\xC0\xAF" "cd", L"ab"},   // an overlong form stops the decoding
        {"x\xED\xA0\x80y", L"x"},     // so does an encoded surrogate
    };
    for (const auto& [bytes, expected] : utf8) {
        // The initial ">" must survive, which shows that the function appends to the string.
        std::wstring wide = L">";
        zxing::appendUtf8AsWide(wide, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EXPECT_EQ(wide, L">" + expected);
    }
}
