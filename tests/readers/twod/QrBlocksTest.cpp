/*
 * Checks QR block correction, data masks and error correction levels against symbols made by zint
 * and against small patterns written out by hand. For correction, the test has its own minimal
 * version 1 reader: it takes the format bits, has DataMask remove the mask, collects the codewords
 * in placement order and then damages a known number of them before calling the corrector. The
 * format must be read before unmasking, which changes the matrix in place. Tests of masks and
 * levels do not depend on zint; the mask test falls back to a blank matrix.
 */
#include "readers/twod/BitMatrix.h"
#include "readers/twod/QrBlockCorrector.h"
#include "readers/twod/QrDataMask.h"
#include "readers/twod/QrErrorCorrectionLevel.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using zxing::BitMatrix;
using zxing::Ref;
using zxing::qrcode::DataMask;
using zxing::qrcode::ErrorCorrectionLevel;

// Version 1 symbols: 26 codewords in one block whatever the level.
constexpr int version1Codewords = 26;

// The 15 format bits, first copy, unmasked with 0x5412.
int formatBits(const BitMatrix& bits) {
    int format = 0;
    auto take = [&](int x, int y) { format = (format << 1) | int(bits.get(x, y)); };
    // The first module read ends up as bit 14. The walk goes along row 8 and then up column 8,
    // leaving out index 6 both times because the timing patterns run there, which gives 6 + 3 + 6
    // = 15 bits.
    for (int x = 0; x <= 5; ++x)
        take(x, 8);
    take(7, 8);
    take(8, 8);
    take(8, 7);
    for (int y = 5; y >= 0; --y)
        take(8, y);
    return format ^ 0x5412;
}

bool isFunctionModule(int x, int y) {
    const bool topLeft = x <= 8 && y <= 8;
    const bool topRight = x >= 13 && y <= 8;
    const bool bottomLeft = x <= 8 && y >= 13;
    return topLeft || topRight || bottomLeft || x == 6 || y == 6;
}

// Codewords of an unmasked version 1 matrix in placement order: two-module columns
// from the right, upwards and downwards in turn, skipping the vertical timing column.
zxing::ArrayRef<char> readCodewords(const BitMatrix& bits) {
    zxing::ArrayRef<char> codewords(version1Codewords);
    int bitCount = 0;
    bool upwards = true;
    for (int right = 20; right > 0; right -= 2) {
        // Moving from 6 to 5 makes the remaining column pairs 5/4, 3/2 and 1/0. Without it, the
        // pairs left of the timing column would be misaligned.
        if (right == 6)
            --right;
        for (int step = 0; step < 21; ++step) {
            const int y = upwards ? 20 - step : step;
            for (int x = right; x > right - 2; --x) {
                if (isFunctionModule(x, y))
                    continue;
                // The highest bit of a codeword comes first: bit 9 belongs to codeword 1 and sets
                // 0x80 >> 1 = 0x40. Only black modules set a bit, so the array has to start at
                // zero.
                if (bitCount / 8 < version1Codewords && bits.get(x, y))
                    codewords[bitCount / 8] = char(codewords[bitCount / 8] | (0x80 >> (bitCount % 8)));
                // White modules are counted too, or the later bits would move forward.
                ++bitCount;
            }
        }
        upwards = !upwards;
    }
    return codewords;
}

TEST(QrBlockCorrectorTest, CorrectsBlocksOfRealSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    struct Case {
        int zintLevel; // --secure
        const char* name;
        int dataCodewords;
        int capacity; // errors the standard lets the block correct; L and M keep 3 and 2 check codewords for detection
    };
    std::mt19937 random(7);
    // Each capacity is half of the check codewords, rounded down, after those kept for detection:
    // L has 26 - 19 = 7 and (7 - 3) / 2 = 2, M has (10 - 2) / 2 = 4, Q has 13 / 2 = 6 and H has 17
    // / 2 = 8.
    for (const Case& c : {Case{1, "L", 19, 2}, Case{2, "M", 16, 4}, Case{3, "Q", 13, 6}, Case{4, "H", 9, 8}})
        for (int mask : {0, 3, 6}) {
            SCOPED_TRACE(std::string(c.name) + " mask " + std::to_string(mask));
            const Ref<BitMatrix> bits = twodtest::zintMatrix("-b 58 --vers=1 --secure=" + std::to_string(c.zintLevel) +
                                                             " --mask=" + std::to_string(mask) + " -d kv2d");
            ASSERT_EQ(bits->getWidth(), 21);
            const int format = formatBits(*bits);
            // The top two of the 15 bits hold the level and the next three the mask, hence the
            // shifts by 13 and 10.
            const ErrorCorrectionLevel* level = ErrorCorrectionLevel::forBits(format >> 13);
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->name(), c.name);
            EXPECT_EQ((format >> 10) & 7, mask);
            ASSERT_TRUE(DataMask::unmaskBitMatrix(true, unsigned(mask), *bits, 21));

            const zxing::ArrayRef<char> clean = readCodewords(*bits);
            // Byte mode (0100), then the count 4 and the high half of the first letter, k.
            EXPECT_EQ(uint8_t(clean[0]), 0x40);
            // The letter k is 0x6B, so the low half of the count, 4, and the high half of the
            // letter, 6, share this codeword.
            EXPECT_EQ(uint8_t(clean[1]), 0x46);
            zxing::ArrayRef<char> block(&clean[0], version1Codewords);
            EXPECT_TRUE(zxing::qrcode::correctErrors(block, c.dataCodewords, c.capacity));

            for (int errors = 1; errors <= c.capacity + 1; ++errors) {
                zxing::ArrayRef<char> damaged(&clean[0], version1Codewords);
                // Taking the first entries of a shuffled list gives distinct positions. Drawing
                // them one by one could hit a codeword twice, and the second XOR with 0xA5 would
                // undo the first.
                std::vector<int> positions(version1Codewords);
                std::iota(positions.begin(), positions.end(), 0);
                std::shuffle(positions.begin(), positions.end(), random);
                for (int i = 0; i < errors; ++i)
                    damaged[positions[size_t(i)]] = char(damaged[positions[size_t(i)]] ^ 0xA5);
                const std::vector<char> received = damaged->values();
                const bool corrected = zxing::qrcode::correctErrors(damaged, c.dataCodewords, c.capacity);
                const bool dataRestored =
                    std::equal(clean->values().begin(), clean->values().begin() + c.dataCodewords, damaged->values().begin());
                if (errors <= c.capacity) {
                    EXPECT_TRUE(corrected) << errors;
                    EXPECT_TRUE(dataRestored) << errors;
                    // Check codewords keep their received values.
                    EXPECT_TRUE(std::equal(received.begin() + c.dataCodewords, received.end(),
                                           damaged->values().begin() + c.dataCodewords));
                } else if (!corrected) {
                    EXPECT_EQ(damaged->values(), received) << "a failed correction changes nothing";
                } else {
                    // One error too many may land within reach of a different valid block. That
                    // block must differ in its data, since the check codewords are determined by
                    // the data.
                    EXPECT_FALSE(dataRestored) << "beyond capacity, reported corrected";
                }
            }
        }
}

