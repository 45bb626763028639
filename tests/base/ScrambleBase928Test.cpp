/*
 * Compares the scrambler and the base 928 codec with separate calculations of the same results.
 * The scramble tests xor known bytes with a keystream worked out by hand, then check inversion and
 * dependence on position. The codec tests rebuild the groups of up to seven codewords, or up to 69
 * bits, in 128-bit integers and compare bit by bit or digit by digit. Random input comes from
 * fixed seeds, so a failing run can be repeated.
 */
#include "base/KbBase928Codec.h"
#include "base/KbScramble.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint16_t>;
using Codewords = std::vector<int32_t>;

Bytes scrambled(Bytes bytes, int32_t seed) {
    kbScrambleBuffer(bytes.data(), bytes.size(), seed);
    return bytes;
}

// The generator written out: x(n+1) = 18000 * low16(x(n)) + high(x(n)), x(0) = seed + 11.
TEST(Scramble, KeystreamOfTheMultiplyWithCarryGenerator) {
    // x1 = 11 * 18000 = 0x30570, x2 = 0x570 * 18000 + 3 = 0x17E5303.
    EXPECT_EQ(scrambled(Bytes(8, 0), 0), (Bytes{0x70, 0x05, 0x03, 0x00, 0x03, 0x53, 0x7E, 0x01}));
    // Against 0xFF bytes the result is the complement of the keystream: 0x70 gives 0x8F. Six bytes
    // end in the middle of the second state, which then supplies just its two low bytes, 0x03 and
    // 0x53.
    EXPECT_EQ(scrambled(Bytes(6, 0xFF), 0), (Bytes{0x8F, 0xFA, 0xFC, 0xFF, 0xFC, 0xAC}));
    // seed + 11 wraps in 32 bits: INT32_MAX - 10 gives the most negative state.
    int64_t state = INT32_MIN;
    // The low half of INT32_MIN is 0 and its shifted high half is -32768, so the state becomes
    // -32768, whose lowest byte is 0.
    state = (state & 0xFFFF) * 18000 + (state >> 16);
    EXPECT_EQ(scrambled(Bytes(1, 0), INT32_MAX - 10), Bytes(1, static_cast<uint8_t>(state)));
}

TEST(Scramble, IsItsOwnInverseAndDependsOnlyOnPosition) {
    std::mt19937 generator(5);
    Bytes original(1001);
    for (uint8_t& byte : original)
        byte = static_cast<uint8_t>(generator());
    for (const int32_t seed : {1, -12345, 65535, INT32_MIN}) {
        Bytes bytes = scrambled(original, seed);
        EXPECT_NE(bytes, original);
        kbUnscrambleBuffer(bytes.data(), bytes.size(), seed);
        EXPECT_EQ(bytes, original);
        const Bytes prefix = scrambled(Bytes(original.begin(), original.begin() + 7), seed);
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), scrambled(original, seed).begin()));
    }
    EXPECT_EQ(scrambled(original, -11), original);  // state 0 stays 0
    Bytes untouched{1, 2};
    kbScrambleBuffer(untouched.data(), 0, 3);
    EXPECT_EQ(untouched, (Bytes{1, 2}));
}

using Big = unsigned __int128;

// Fills the digits from the last to the first, so the most significant one is in front. Small
// values get leading zeros, and digits beyond count are dropped.
Codewords digitsOf(Big value, int count) {
    Codewords digits(count);
    for (int i = count - 1; i >= 0; --i, value /= 928)
        digits[i] = static_cast<int32_t>(value % 928);
    return digits;
}

// The bits of each group's value, computed with 128-bit arithmetic.
std::vector<bool> expectedBits(const Codewords& codewords) {
    std::vector<bool> bits;
    for (size_t first = 0; first < codewords.size(); first += 7) {
        const size_t size = std::min<size_t>(7, codewords.size() - first);
        Big value = 0;
        for (size_t i = first; i < first + size; ++i)
            value = value * 928 + static_cast<Big>(codewords[i]);
        // A group of n codewords yields 10n - 1 bits, highest first: 9 for one, 69 for seven. The
        // value can need one bit more, as 927 does with ten, and that top bit is cut off.
        for (int bit = static_cast<int>(10 * size - 2); bit >= 0; --bit)
            bits.push_back(((value >> bit) & 1) != 0);
    }
    return bits;
}

TEST(Base928Codec, CodewordsToBitsMatchesBigIntegerArithmetic) {
    const KbBase928Codec codec;
    std::mt19937 generator(11);
    std::uniform_int_distribution<int32_t> codeword(0, 927);
    for (const int count : {1, 2, 6, 7, 8, 13, 14, 15, 40}) {
        Codewords codewords(count);
        for (int32_t& c : codewords)
            c = codeword(generator);
        // Makes a last group of one codeword lose its top bit: of 927, the nine bits kept hold 927
        // - 512 = 415.
        codewords.back() = 927;
        Words bits{0xDEAD};
        const int32_t bitCount = codec.codewordsToBits(codewords, count, bits);
        const std::vector<bool> expected = expectedBits(codewords);
        ASSERT_EQ(bitCount, static_cast<int32_t>(expected.size())) << count;
        ASSERT_EQ(bits.size(), (expected.size() + 15) / 16);
        // Reading to the end of the last word also checks that the unused bits there are 0.
        for (size_t k = 0; k < bits.size() * 16; ++k)
            EXPECT_EQ(KbBase928Codec::readBit(bits, static_cast<int32_t>(k)),
                      k < expected.size() && expected[k])
                << count << " codewords, bit " << k;
    }
}

