#pragma once

#include <cstdint>

// XORs the buffer in place with the byte stream of a 16-bit multiply-with-carry generator
// started from seed. Applying it twice with the same seed restores the buffer.
void kbScrambleBuffer(uint8_t* buffer, uint64_t length, int32_t seed);
// The same operation, named for the reading side.
void kbUnscrambleBuffer(uint8_t* buffer, uint64_t length, int32_t seed);
