/*
 * Converts between base-928 codewords and bits packed into 16-bit words, highest bit first. Both
 * directions work group by group, each group being one large number with its most significant part
 * first, and a shorter last group gets a matching shorter width. Decoding to bits uses 128-bit
 * arithmetic; the way back adds up rows of the table of powers of two that the constructor fills.
 */
#include "base/KbBase928Codec.h"

#include <algorithm>

namespace {

constexpr int base = 928;

// Holds for up to 7 codewords: 928^7 is just over 2^69, so any 69 bits fit, but 928^8 is below
// 2^79.
int32_t bitsForCodewords(int32_t codewords) { return 10 * codewords - 1; }
// The inverse of the above: 9 bits need 1 codeword, 10 to 19 need 2, and 69 need 7.
int32_t codewordsForBits(int32_t bits) { return bits / 10 + 1; }

}  // namespace

KbBase928Codec::KbBase928Codec() {
    // Row r is 2^r in base-928 digits, most significant first, each row doubling the one before.
    // Row 10 ends in 1, 96, since 1024 = 928 + 96.
    powersOfTwo_[0] = {0, 0, 0, 0, 0, 0, 1};
    for (size_t row = 1; row < powersOfTwo_.size(); ++row) {
        int carry = 0;
        for (int digit = groupCodewords - 1; digit >= 0; --digit) {
            const int doubled = 2 * powersOfTwo_[row - 1][digit] + carry;
            powersOfTwo_[row][digit] = static_cast<int16_t>(doubled % base);
            carry = doubled / base;
        }
    }
}

int32_t KbBase928Codec::codewordsToBits(const std::vector<int32_t>& codewords, int32_t count,
                                        std::vector<uint16_t>& bits) const {
    count = std::clamp<int32_t>(count, 0, static_cast<int32_t>(codewords.size()));
    const int32_t fullGroups = count / groupCodewords;
    const int32_t rest = count % groupCodewords;
    const int32_t total = fullGroups * groupBits + (rest > 0 ? bitsForCodewords(rest) : 0);
    // Rounded up to whole words; the unused bits at the end stay 0.
    bits.assign((total + 15) / 16, 0);

    for (int32_t first = 0, position = 0; first < count; first += groupCodewords) {
        const int32_t size = std::min(groupCodewords, count - first);
        // 928^7 < 2^70, so a group fits 128 bits with room to spare.
        unsigned __int128 value = 0;
        for (int32_t i = first; i < first + size; ++i)
            value = value * base + static_cast<uint32_t>(codewords[i]);
        const int32_t width = bitsForCodewords(size);
        // Takes the value from its low end and fills the group from back to front, so the narrow
        // chunk comes first in the output: 69 bits are written as four chunks of 16, then 5 at the
        // group's start.
        for (int32_t remaining = width; remaining > 0;) {
            const int32_t chunk = std::min(16, remaining);
            remaining -= chunk;
            writeBits(bits, position + remaining, chunk,
                      static_cast<uint16_t>(value & ((1u << chunk) - 1)));
            value >>= chunk;
        }
        position += width;
    }
    return total;
}

int32_t KbBase928Codec::bitsToCodewords(const std::vector<uint16_t>& bits, int32_t bitCount,
                                        std::vector<int32_t>& codewords) const {
    codewords.clear();
    for (int32_t groupStart = 0; groupStart < bitCount; groupStart += groupBits) {
        const int32_t length = std::min(groupBits, bitCount - groupStart);
        const int32_t size = codewordsForBits(length);
        std::array<int32_t, groupCodewords> digits{};
        // The weight counts from the group's last bit. Digits are summed without carrying, which
        // an int32_t easily holds: at most 69 rows of digits below 928.
        for (int32_t weight = 0; weight < length; ++weight) {
            if (!readBit(bits, groupStart + length - 1 - weight))
                continue;
            for (int32_t d = 0; d < size; ++d)
                digits[d] += powersOfTwo_[weight][groupCodewords - size + d];
        }
        // Carries from the lowest digit up. Ten set bits sum to 1023 in the low digit, which
        // becomes 1, 95. The top digit needs no reduction, as the group's width keeps the value
        // below 928^size.
        for (int32_t d = size - 1; d > 0; --d) {
            digits[d - 1] += digits[d] / base;
            digits[d] %= base;
        }
        // Leading zeros are kept, because the number of codewords follows from the bit length and
        // not from the value.
        codewords.insert(codewords.end(), digits.begin(), digits.begin() + size);
    }
    return static_cast<int32_t>(codewords.size());
}

bool KbBase928Codec::readBit(const std::vector<uint16_t>& bits, int32_t position) {
    // Bits past the end of the vector read as 0, so a larger bitCount pads the last bits with
    // zeros.
    if (position < 0 || static_cast<size_t>(position / 16) >= bits.size())
        return false;
    return (bits[position / 16] & (0x8000 >> (position % 16))) != 0;
}

void KbBase928Codec::writeBits(std::vector<uint16_t>& bits, int32_t position, int32_t width,
                               uint16_t value) {
    if (width < 1 || width > 16 || position < 0 || position > maxBitPosition)
        return;
    for (int32_t i = 0; i < width; ++i) {
        const int32_t target = position + i;
        if (static_cast<size_t>(target / 16) >= bits.size())
            return;
        // Position 0 is the top bit of the first word; position 17 is 0x4000 in the second. Zeros
        // are written too, so old bits are replaced.
        const uint16_t mask = static_cast<uint16_t>(0x8000 >> (target % 16));
        if ((value >> (width - 1 - i)) & 1)
            bits[target / 16] |= mask;
        else
            bits[target / 16] &= static_cast<uint16_t>(~mask);
    }
}
