/*
 * Exercises the QR writer stage by stage, from text to codewords to module matrix, and then reads
 * whole symbols back. Codeword tests inspect the bit stream directly, while symbol tests check the
 * chosen version, the refusals and the mask scoring. Finished matrices are compared with zint's
 * and decoded by the project's own decoder and, where installed, by zbarimg. The writer's matrix
 * marks light modules with set bits, the opposite of what the decoder and zint use, so comparisons
 * between them invert one side.
 */
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/Mode.h"
#include "readers/twod/qrcode/Version.h"
#include "readers/twod/qrcode/writer/QrCodeWriter.h"
#include "readers/twod/qrcode/writer/QrMatrixBuilder.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/writer/WrittenSymbolFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

namespace zxing::qrcode {
namespace {

using Level = ErrorCorrectionLevel;

// Each char passes through uint8_t first, because a signed char such as \xe9 would otherwise widen
// to a negative value instead of 0xE9. The result is the text read as Latin-1.
std::wstring wide(const std::string& text) {
    std::wstring result;
    for (char c : text)
        result += wchar_t(uint8_t(c));
    return result;
}

// Reads the bits most significant first, the order of QR fields, so 0001 gives 1. The count must
// not exceed 32, or the leading bits are shifted out.
uint32_t bitsAt(const BitArray& bits, int start, int count) {
    uint32_t value = 0;
    for (int i = start; i < start + count; ++i)
        value = (value << 1) | uint32_t(bits.get(i));
    return value;
}

// The project's own decoder on a written symbol (set bit light there, dark for the decoder).
std::string decodedText(const KbBitMatrix& symbol) {
    Ref<BitMatrix> bits(new BitMatrix(symbol.width, symbol.height));
    for (int y = 0; y < symbol.height; ++y)
        for (int x = 0; x < symbol.width; ++x)
            if (!symbol.get(x, y))
                bits->set(x, y);
    // A decoding failure is returned as bracketed text, so the caller's comparison fails with the
    // reason shown instead of the exception ending the test.
    try {
        Decoder decoder;
        const Ref<DecoderResult> result = decoder.decode(bits);
        return result && result->getText() ? result->getText()->getText() : "<no result>";
    } catch (const std::exception& e) {
        return std::string("<") + e.what() + ">";
    }
}

TEST(QrCodeWriter, ChoosesModeAndEncodesItsBits) {
    // The two zeros ask for no explicit charset and for the smallest fitting version.
    const auto digits = encodeQrCodewords(L"12345", Level::L, 0, 0);
    ASSERT_TRUE(digits);
    EXPECT_EQ(digits->mode, &Mode::NUMERIC);
    // Version 1-L has one block, so the data codewords lead: mode, count 5, then 123 and 45.
    EXPECT_EQ(bitsAt(digits->bits, 0, 4), 1u);
    EXPECT_EQ(bitsAt(digits->bits, 4, 10), 5u);
    // Numeric mode packs three digits into ten bits and a remaining pair into seven, so 123 starts
    // at bit 14 (4 + 10) and 45 at bit 24.
    EXPECT_EQ(bitsAt(digits->bits, 14, 10), 0b0001111011u);
    EXPECT_EQ(bitsAt(digits->bits, 24, 7), 0b0101101u);

    EXPECT_EQ(encodeQrCodewords(L"AC-42", Level::L, 0, 0)->mode, &Mode::ALPHANUMERIC);
    // Alphanumeric mode has no lower-case letters, so the same text in lower case has to fall back
    // to bytes.
    EXPECT_EQ(encodeQrCodewords(L"ac-42", Level::L, 0, 0)->mode, &Mode::BYTE);
    EXPECT_EQ(encodeQrCodewords(L"\xe9t\xe9", Level::L, 0, 0)->mode, &Mode::BYTE);
}

TEST(QrCodeWriter, EciHeaderOnlyForAnExplicitCharsetInByteMode) {
    struct Case {
        std::wstring text;
        int charsetId;
        uint32_t firstIndicator;
    };
    // Indicator 4 is byte mode, 7 an ECI header and 1 numeric mode. Charset 2 puts the header in
    // front of "abc" but not in front of "123", whose digits do not depend on a charset.
    const Case cases[] = {{L"abc", 0, 4}, {L"abc", 2, 7}, {L"123", 2, 1}};
    for (const Case& c : cases) {
        const auto codewords = encodeQrCodewords(c.text, Level::M, c.charsetId, 0);
        ASSERT_TRUE(codewords);
        EXPECT_EQ(bitsAt(codewords->bits, 0, 4), c.firstIndicator) << c.charsetId;
    }
}

TEST(QrCodeWriter, VersionIsTheSmallestThatHoldsTheDataOrTheRequestedOne) {
    struct Case {
        int digits;
        int requested;
        int expected; // 0: refused
    };
    // 41 digits fill version 1-L and 7089 fill 40-L, so one digit more moves to the next version
    // or is refused. A requested version that is too small is refused rather than raised, a larger
    // one is kept, and 41, beyond the last version, acts like no request.
    const Case cases[] = {{41, 0, 1}, {42, 0, 2}, {42, 1, 0}, {42, 41, 2}, {42, 5, 5}, {7089, 0, 40}, {7090, 0, 0}};
    for (const Case& c : cases) {
        std::string error;
        const auto symbol = encodeQrCode(std::wstring(size_t(c.digits), L'3'), Level::L, 0, c.requested, &error);
        if (c.expected == 0) {
            EXPECT_FALSE(symbol) << c.digits;
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(symbol) << c.digits << ": " << error;
        EXPECT_EQ(symbol->version->getVersionNumber(), c.expected);
        EXPECT_EQ(symbol->matrix->width, 17 + 4 * c.expected);
    }
}

TEST(QrCodeWriter, RefusesWhatItCannotEncode) {
    // In order: empty text, a character outside Latin-1 without a charset, a charset refused even
    // for plain ASCII, and 3000 bytes, more than version 40-H holds.
    const struct {
        std::wstring text;
        int charsetId;
    } cases[] = {{L"", 0}, {L"\x263a", 0}, {L"abc", kShiftJisCharset}, {std::wstring(3000, L'x'), 0}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(encodeQrCode(c.text, Level::H, c.charsetId, 0, &error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(QrCodeWriter, FormatAndVersionBitsAreTheStandardWords) {
    // Level M with mask 0 has five zero data bits and therefore zero check bits, which leaves just
    // the standard's XOR pattern.
    EXPECT_EQ(qrFormatBits(Level::M, 0), 0b101010000010010u);
    // The version number is in the bits above the twelve check bits: 0x07C94 >> 12 is 7, and
    // 0x28C69 >> 12 is 40.
    EXPECT_EQ(qrVersionBits(7), 0x07C94u);
    EXPECT_EQ(qrVersionBits(40), 0x28C69u);
    const auto symbol = encodeQrCode(L"1", Level::M);
    ASSERT_TRUE(symbol);
    EXPECT_FALSE(symbol->matrix->get(8, 13)); // the dark module
}

TEST(QrCodeWriter, ReedSolomonRefusesOverlongBlocksAndNonBytes) {
    // A GF(256) block holds at most 255 codewords, and 250 + 6 is 256.
    EXPECT_FALSE(reedSolomonEncodeGF256(std::vector<int>(250, 1), 6));
    EXPECT_FALSE(reedSolomonEncodeGF256({1, 256}, 4));
    // The standard's example: version 1-M data of "01234567" and its ten error codewords.
    const auto ec = reedSolomonEncodeGF256({16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}, 10);
    ASSERT_TRUE(ec);
    EXPECT_EQ(*ec, (std::vector<uint8_t>{165, 36, 212, 193, 237, 54, 199, 135, 44, 85}));
}

TEST(QrCodeWriter, MaskPenaltiesScoreRunsBlocksAndBalance) {
    KbBitMatrix matrix(6, 2); // all clear: all dark
    // Each of the two rows is one run of six and scores its length minus 2. The columns are too
    // short to score.
    EXPECT_EQ(maskPenaltyRuns(matrix), 2 * (6 - 2));
    // Blocks of 2 by 2 may overlap, so six columns give five of them at 3 points each.
    EXPECT_EQ(maskPenaltyBlocks(matrix), 5 * 3);
    // All dark is 50 percentage points away from an even balance, at 10 points for each 5.
    EXPECT_EQ(maskPenaltyBalance(matrix), 100);
    // One light module per column in alternating rows makes a checkerboard, with no runs, no
    // uniform blocks and exactly half the modules dark.
    for (int x = 0; x < 6; ++x)
        matrix.set(x, x % 2);
    EXPECT_EQ(maskPenaltyRuns(matrix), 0);
    EXPECT_EQ(maskPenaltyBlocks(matrix), 0);
    EXPECT_EQ(maskPenaltyBalance(matrix), 0);
    EXPECT_EQ(maskPenaltyFinderLike(matrix), 0);
}

// zint's --secure counts the levels 1 to 4 from L.
TEST(QrCodeWriter, MatrixEqualsAnIndependentEncoderForEveryMask) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string text;
        int version;
        const Level* level;
        int zintLevel;
    };
    // The versions fall in all three groups of count field widths (1 to 9, 10 to 26, 27 to 40),
    // and those from 7 up also carry version information.
    const Case cases[] = {
        {"12345", 1, &Level::M, 2},
        {"HELLO WORLD $%*+-./:", 2, &Level::H, 4},
        {"lower case bytes", 7, &Level::Q, 3},
        {std::string(300, '7'), 10, &Level::L, 1},
        {std::string(900, 'K'), 27, &Level::M, 2},
        {std::string(1200, 'b'), 40, &Level::H, 4},
    };
    for (const Case& c : cases) {
        const auto codewords = encodeQrCodewords(wide(c.text), *c.level, 0, c.version);
        ASSERT_TRUE(codewords) << c.version;
        for (int mask = 0; mask < 8; ++mask) {
            KbBitMatrix matrix;
            ASSERT_TRUE(buildQrMatrix(codewords->bits, *c.level, *codewords->version, mask, matrix));
            // The single quotes keep the shell from interpreting the $ and * in the alphanumeric
            // text.
            const auto expected = twodtest::zintMatrix("-b 58 --vers=" + std::to_string(c.version) + " --secure=" +
                                                       std::to_string(c.zintLevel) + " --mask=" + std::to_string(mask) +
                                                       " -d '" + c.text + "'");
            // Must hold before the loops below, which index zint's matrix by the writer's
            // dimensions.
            ASSERT_EQ(expected->getWidth(), matrix.width) << c.version;
            int differences = 0;
            for (int y = 0; y < matrix.height; ++y)
                for (int x = 0; x < matrix.width; ++x)
                    differences += expected->get(x, y) == matrix.get(x, y); // zint sets dark, the writer light
            EXPECT_EQ(differences, 0) << "version " << c.version << " mask " << mask;
        }
    }
}

TEST(QrCodeWriter, WrittenSymbolsReadBackToTheText) {
    struct Case {
        std::string text;
        const Level* level;
    };
    const Case cases[] = {
        {"0123456789012345", &Level::L},
        {"HTTP://EXAMPLE.COM/A-B", &Level::M},
        {"Mixed case, punctuation & Latin-1: \xe9\xe8\xfc", &Level::Q},
        {std::string(400, 'z'), &Level::H},
    };
    const bool zbar = writertest::toolAvailable("zbarimg");
    int index = 0;
    for (const Case& c : cases) {
        const auto symbol = encodeQrCode(wide(c.text), *c.level);
        ASSERT_TRUE(symbol) << index;
        EXPECT_EQ(decodedText(*symbol->matrix), c.text) << index; // Latin-1 bytes as written
        if (zbar) {
            const std::string path = writertest::savePgm(*symbol->matrix, "qr" + std::to_string(index));
            // --raw leaves out the symbology prefix and -Sbinary keeps the bytes unconverted, so
            // the Latin-1 case can be compared byte for byte.
            std::string read = writertest::commandOutput("zbarimg -q --raw -Sbinary " + path);
            if (!read.empty() && read.back() == '\n')
                read.pop_back();
            EXPECT_EQ(read, c.text) << index;
            std::remove(path.c_str());
        }
        ++index;
    }
}

} // namespace
} // namespace zxing::qrcode
