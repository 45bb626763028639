/*
 * Covers three layers of text handling: a UTF-8 validity check, conversion of charset-labelled
 * bytes to UTF-8, and conversions between UTF-16 units, UTF-32, wide and multibyte text. The
 * inputs are spelled as raw bytes or code units, so the results do not depend on the encoding of
 * the source. The charset tests also fix what happens to the output argument, which is replaced on
 * success and left alone on failure.
 */
#include "base/KbCheckUTF8.h"
#include "base/KbTextEncoding.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Separates two results: run() has to succeed even for malformed text, and the verdict is read
// from valid() afterwards.
bool isValidUtf8(const std::string& text) {
    KbCheckUTF8 check(text);
    EXPECT_TRUE(check.run());
    return check.valid();
}

TEST(Utf8Check, ValidationTable) {
    struct Case { std::string bytes; bool valid; const char* what; };
    // The rows sit on both sides of each boundary. E0 A0 80 is the smallest three-byte form, while
    // E0 9F BF would encode U+07FF, which already fits in two bytes as DF BF. Noncharacters are
    // expected to fail although their bytes are well formed, and U+FFFFD is the highest code point
    // the table accepts. The zero byte row passes an explicit length, since the string would
    // otherwise end at the zero.
    const Case cases[] = {
        {"", true, "empty"},
        {"plain ascii", true, "ascii"},
        {std::string("a\0b", 3), true, "zero byte"},
        {"\xC3\xA9", true, "U+00E9"},
        {"\xDF\xBF", true, "U+07FF"},
        {"\xE0\xA0\x80", true, "U+0800"},
        {"\xEF\xBF\xBD", true, "U+FFFD"},
        {"\xEF\xB7\x8F", true, "U+FDCF"},
        {"\xEF\xB7\xB0", true, "U+FDF0"},
        {"\xF0\x90\x80\x80", true, "U+10000"},
        {"\xF0\x9F\x98\x80", true, "U+1F600"},
        {"\xF3\xBF\xBF\xBD", true, "U+FFFFD"},
        {"\x80", false, "lone continuation"},
        {"\xBF", false, "lone continuation"},
        {"\xC0\x80", false, "overlong NUL"},
        {"\xC1\xBF", false, "overlong two bytes"},
        {"\xE0\x9F\xBF", false, "overlong three bytes"},
        {"\xF0\x8F\xBF\xBF", false, "overlong four bytes"},
        {"\xED\xA0\x80", false, "surrogate U+D800"},
        {"\xED\xBF\xBF", false, "surrogate U+DFFF"},
        {"\xEF\xB7\x90", false, "noncharacter U+FDD0"},
        {"\xEF\xB7\xAF", false, "noncharacter U+FDEF"},
        {"\xEF\xBF\xBE", false, "U+FFFE"},
        {"\xEF\xBF\xBF", false, "U+FFFF"},
        {"\xF0\x9F\xBF\xBE", false, "U+1FFFE"},
        {"\xF4\x80\x80\x80", false, "U+100000"},
        {"\xF5\x80\x80\x80", false, "lead F5"},
        {"\xFF", false, "lead FF"},
        {"a\xE2", false, "truncated at end"},
        {"\xE2\x82", false, "truncated three bytes"},
        {"\xC3" "A", false, "missing continuation"},
        {"\xE2\x82\xAC\xE2\x82", false, "valid then truncated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.what;
}

// Before run(), valid() is false even for good text, so a false result means something only after
// a run.
TEST(Utf8Check, StartsInvalidAndHasNoParameters) {
    KbCheckUTF8 check("x");
    EXPECT_FALSE(check.valid());
    EXPECT_TRUE(check.hasValidInput());
    EXPECT_TRUE(check.hasValidParameters());
}

// Byte sequences from the published code charts of each character set.
TEST(CharsetConversion, KnownByteSequences) {
    struct Case { const char* charset; std::string input; std::string utf8; };
    // The UTF-16BE and UnicodeBigUnmarked rows give explicit lengths, which the first needs
    // because it begins with a zero byte. Its units D83D DE00 are one surrogate pair, U+1F600, and
    // become four UTF-8 bytes.
    const Case cases[] = {
        {"ISO-8859-1", "A\xE9\xFF", "A\xC3\xA9\xC3\xBF"},
        {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},
        {"WINDOWS-1252", "\x80\x93", "\xE2\x82\xAC\xE2\x80\x9C"},
        {"SHIFT_JIS", "\x82\xA0\x93\xFA", "\xE3\x81\x82\xE6\x97\xA5"},
        {"UTF-16BE", std::string("\x00\x41\xD8\x3D\xDE\x00", 6), "A\xF0\x9F\x98\x80"},
        {"UTF-8", "\xE2\x82\xAC", "\xE2\x82\xAC"},
        // The names the 2D decoders label their ECI pieces with.
        {"ISO8859_5", "\xB6", "\xD0\x96"},
        {"ISO8859_1", "\xE9", "\xC3\xA9"},
        {"UnicodeBigUnmarked", std::string("\x04\x16", 2), "\xD0\x96"},
        {"EUC_KR", "\xB0\xA1", "\xEA\xB0\x80"},
        {"UTF8", "\xC3\xA9", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // The old content shows that a successful conversion replaces the output and does not
        // append to it.
        std::string output = "stale";
        ASSERT_TRUE(kbConvertCharsetToUtf8(c.charset, c.input, output)) << c.charset;
        EXPECT_EQ(output, c.utf8) << c.charset;
    }
}

TEST(CharsetConversion, FailuresLeaveTheOutputAlone) {
    std::string output = "kept";
    EXPECT_FALSE(kbConvertCharsetToUtf8("NO-SUCH-CHARSET", "abc", output));
    EXPECT_FALSE(kbConvertCharsetToUtf8("UTF-8", "\xC3", output));        // incomplete
    EXPECT_FALSE(kbConvertCharsetToUtf8("SHIFT_JIS", "\x82", output));    // incomplete
    EXPECT_FALSE(kbConvertCharsetToUtf8("UTF-8", "\xFF\xFE", output));   // invalid
    EXPECT_EQ(output, "kept");
    // Empty input is a success, so here the kept text has to go.
    EXPECT_TRUE(kbConvertCharsetToUtf8("ISO-8859-1", "", output));
    EXPECT_EQ(output, "");
}

TEST(CharsetConversion, RangesAreConvertedInListOrder) {
    const std::string data = "A\xE9\x82\xA0";
    std::string output;
    // A range names a charset, a first byte and an end byte that is not included: 0 to 2 covers 41
    // E9.
    ASSERT_TRUE(kbConvertToUtf8({{"ISO-8859-1", 0, 2}}, std::string_view(data).substr(0, 2), output));
    EXPECT_EQ(output, "A\xC3\xA9");
    // Ranges may go backwards and repeat: bytes 2 and 3 come first, then byte 0 twice.
    ASSERT_TRUE(kbConvertToUtf8({{"SHIFT_JIS", 2, 4}, {"ISO-8859-1", 0, 1}, {"ISO-8859-1", 0, 1}},
                                data, output));
    EXPECT_EQ(output, "\xE3\x81\x82" "AA");
    ASSERT_TRUE(kbConvertToUtf8({}, data, output));
    EXPECT_EQ(output, "");

    output = "kept";
    // An empty range, a reversed range and an end beyond the four data bytes are all refused.
    EXPECT_FALSE(kbConvertToUtf8({{"ISO-8859-1", 1, 1}}, data, output));
    EXPECT_FALSE(kbConvertToUtf8({{"ISO-8859-1", 2, 1}}, data, output));
    EXPECT_FALSE(kbConvertToUtf8({{"ISO-8859-1", 0, 5}}, data, output));
    // The first range converts and the second fails, yet the output keeps its old text, so no
    // partial result may show.
    EXPECT_FALSE(kbConvertToUtf8({{"ISO-8859-1", 0, 1}, {"NO-SUCH-CHARSET", 0, 1}}, data, output));
    EXPECT_EQ(output, "kept");
}

TEST(WideText, Utf16Surrogates) {
    struct Case { uint32_t codePoint, high, low; };
    // Worked example: 0x1F600 - 0x10000 is 0xF600. Its upper bits, 0x3D, are added to 0xD800 and
    // its low ten bits, 0x200, to 0xDC00, giving D83D and DE00.
    for (const Case& c : {Case{0x10000, 0xD800, 0xDC00}, {0x1F600, 0xD83D, 0xDE00},
                          {0x20000, 0xD840, 0xDC00}, {0x10FFFF, 0xDBFF, 0xDFFF}}) {
        uint32_t high = 0, low = 0;
        kbToUtf16Surrogates(c.codePoint, high, low);
        EXPECT_EQ(high, c.high);
        EXPECT_EQ(low, c.low);
        const uint32_t units[] = {0x41, high, low, 0x42};
        std::wstring decoded;
        kbUtf16ToUtf32(units, 4, decoded);
        // The pair has to come back as a single wchar_t, so this expectation needs a wchar_t wide
        // enough for 0x10FFFF.
        EXPECT_EQ(decoded, (std::wstring{L'A', static_cast<wchar_t>(c.codePoint), L'B'}));
    }
}

TEST(WideText, Utf16NeverReadsPastTheCount) {
    const uint32_t units[] = {0x41, 0xD83D, 0xDE00};
    std::wstring decoded;
    // The count ends between the two halves of the pair. The high half is then passed through
    // alone and not joined with the unit after it.
    kbUtf16ToUtf32(units, 2, decoded);
    EXPECT_EQ(decoded, (std::wstring{L'A', static_cast<wchar_t>(0xD83D)}));
}

TEST(WideText, ConversionsStopAtTheFirstZero) {
    const uint32_t units[] = {0x61, 0x62, 0, 0x63};
    std::wstring wide;
    kbWideFromUnits(units, 4, wide);
    EXPECT_EQ(wide, L"ab");
    kbWideFromUnits(units, 1, wide);
    EXPECT_EQ(wide, L"a");
    // The explicit length of 3 puts the zero inside the string; without it the constructor would
    // stop there and the test would prove nothing.
    EXPECT_EQ(kbWideFromUtf32(std::u32string(U"x\0y", 3)), L"x");
    EXPECT_EQ(kbUtf32FromWide(std::wstring(L"\U0001F600\0z", 3)), U"\U0001F600");
}

TEST(WideText, MultibyteFollowsTheCurrentLocale) {
    // Copied into a string at once, because a later setlocale call may overwrite the storage
    // behind the returned pointer. The locale belongs to the whole process, so it is put back at
    // the end.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    EXPECT_EQ(kbMultibyteToWide("a\xC3\xA9\xE2\x82\xAC"), L"a\u00E9\u20AC");
    EXPECT_EQ(kbWideToMultibyte(L"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(kbMultibyteToWide(""), L"");
    std::setlocale(LC_CTYPE, previous.c_str());
}

}  // namespace
