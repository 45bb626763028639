#pragma once

// roundf converted to int (halves away from zero) without the library call,
// which dominates the per-pixel loops of the feature extractors. Exact for
// every float of magnitude below 2^31: the remainder v - trunc(v) is exact.
inline int kbRoundHalfAway(float value) {
    const int truncated = static_cast<int>(value);
    const float rest = value - static_cast<float>(truncated);
    // Comparisons as numbers rather than branches: fractions are as good as random.
    return truncated + static_cast<int>(rest >= 0.5f) - static_cast<int>(rest <= -0.5f);
}

#if defined(__SSE2__)
#include <emmintrin.h>

// kbRoundHalfAway in each of four lanes, with the same arithmetic.
inline __m128i kbRoundHalfAway4(__m128 value) {
    const __m128i truncated = _mm_cvttps_epi32(value);
    const __m128 rest = _mm_sub_ps(value, _mm_cvtepi32_ps(truncated));
    // The comparisons give -1 where they hold.
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(rest, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(truncated, up), down);
}
#endif
