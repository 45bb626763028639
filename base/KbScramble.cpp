#include "base/KbScramble.h"

void kbScrambleBuffer(uint8_t* buffer, uint64_t length, int32_t seed) {
    // seed + 11 wraps around in 32 bits before it is widened.
    int64_t state = static_cast<int32_t>(static_cast<uint32_t>(seed) + 11u);
    for (uint64_t i = 0; i < length; i += 4) {
        // Low 16 bits are the value, the bits above them the carry.
        state = (state & 0xFFFF) * 18000 + (state >> 16);
        for (uint64_t k = 0; k < 4 && i + k < length; ++k)
            buffer[i + k] ^= static_cast<uint8_t>(state >> (8 * k));
    }
}

void kbUnscrambleBuffer(uint8_t* buffer, uint64_t length, int32_t seed) {
    kbScrambleBuffer(buffer, length, seed);
}
