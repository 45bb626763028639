#include "symbologies/decoders/BcSymbolDecoderDotCode.h"

#include "engine/BcIBarcode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char GS = 0x1D;

struct Decoded {
    std::string text;
    bool gs1;
};

std::optional<Decoded> decode(std::vector<int32_t> codewords, bool stripLeadingFnc1 = true, bool debug = false) {
    BcSymbolDecoderDotCode decoder(stripLeadingFnc1, debug);
    decoder.setSymbolValues(codewords);
    EXPECT_TRUE(decoder.run());
    if (!decoder.barcode())
        return std::nullopt;
    EXPECT_EQ(decoder.barcode()->symbology(), BcSymbology::dotCode);
    EXPECT_EQ(decoder.barcode()->symbolValues(), codewords);
    return Decoded{decoder.barcode()->data(), decoder.barcode()->isGs1DataCarrier()};
}

std::string textOf(std::vector<int32_t> codewords, bool stripLeadingFnc1 = true, bool debug = false) {
    const auto decoded = decode(std::move(codewords), stripLeadingFnc1, debug);
    return decoded ? decoded->text : "(none)";
}

// Binary mode as the symbology writes it: five digits of base 259 (a byte, or 256 to 258) as six
// codewords of base 103 and the last k < 5 digits of the mode as k + 1 codewords.
std::vector<int32_t> binaryDigitCodewords(const std::vector<uint64_t>& digits) {
    std::vector<int32_t> codewords;
    for (size_t start = 0; start < digits.size(); start += 5) {
        const size_t count = std::min<size_t>(5, digits.size() - start);
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = value * 259 + digits[start + i];
        std::vector<int32_t> group(count + 1);
        for (size_t i = count + 1; i-- > 0;) {
            group[i] = static_cast<int32_t>(value % 103);
            value /= 103;
        }
        codewords.insert(codewords.end(), group.begin(), group.end());
    }
    return codewords;
}

std::vector<int32_t> binaryCodewords(const std::string& bytes) {
    std::vector<uint64_t> digits;
    for (const char byte : bytes)
        digits.push_back(static_cast<unsigned char>(byte));
    return binaryDigitCodewords(digits);
}

std::vector<int32_t> concat(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DotCodeDecoder, StartsInCodeSetCAsGs1Data) {
    const auto decoded = decode({1, 2});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, "0102");
    EXPECT_TRUE(decoded->gs1);
}

TEST(DotCodeDecoder, LeadingFnc1MarksDataThatIsNotGs1) {
    auto decoded = decode({107, 12}, true);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, "12");
    EXPECT_FALSE(decoded->gs1);
    decoded = decode({107, 12}, false);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, std::string{GS} + "12");
    decoded = decode({12, 107, 34});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->text, std::string("12") + GS + "34");
    EXPECT_TRUE(decoded->gs1);
}

