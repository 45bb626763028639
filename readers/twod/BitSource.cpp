/*
 * Reads bit fields that may straddle bytes, keeping its place as a byte index and a bit offset of
 * 0 to 7 within that byte.
 */
#include "readers/twod/BitSource.h"

#include <algorithm>

namespace zxing {

bool BitSource::readBits(int n, int& out) {
    if (n < 0 || n > 32 || n > available())
        return false;
    uint32_t result = 0;
    int left = n;
    if (bitOffset_ > 0) {
        const int take = std::min(left, 8 - bitOffset_);
        const int drop = 8 - bitOffset_ - take;
        // Selects take bits after those already used: offset 3 and n = 2 give drop 3 and mask
        // 0x18.
        const uint32_t mask = (0xFFu >> (8 - take)) << drop;
        result = (uint32_t(bytes_[byteOffset_]) & mask) >> drop;
        left -= take;
        bitOffset_ += take;
        if (bitOffset_ == 8) {
            bitOffset_ = 0;
            ++byteOffset_;
        }
    }
    for (; left >= 8; left -= 8)
        result = (result << 8) | uint32_t(bytes_[byteOffset_++]);
    if (left > 0) {
        const int drop = 8 - left;
        result = (result << left) | ((uint32_t(bytes_[byteOffset_]) & (0xFFu >> drop << drop)) >> drop);
        bitOffset_ = left;
    }
    // A 32-bit field with its top bit set comes out negative.
    out = int(result);
    return true;
}

void BitSource::rewind(int n) {
    byteOffset_ = std::max(byteOffset_ - n / 8, 0);
    bitOffset_ -= n % 8;
    if (bitOffset_ >= 0)
        return;
    // Borrows from the byte before: 3 bits back from byte 2, bit 1 is byte 1, bit 6.
    if (byteOffset_ > 0) {
        --byteOffset_;
        bitOffset_ += 8;
    } else {
        bitOffset_ = 0;
    }
}

} // namespace zxing
