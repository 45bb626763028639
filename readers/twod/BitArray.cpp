/*
 * Keeps a row of bits packed in 32-bit words, with size_ counting the bits in use. Growth goes
 * through appendBit, which the other append methods and getSubArray build on, except where whole
 * words can be copied. Bits past size_ in the last word have to stay clear, because appendBit
 * writes only ones.
 */
#include "readers/twod/BitArray.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace zxing {

BitArray::BitArray(int size) : size_(std::max(size, 0)), words_(wordsFor(size_), 0u) {}

BitArray::BitArray(const std::string& bytes) : BitArray(int(bytes.size()) * 8) {
    // The byte's top bit comes first: 0x41 sets bits 1 and 7.
    for (int i = 0; i < size_; ++i)
        if ((uint8_t(bytes[size_t(i >> 3)]) >> (7 - (i & 7))) & 1u)
            set(i);
}

void BitArray::clear() {
    std::fill(words_.begin(), words_.end(), 0u);
}

bool BitArray::setRange(int start, int end) {
    if (start < 0 || end < start || end > size_)
        return false;
    for (int i = start; i < end; ++i)
        set(i);
    return true;
}

bool BitArray::isRange(int start, int end, bool value) const {
    if (start < 0 || end < start || end > size_)
        return false;
    // An empty range passes for either value.
    for (int i = start; i < end; ++i)
        if (get(i) != value)
            return false;
    return true;
}

void BitArray::appendBit(bool bit) {
    // The word must exist before set touches it: going from 32 to 33 bits adds the second word.
    words_.resize(wordsFor(size_ + 1), 0u);
    if (bit)
        set(size_);
    ++size_;
}

bool BitArray::appendBits(uint32_t value, int n) {
    if (n < 0)
        return false;
    // The cap keeps the shift below 32, the width of value. Appending 5 with n = 3 adds 1, 0, 1.
    n = std::min(n, 32);
    for (int i = n - 1; i >= 0; --i)
        appendBit((value >> i) & 1u);
    return true;
}

void BitArray::appendBitArray(const BitArray& other) {
    const int shift = size_ & 31;
    if (shift == 0) {
        // Whole words line up: the other's words follow ours as they are.
        words_.resize(wordsFor(size_));
        words_.insert(words_.end(), other.words_.begin(), other.words_.begin() + ptrdiff_t(wordsFor(other.size_)));
        size_ += other.size_;
        return;
    }
    for (int i = 0; i < other.size_; ++i)
        appendBit(other.get(i));
}

bool BitArray::xorWith(const BitArray& other) {
    if (other.size_ != size_)
        return false;
    for (size_t i = 0; i < words_.size() && i < other.words_.size(); ++i)
        words_[i] ^= other.words_[i];
    return true;
}

void BitArray::toBytes(int bitOffset, uint8_t* buffer, int count) const {
    for (int k = 0; k < count; ++k) {
        int byte = 0;
        for (int j = 0; j < 8; ++j) {
            const int bit = bitOffset + 8 * k + j;
            // The limit is the last word, not size_: with 12 bits in use, bits 12 to 31 can still
            // be read and bit 32 throws. Bytes finished before the throw stay in buffer.
            if (bit < 0 || size_t(bit >> 5) >= words_.size())
                throw std::out_of_range("bit past the end of the array");
            byte = (byte << 1) | int(get(bit));
        }
        buffer[k] = uint8_t(byte);
    }
}

void BitArray::reverse() {
    for (int low = 0, high = size_ - 1; low < high; ++low, --high) {
        // Equal bits need no exchange; unequal ones are exchanged by flipping both.
        if (get(low) == get(high))
            continue;
        flip(low);
        flip(high);
    }
}

void BitArray::getSubArray(int offset, int length, BitArray& out) const {
    if (length == -1)
        length = size_ - offset;
    // out is emptied before the range check, so a rejected range leaves no old bits in it.
    out = BitArray();
    if (offset < 0 || length < 0 || offset + length > size_)
        return;
    for (int i = offset; i < offset + length; ++i)
        out.appendBit(get(i));
}

std::ostream& operator<<(std::ostream& out, const BitArray& bits) {
    for (int i = 0; i < bits.getSize(); ++i) {
        if ((i & 7) == 0)
            out << ' ';
        out << (bits.get(i) ? 'X' : '.');
    }
    return out;
}

} // namespace zxing