TEST(DotCodeDecoder, SwitchesAndShiftsCodeSets) {
    const struct {
        std::vector<int32_t> codewords;
        std::string text;
    } cases[] = {
        {{101, 33, 106, 5}, "A05"},                     // C -> A, A -> C
        {{106, 65, 96, 97, 98, 99, 100}, "a\r\n\t\x1C\x1D\x1E"},  // C -> B and its control characters
        {{101, 97, 65, 66, 33}, "abA"},                 // A: shift two into B
        {{106, 101, 33, 65}, "Aa"},                     // B: shift one into A
        {{106, 104, 12, 34, 56, 65}, "123456a"},        // B: shift three into C
        {{103, 65, 1, 1}, "a!01"},                      // C: shift two into B
        {{100, 24, 3, 5, 42}, "1724030510" "42"},       // C: date field
        {{100, 24, 3}, "24" "03"},                      // too short for a date field
        {{100, 24, 103, 5, 106}, "24%"},                // no date field over a non-digit value
        {{101, 110, 65}, std::string("\x81")},          // binary shift A: set-A character + 128
        {{110, 33}, std::string("\xC1")},               // binary shift B: set-B character + 128
        {{110}, ""},                                    // no codeword to shift
        {{110, 96, 5}, "9605"},                         // not shiftable: read as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.codewords), c.text) << testing::PrintToString(c.codewords);
}

TEST(DotCodeDecoder, WritesControlNamesForDebugging) {
    EXPECT_EQ(textOf({101, 33, 112, 109, 107}, false, true), "{CODE A}A{LATCH BINARY}{LATCH A}{FNC1}\x1D");
}

TEST(DotCodeDecoder, DecodesBinaryGroups) {
    EXPECT_EQ(textOf({112, 0, 0, 0, 0, 0, 65}), std::string("\0\0\0\0A", 5));
    EXPECT_EQ(textOf({112, 0, 0, 0, 0, 2, 50}), std::string(4, '\0')) << "the digit 256 carries no byte";
    const std::string bytes = "\x01\x80\xFFzk";
    EXPECT_EQ(textOf(concat({112}, binaryCodewords(bytes))), bytes);
    // Latch to A, and a shift of three codewords into C that returns to binary mode.
    EXPECT_EQ(textOf(concat(concat({112}, binaryCodewords("12345")), {104, 1, 2, 3, 0, 0, 0, 0, 0, 66, 109, 33})),
              std::string("12345") + "010203" + std::string("\0\0\0\0B", 5) + "A");
}

// The last group of a binary run may hold fewer than five bytes; they must all arrive.
TEST(DotCodeDecoder, DecodesTheShortLastGroupOfBinaryMode) {
    for (const std::string bytes : {"A", "AB", "ABC", "\xFF\xFE\xFD\xFC", "ABCDEFG", "0123456789\x80"}) {
        EXPECT_EQ(textOf(concat({112}, binaryCodewords(bytes))), bytes) << bytes;
        EXPECT_EQ(textOf(concat(concat({112}, binaryCodewords(bytes)), {109, 33})), bytes + "A") << bytes;
    }
    EXPECT_EQ(textOf({112, 5}), "") << "a lone codeword carries no byte";
}

TEST(DotCodeDecoder, RejectsCodewordsOutOfRange) {
    EXPECT_FALSE(decode({}));
    EXPECT_FALSE(decode({1, 113}));
    EXPECT_FALSE(decode({1, -1}));
    EXPECT_FALSE(decode({112, 1, 2, 113}));
}

} // namespace

namespace {

// Codewords as zint writes them: FNC2 (108) then an ECI designator, one codeword below 40 or
// three counting from 40 in base 113; a structured-append header as the position and the count,
// characters of code set A or B whatever set is in force, closed by FNC2 as the last codeword.
TEST(DotCodeDecoder, EciDesignatorsAndSequenceHeadersAreNoText) {
    struct Case {
        std::vector<int32_t> codewords;
        std::string text;
        std::vector<std::pair<uint64_t, int32_t>> ecis;
    };
    const Case cases[] = {
        {{103, 33, 34}, "AB", {}},
        {{108, 7, 103, 33, 34}, "AB", {{0, 7}}},
        {{103, 33, 34, 108, 26, 103, 33, 34}, "ABAB", {{2, 26}}},
        {{108, 40, 7, 68, 103, 33, 34}, "AB", {{0, 899}}},
        {{108, 41, 63, 72, 103, 33, 34}, "AB", {{0, 20000}}},
        {{103, 33, 34, 101, 18, 19, 108}, "AB", {}},
        {{106, 48, 33, 50, 52, 0, 52, 55, 47, 106, 18, 19, 108}, "PART TWO", {}},
        {{106, 48, 33, 50, 52, 0, 52, 55, 47, 18, 19, 108}, "PART TWO", {}},
        // In binary mode digit 256 opens a one-digit designator and 257 a two-digit one.
        // In binary mode digit 256 opens a one-digit designator and 257 a two-digit one, which may
        // run on into the next group.
        {concat({112}, binaryDigitCodewords({0xE9, 256, 7, 0xB6, 0x41, 257, 3, 131, 0x51})), "\xE9\xB6" "AQ",
         {{1, 7}, {3, 899}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.codewords));
        BcSymbolDecoderDotCode decoder(true, false);
        decoder.setSymbolValues(c.codewords);
        EXPECT_TRUE(decoder.run());
        ASSERT_TRUE(decoder.barcode());
        EXPECT_EQ(decoder.barcode()->data(), c.text);
        EXPECT_EQ(decoder.eciChanges(), c.ecis);
    }
    EXPECT_EQ(textOf({108, 40, 7}), "(none)");  // a designator cut short
    EXPECT_EQ(textOf({16, 108}), "(none)");  // FNC2 with nothing after it and no header before
}

} // namespace
