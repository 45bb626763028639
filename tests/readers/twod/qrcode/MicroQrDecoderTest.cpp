/*
 * Decodes Micro QR symbols made by zint or qrencode, whole, damaged, transposed or cropped, and
 * checks the text, level and metadata. Most tests go from microSymbol() to decode() and compare
 * through textOf(), which turns a failed decode into a fixed string. The damage tests flip chosen
 * modules to find where correction must stop. The last test needs no encoder: it compares the
 * format decoder with a brute-force search over all 15-bit words.
 */
#include "QrTestSymbols.h"

#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/MicroQrBitMatrixParser.h"
#include "readers/twod/qrcode/MicroQrDecoder.h"
#include "readers/twod/qrcode/MicroQrFormat.h"

#include <gtest/gtest.h>

#include <bit>

using zxing::BitMatrix;
using zxing::DecoderResult;
using zxing::Ref;
using zxing::qrcode::MicroQrBitMatrixParser;
using zxing::qrcode::MicroQrDecoder;
using zxing::qrcode::MicroQrFormat;
using zxing::qrcode::QRCodeDecoderMetaData;

namespace {

// The decoder gets a clone, so a test can go on using its own matrix whatever decoding does to the
// bits.
Ref<DecoderResult> decode(const Ref<BitMatrix>& bits) {
    MicroQrDecoder decoder;
    return decoder.decode(bits->clone());
}

// A null result and a result without text both give this marker, so a failure can be expected or
// reported as an ordinary string comparison.
std::string textOf(const Ref<DecoderResult>& result) {
    return result && result->getText() ? result->getText()->getText() : "<no result>";
}

// Levels 1, 2 and 3 stand for L, M and Q, as the cases below show. The mask runs from 0 to 3,
// since Micro QR has four masks.
Ref<BitMatrix> microSymbol(int version, int level, int mask, const std::string& data) {
    return qrtest::zintSymbol("-b MICROQR --vers=" + std::to_string(version) + " --secure=" + std::to_string(level) +
                                  " --mask=" + std::to_string(mask),
                              data);
}

class MicroQrDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qrtest::hasCommand("zint"))
            GTEST_SKIP() << "zint is not installed";
    }
};

} // namespace

TEST_F(MicroQrDecoderTest, EveryVersionLevelAndMaskDecodes) {
    struct Case {
        int version, level;
        std::string data, levelName;
    };
    // M1 carries digits only, M2 digits and upper case; M3 and M4 also bytes and Kanji.
    const Case cases[] = {
        {1, 1, "12345", "L"},       {2, 1, "AB12345", "L"},     {2, 2, "AB12", "M"},
        {3, 1, "Ab12345678", "L"},  {3, 2, "Ab1234", "M"},      {4, 1, "Micro qr 1234567", "L"},
        {4, 2, "Micro 12345678", "M"}, {4, 3, "MICRO 12", "Q"},
    };
    for (const Case& c : cases)
        for (int mask = 0; mask < 4; ++mask) {
            const Ref<BitMatrix> bits = microSymbol(c.version, c.level, mask, c.data);
            ASSERT_TRUE(bits) << c.data;
            // Widths run from 11 modules for M1 to 17 for M4.
            ASSERT_EQ(bits->getWidth(), 9 + 2 * c.version);
            const Ref<DecoderResult> result = decode(bits);
            ASSERT_TRUE(result) << "M" << c.version << " " << c.levelName << " mask " << mask;
            EXPECT_EQ(textOf(result), c.data);
            EXPECT_EQ(result->getECLevel(), c.levelName);
            // The extra metadata marks a mirrored read, so an upright symbol must come back
            // without it.
            EXPECT_EQ(result->getOther(), nullptr);
        }
    // The input has six bytes and the expected text four: the decoder returns Kanji in another
    // encoding than the one given to zint.
    const Ref<DecoderResult> kanji = decode(qrtest::zintSymbol("-b MICROQR --vers=4", "\xE6\x97\xA5\xE6\x9C\xAC"));
    EXPECT_EQ(textOf(kanji), "\x93\xFA\x96\x7B");
}

