/*
 * Packs a strict comparison of each grey pixel with one level into 32-bit words, full words by
 * SSE2 where present and the rest by a scalar loop.
 */
#include "readers/twod/BcThresholdRow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void bcThresholdRow(const uint8_t* pixels, int width, int level, BcThresholdSide side, uint32_t* words) {
    const bool above = side == BcThresholdSide::above;
    int x = 0;
#if defined(__SSE2__)
    // Unsigned bytes compared as signed ones, both moved down by 128.
    const __m128i bias = _mm_set1_epi8(char(0x80));
    // Flipping the top bit keeps the order: level 200 becomes 72 and pixel 201 becomes 73.
    const __m128i threshold = _mm_set1_epi8(char(level ^ 0x80));
    for (; x + 32 <= width; x += 32) {
        const __m128i low = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)), bias);
        const __m128i high = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 16)), bias);
        const __m128i lowSide = above ? _mm_cmpgt_epi8(low, threshold) : _mm_cmplt_epi8(low, threshold);
        const __m128i highSide = above ? _mm_cmpgt_epi8(high, threshold) : _mm_cmplt_epi8(high, threshold);
        // Each mask holds 16 pixels, lowest first, so pixel x + 20 lands in bit 20.
        words[x >> 5] = uint32_t(_mm_movemask_epi8(lowSide)) | (uint32_t(_mm_movemask_epi8(highSide)) << 16);
    }
#endif
    // x is still a multiple of 32 here; at width 70 the vector loop leaves pixels 64 to 69 for
    // word 2, whose upper 26 bits stay zero.
    for (; x < width; x += 32) {
        uint32_t word = 0;
        for (int b = 0; b < 32 && x + b < width; ++b) {
            const int value = pixels[x + b];
            word |= uint32_t(above ? value > level : value < level) << b;
        }
        words[x >> 5] = word;
    }
}
