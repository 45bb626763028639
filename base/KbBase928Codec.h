#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Converts between codewords of base 928 and bit strings: each group of up to seven
// codewords is one number carried in 10 x (group size) - 1 bits. Bit k of a bit string is
// bit 0x8000 >> (k % 16) of word k / 16.
class KbBase928Codec {
public:
    static constexpr int32_t maxBitPosition = 1600;

    KbBase928Codec();

    // Converts the first count codewords; bits is replaced by exactly the words that hold
    // the result. Returns the number of bits.
    int32_t codewordsToBits(const std::vector<int32_t>& codewords, int32_t count,
                            std::vector<uint16_t>& bits) const;
    // Converts the first bitCount bits; codewords is replaced. Returns the number of codewords.
    int32_t bitsToCodewords(const std::vector<uint16_t>& bits, int32_t bitCount,
                            std::vector<int32_t>& codewords) const;

    // False for a position outside the words.
    static bool readBit(const std::vector<uint16_t>& bits, int32_t position);
    // Writes the low width bits of value, most significant first. Nothing is written for a
    // width outside 1..16 or a position outside 0..maxBitPosition; bits past the last word
    // are dropped.
    static void writeBits(std::vector<uint16_t>& bits, int32_t position, int32_t width,
                          uint16_t value);

private:
    static constexpr int groupCodewords = 7;
    static constexpr int groupBits = 69;
    using Digits = std::array<int16_t, groupCodewords>;  // most significant first

    std::array<Digits, groupBits> powersOfTwo_;
};