// The 4-bit codeword of M1 and M3 is in the high nibble when the check codewords are computed, so a
// clean symbol needs no correction and a damaged codeword fits the capacity of M3; M1 only detects it.
TEST_F(MicroQrDecoderTest, HalfCodewordSymbolsCorrectADamagedCodeword) {
    struct Case {
        int version, level;
        std::string data;
        bool corrects;
    };
    const Case cases[] = {{1, 1, "12345", false}, {3, 1, "12345678901", true}, {3, 2, "1234567", true}};
    for (const Case& c : cases) {
        const Ref<BitMatrix> bits = microSymbol(c.version, c.level, 1, c.data);
        const int d = bits->getWidth();
        // The bottom-right module pair starts the first data codeword.
        const Ref<BitMatrix> damaged = bits->clone();
        // Both flipped modules belong to one codeword. Reed-Solomon counts wrong codewords and not
        // wrong bits, so this is a single error.
        damaged->flip(d - 1, d - 1);
        damaged->flip(d - 2, d - 1);
        EXPECT_EQ(textOf(decode(damaged)), c.corrects ? c.data : "<no result>") << "M" << c.version;

        // The parser reads the undamaged symbol, so the nibble check below does not depend on
        // correction.
        auto parser = MicroQrBitMatrixParser::create(bits->clone());
        ASSERT_TRUE(parser);
        const auto codewords = parser->readCodewords();
        ASSERT_TRUE(codewords);
        // The half codeword is the last data codeword. M1 holds 20 data bits, two full codewords
        // and a half one at index 2; M3 holds 84 bits at level L and 68 at level M, which gives
        // indexes 10 and 8.
        const int halfIndex = c.version == 1 ? 2 : c.level == 1 ? 10 : 8;
        EXPECT_EQ((*codewords)[halfIndex] & 0x0F, 0) << "M" << c.version;
    }
}

// Each symbol corrects no more codeword errors than the standard allows it; the rest of its check
// codewords guard against misreads. M1 has two check codewords, enough to correct one error, yet
// correcting it would turn about one random read in fifty into a wrong text.
TEST_F(MicroQrDecoderTest, CorrectsUpToTheCapacityOfItsSymbolAndNoMore) {
    struct Case {
        int version, level;
        std::string data;
        int capacity;
    };
    const Case cases[] = {
        {1, 1, "12345", 0}, {2, 1, "AB12345", 1}, {2, 2, "AB12", 2}, {3, 1, "Ab12345678", 2}, {4, 1, "Micro qr 1234567", 3},
    };
    for (const Case& c : cases) {
        const Ref<BitMatrix> bits = microSymbol(c.version, c.level, 2, c.data);
        const int d = bits->getWidth();
        // Codeword k of the right-hand column pair holds the module (d - 1, d - 1 - 4k).
        const auto damage = [&](int codewords) {
            const Ref<BitMatrix> damaged = bits->clone();
            // A codeword fills four rows of a column pair, so steps of 4 hit a new codeword each
            // time. In M2, where d is 13, the first two flips are at (12, 12) and (12, 8).
            for (int k = 0; k < codewords; ++k)
                damaged->flip(d - 1, d - 1 - 4 * k);
            return damaged;
        };
        EXPECT_EQ(textOf(decode(damage(c.capacity))), c.data) << "M" << c.version << " level " << c.level;
        // One error above the capacity must give no result at all, since a wrong text would be
        // worse than a failed read.
        EXPECT_EQ(textOf(decode(damage(c.capacity + 1))), "<no result>") << "M" << c.version << " level " << c.level;
    }
}