TEST(Base928Codec, SingleCodewordsAndSizes) {
    const KbBase928Codec codec;
    Words bits;
    EXPECT_EQ(codec.codewordsToBits({511}, 1, bits), 9);
    EXPECT_EQ(bits, Words{0xFF80});
    EXPECT_EQ(codec.codewordsToBits({512}, 1, bits), 9);
    EXPECT_EQ(bits, Words{0x0000});
    // Seven codewords and one more give 69 + 9 = 78 bits, which take five 16-bit words.
    EXPECT_EQ(codec.codewordsToBits(Codewords(8, 1), 8, bits), 78);
    EXPECT_EQ(bits.size(), 5u);
    EXPECT_EQ(codec.codewordsToBits({1, 2, 3}, 0, bits), 0);
    EXPECT_TRUE(bits.empty());
}

TEST(Base928Codec, BitsToCodewordsMatchesBigIntegerArithmetic) {
    const KbBase928Codec codec;
    std::mt19937_64 generator(3);
    for (const int bitCount : {9, 10, 19, 20, 68, 69, 70, 78, 138, 150}) {
        // Random bits, grouped as the codec groups them.
        std::vector<bool> bits(bitCount);
        for (size_t k = 0; k < bits.size(); ++k)
            bits[k] = (generator() & 1) != 0;
        Words words((bitCount + 15) / 16, 0);
        Codewords expected;
        for (int start = 0; start < bitCount; start += 69) {
            const int length = std::min(69, bitCount - start);
            Big value = 0;
            for (int k = start; k < start + length; ++k) {
                value = value * 2 + (bits[k] ? 1 : 0);
                KbBase928Codec::writeBits(words, k, 1, bits[k] ? 1 : 0);
            }
            // A full group of 69 bits gets 69 / 10 + 1 = 7 digits; the 12 bits left over from 150
            // get 2.
            const Codewords digits = digitsOf(value, length / 10 + 1);
            expected.insert(expected.end(), digits.begin(), digits.end());
        }
        Codewords codewords{99};
        EXPECT_EQ(codec.bitsToCodewords(words, bitCount, codewords),
                  static_cast<int32_t>(expected.size()));
        EXPECT_EQ(codewords, expected) << bitCount << " bits";
    }
}

TEST(Base928Codec, RoundTripWhenEachGroupFitsItsBits) {
    const KbBase928Codec codec;
    std::mt19937_64 generator(8);
    for (const int count : {1, 5, 7, 9, 21, 30}) {
        Codewords codewords;
        for (int first = 0; first < count; first += 7) {
            const int size = std::min(7, count - first);
            // Staying below 2^(10 * size - 1) means that no top bit is cut off, which is the
            // condition for getting the same codewords back. For one codeword the limit is 512.
            const Big limit = Big(1) << (10 * size - 1);
            const Big value = ((Big(generator()) << 64) | generator()) % limit;
            const Codewords digits = digitsOf(value, size);
            codewords.insert(codewords.end(), digits.begin(), digits.end());
        }
        Words bits;
        const int32_t bitCount = codec.codewordsToBits(codewords, count, bits);
        Codewords back;
        codec.bitsToCodewords(bits, bitCount, back);
        EXPECT_EQ(back, codewords) << count;
    }
}

TEST(Base928Codec, WriteBitsLimits) {
    Words bits(102, 0);
    // A zero width, a width above 16, a start at 1601 and a negative start must all leave the
    // buffer as it was, although bit 1601 lies inside its 1632 bits.
    for (const auto& [position, width] : {std::pair{0, 0}, {0, 17}, {1601, 1}, {-1, 1}})
        KbBase928Codec::writeBits(bits, position, width, 0xFFFF);
    EXPECT_EQ(bits, Words(102, 0));
    KbBase928Codec::writeBits(bits, 1600, 3, 0b101);
    EXPECT_TRUE(KbBase928Codec::readBit(bits, 1600));
    EXPECT_FALSE(KbBase928Codec::readBit(bits, 1601));
    EXPECT_TRUE(KbBase928Codec::readBit(bits, 1602));
    Words small(1, 0);
    KbBase928Codec::writeBits(small, 10, 16, 0xFFFF);  // runs off the end: clipped
    EXPECT_EQ(small, Words{0x003F});
    EXPECT_FALSE(KbBase928Codec::readBit(small, 16));
}

}  // namespace
