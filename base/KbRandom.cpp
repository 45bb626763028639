/*
 * Draws 31-bit values from one Mersenne Twister per thread and fits them to the requested range;
 * kbSeedRandom affects only rand(), not these draws.
 */
#include "base/KbRandom.h"

#include <cstdlib>
#include <ctime>
#include <random>

namespace {

// 31 random bits.
uint32_t randomBits() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator()) & 0x7FFFFFFFu;
}

}  // namespace

void kbSeedRandom() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

float kbRandomFloat(float a, float b) {
    // This is 2^-31. The largest draw, 2^31 - 1, rounds up to 2^31 as a float, so the share can
    // reach 1.
    constexpr float scale = 1.0f / 2147483648.0f;
    return a + static_cast<float>(randomBits()) * scale * (b - a);
}

uint32_t kbRandomInt(uint32_t a, uint32_t b) {
    const uint32_t span = b - a + 1;
    // A span of 0 means the whole 32-bit range.
    return span == 0 ? a + randomBits() : a + randomBits() % span;
}

uint32_t kbRandomIndex(uint32_t n) { return n == 0 ? 0 : randomBits() % n; }
