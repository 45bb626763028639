#pragma once

#include "readers/twod/Counted.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace zxing {

// A growable row of bits; bit i is bit (i & 31) of word i >> 5.
class BitArray : public Counted {
public:
    BitArray() = default;
    // size clear bits.
    explicit BitArray(int size);
    // Eight bits per byte, the first bit the most significant bit of the first byte.
    explicit BitArray(const std::string& bytes);

    int getSize() const { return size_; }
    bool get(int i) const { return (words_[size_t(i >> 5)] >> (i & 31)) & 1u; }
    void set(int i) { words_[size_t(i >> 5)] |= 1u << (i & 31); }
    void flip(int i) { words_[size_t(i >> 5)] ^= 1u << (i & 31); }
    void clear();

    // Both false for start < 0, end < start or end > size.
    bool setRange(int start, int end);
    bool isRange(int start, int end, bool value) const;

    void appendBit(bool bit);
    // The low n bits of value, most significant first; n above 32 counts as 32.
    bool appendBits(uint32_t value, int n);
    void appendBitArray(const BitArray& other);
    // False, and nothing changed, when the sizes differ.
    bool xorWith(const BitArray& other);
    // count bytes of eight bits each from bitOffset on; throws std::out_of_range
    // past the words.
    void toBytes(int bitOffset, uint8_t* buffer, int count) const;
    void reverse();
    // length -1 means up to the end; a range outside the array gives an empty out.
    void getSubArray(int offset, int length, BitArray& out) const;

private:
    static size_t wordsFor(int bits) { return size_t((bits + 31) >> 5); }

    int size_ = 0;
    std::vector<uint32_t> words_;
};

// " " before every group of eight bits, then X for a set bit and . for a clear one.
std::ostream& operator<<(std::ostream& out, const BitArray& bits);

} // namespace zxing