TEST_F(MicroQrDecoderTest, TransposedSymbolIsReadMirrored) {
    const Ref<BitMatrix> bits = microSymbol(4, 1, 2, "MIRROR 42");
    // Swapping x and y mirrors the symbol about its main diagonal. The finder stays in the
    // top-left corner, so only the data and format show the change.
    Ref<BitMatrix> flipped(new BitMatrix(bits->getWidth(), bits->getHeight()));
    for (int y = 0; y < bits->getHeight(); ++y)
        for (int x = 0; x < bits->getWidth(); ++x)
            if (bits->get(x, y))
                flipped->set(y, x);
    const Ref<DecoderResult> result = decode(flipped);
    ASSERT_TRUE(result);
    EXPECT_EQ(textOf(result), "MIRROR 42");
    const auto* meta = dynamic_cast<const QRCodeDecoderMetaData*>(result->getOther().get());
    // The cast gives null both for missing metadata and for another type, so it is checked before
    // use.
    ASSERT_NE(meta, nullptr);
    EXPECT_TRUE(meta->isMirrored());
}

TEST_F(MicroQrDecoderTest, IndependentEncoderAndInvalidMatrices) {
    if (qrtest::hasCommand("qrencode"))
        for (const int version : {2, 3, 4}) {
            const Ref<BitMatrix> bits = qrtest::qrencodeSymbol("-M -l L -v " + std::to_string(version), "1234");
            EXPECT_EQ(textOf(decode(bits)), "1234") << version;
        }
    // A valid matrix is square with an odd width from 11 to 17. Here 12 is even, 9 and 19 are out
    // of range, and the other two are not square.
    for (const auto& [width, height] : {std::pair{12, 12}, {19, 19}, {13, 15}, {15, 13}, {9, 9}})
        EXPECT_FALSE(decode(Ref<BitMatrix>(new BitMatrix(width, height)))) << width << "x" << height;
    // An M4 format inside a 13 x 13 matrix does not fit its height.
    const Ref<BitMatrix> m4 = microSymbol(4, 1, 0, "1");
    // The format modules lie beside the top-left finder, so they survive the crop and still
    // announce an M4 symbol of 17 modules.
    Ref<BitMatrix> cropped(new BitMatrix(13, 13));
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x)
            if (m4->get(x, y))
                cropped->set(x, y);
    EXPECT_FALSE(decode(cropped));
}

TEST(MicroQrFormat, DecodesEveryWordLikeANearestNeighbourSearch) {
    // The mask is already applied here, unlike in a plain BCH word, so nearest() can compare its
    // input directly.
    const auto bch = [](unsigned data) {
        unsigned value = data << 10;
        for (int bit = 14; bit >= 10; --bit)
            if (value & (1u << bit))
                value ^= 0x537u << (bit - 10);
        return ((data << 10) | value) ^ 0x4445u;
    };
    const auto nearest = [&](unsigned word) -> std::optional<unsigned> {
        int best = 99;
        unsigned bestData = 0;
        for (unsigned data = 0; data < 32; ++data)
            if (const int distance = std::popcount(word ^ bch(data)); distance < best) {
                best = distance;
                bestData = data;
            }
        return best <= 3 ? std::optional(bestData) : std::nullopt;
    };
    constexpr int kVersionOfSymbol[8] = {1, 2, 2, 3, 3, 4, 4, 4};
    constexpr const char* kLevelOfSymbol = "LLMLMLMQ";
    for (unsigned word = 0; word < 0x8000; ++word) {
        std::optional<unsigned> expected = nearest(word);
        // A word with no masked match is tried again as unmasked; the order matters because the
        // masked reading takes precedence.
        if (!expected)
            expected = nearest(word ^ 0x4445u);
        const auto format = MicroQrFormat::decodeFormatInformation(word);
        ASSERT_EQ(bool(format), expected.has_value()) << std::hex << word;
        if (!format)
            continue;
        // The upper three of the five data bits give the symbol number and the lower two the mask.
        // Data 22 is 10110 in binary: symbol 5, which is M4 at level L, with mask 2.
        const int symbol = int(*expected >> 2);
        ASSERT_EQ(format->dataMask, int(*expected & 3));
        ASSERT_EQ(format->symbolNumber, symbol);
        ASSERT_EQ(format->versionNumber(), kVersionOfSymbol[symbol]);
        ASSERT_EQ(format->ecLevel->name()[0], kLevelOfSymbol[symbol]);
    }
}
