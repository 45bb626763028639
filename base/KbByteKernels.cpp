/*
 * Computes a dot product, or a sum together with a sum of squares, over unsigned bytes. With SSE2
 * both functions take the same path: 16-byte blocks, at most one 8-byte block, a fold of the four
 * lanes into one number, then a scalar loop for the rest. Without SSE2 the scalar loop does all
 * the work from index 0.
 */
#include "base/KbByteKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)

// Adds the upper two lanes onto the lower two, then the neighbour onto lane 0: (a, b, c, d) has a
// + c and b + d after the first step, and lane 0 holds the full sum after the second.
uint32_t foldLanes(__m128i lanes) {
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(lanes));
}

// Adjacent pairs of 16-bit products of the bytes, added into the four 32-bit lanes. Bytes are
// widened without sign, so 255 * 255 stays a positive product.
__m128i addProducts16(__m128i lanes, __m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    lanes = _mm_add_epi32(lanes, _mm_madd_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
    return _mm_add_epi32(lanes, _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero)));
}

__m128i addProducts8(__m128i lanes, __m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi32(lanes, _mm_madd_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)));
}

__m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
// Reads exactly 8 bytes, so the half block stays within the array.
__m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

#endif

}  // namespace

void kbByteDotProduct(const uint8_t* a, uint64_t n, const uint8_t* b, uint32_t* result) {
    *result = 0;
    uint64_t j = 0;
    uint32_t total = 0;
#if defined(__SSE2__)
    __m128i lanes = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16)
        lanes = addProducts16(lanes, load16(a + j), load16(b + j));
    // At most 15 bytes are left, so one half block is enough: 29 bytes go as 16 + 8 + 5.
    if (j + 8 <= n) {
        lanes = addProducts8(lanes, load8(a + j), load8(b + j));
        j += 8;
    }
    total = foldLanes(lanes);
#endif
    for (; j < n; ++j)
        total += uint32_t{a[j]} * b[j];
    *result = total;
}

void kbByteSumAndSumOfSquares(const uint8_t* d, uint32_t n, uint32_t* sum, uint32_t* sumOfSquares) {
    *sum = 0;
    *sumOfSquares = 0;
    uint32_t j = 0;
    uint32_t plain = 0;
    uint32_t squares = 0;
#if defined(__SSE2__)
    // Multiplying by one makes the multiply-add a plain sum of adjacent bytes, so both totals
    // share the same helpers.
    const __m128i ones = _mm_set1_epi8(1);
    __m128i plainLanes = _mm_setzero_si128();
    __m128i squareLanes = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16) {
        const __m128i block = load16(d + j);
        plainLanes = addProducts16(plainLanes, block, ones);
        squareLanes = addProducts16(squareLanes, block, block);
    }
    if (j + 8 <= n) {
        const __m128i block = load8(d + j);
        plainLanes = addProducts8(plainLanes, block, ones);
        squareLanes = addProducts8(squareLanes, block, block);
        j += 8;
    }
    plain = foldLanes(plainLanes);
    squares = foldLanes(squareLanes);
#endif
    for (; j < n; ++j) {
        plain += d[j];
        squares += uint32_t{d[j]} * d[j];
    }
    *sum = plain;
    *sumOfSquares = squares;
}