TEST(QrDataMaskTest, MasksAreTheirOwnInverseAndMatchTheirPatterns) {
    const Ref<BitMatrix> original = twodtest::zintAvailable() ? twodtest::zintMatrix("-b 58 --vers=2 -d mask")
                                                              : Ref<BitMatrix>(new BitMatrix(25, 25));
    const int size = original->getWidth();
    for (bool qr : {true, false})
        for (unsigned mask = 0; mask < (qr ? 8u : 4u); ++mask) {
            // Every mask starts from a fresh copy, so a failure with one cannot spill over into
            // the next.
            const Ref<BitMatrix> bits = original->clone();
            ASSERT_TRUE(DataMask::unmaskBitMatrix(qr, mask, *bits, size_t(size)));
            EXPECT_NE(bits->toString(), original->toString());
            ASSERT_TRUE(DataMask::unmaskBitMatrix(qr, mask, *bits, size_t(size)));
            EXPECT_EQ(bits->toString(), original->toString()) << qr << " " << mask;
        }

    BitMatrix white(6, 6);
    EXPECT_FALSE(DataMask::unmaskBitMatrix(true, 8, white, 6));
    EXPECT_FALSE(DataMask::unmaskBitMatrix(false, 4, white, 6));
    // The refused calls must leave the matrix blank, which the next check also relies on: on a
    // white matrix, the result of unmasking is the mask pattern itself.
    EXPECT_EQ(white.toString(), BitMatrix(6, 6).toString());

    ASSERT_TRUE(DataMask::unmaskBitMatrix(true, 2, white, 6));
    EXPECT_EQ(white.toString(), "1 0 0 1 0 0 \n1 0 0 1 0 0 \n1 0 0 1 0 0 \n1 0 0 1 0 0 \n1 0 0 1 0 0 \n1 0 0 1 0 0 \n");
    BitMatrix micro(4, 4);
    ASSERT_TRUE(DataMask::unmaskBitMatrix(false, 0, micro, 4));
    EXPECT_EQ(micro.toString(), "1 1 1 1 \n0 0 0 0 \n1 1 1 1 \n0 0 0 0 \n");
    // Micro QR mask 11 is QR mask 111.
    BitMatrix micro3(5, 5);
    BitMatrix qr7(5, 5);
    DataMask::unmaskBitMatrix(false, 3, micro3, 5);
    DataMask::unmaskBitMatrix(true, 7, qr7, 5);
    EXPECT_EQ(micro3.toString(), qr7.toString());
}

TEST(QrErrorCorrectionLevelTest, FormatBitsAndMicroSymbolNumbers) {
    const char* byBits[] = {"M", "L", "H", "Q"};
    for (int bits = 0; bits < 4; ++bits) {
        ASSERT_NE(ErrorCorrectionLevel::forBits(bits), nullptr);
        EXPECT_EQ(ErrorCorrectionLevel::forBits(bits)->name(), byBits[bits]);
        EXPECT_EQ(ErrorCorrectionLevel::forBits(bits)->bits(), bits);
    }
    EXPECT_EQ(ErrorCorrectionLevel::forBits(-1), nullptr);
    EXPECT_EQ(ErrorCorrectionLevel::forBits(4), nullptr);
    // The ordinal follows strength (L, M, Q, H), unlike the format bits: H has ordinal 3 but bits
    // 2.
    EXPECT_EQ(ErrorCorrectionLevel::H.ordinal(), 3);

    const char* byNumber[] = {"L", "L", "M", "L", "M", "L", "M", "Q"};
    for (unsigned number = 0; number < 8; ++number)
        EXPECT_EQ(ErrorCorrectionLevel::forMicroSymbolNumber(number)->name(), byNumber[number]) << number;
    EXPECT_EQ(ErrorCorrectionLevel::forMicroSymbolNumber(8), nullptr);
}

} // namespace
