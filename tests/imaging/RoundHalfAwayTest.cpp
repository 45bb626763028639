/*
 * Checks rounding to the nearest integer, with halves going away from zero, one value at a time
 * and, where SSE2 is available, four at once.
 */
#include "imaging/KbRoundHalfAway.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(RoundHalfAway, HalvesGoAwayFromZeroInEveryLane) {
    struct Case { float value; int rounded; };
    // Adding 0.5 and truncating would fail here: in float, 0.49999997 + 0.5 rounds to 1, and
    // 8388609 + 0.5 rounds to 8388610.
    const Case cases[] = {{0.5f, 1},        {-0.5f, -1},      {1.5f, 2},         {-2.5f, -3},
                          {0.49999997f, 0}, {-0.49999997f, 0}, {2.4999998f, 2},  {-0.0f, 0},
                          {8388609.0f, 8388609}, {-1.0e9f, -1000000000}, {7.75f, 8}, {-7.25f, -7}};
    for (const Case& c : cases)
        EXPECT_EQ(kbRoundHalfAway(c.value), c.rounded) << c.value;
#if defined(__SSE2__)
    // Each case in each lane, beside the others, so that no lane borrows from another.
    for (size_t i = 0; i < std::size(cases); ++i) {
        alignas(16) int32_t lanes[4];
        const auto at = [&](size_t k) { return cases[(i + k) % std::size(cases)]; };
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes),
                        kbRoundHalfAway4(_mm_setr_ps(at(0).value, at(1).value, at(2).value, at(3).value)));
        for (size_t k = 0; k < 4; ++k)
            EXPECT_EQ(lanes[k], at(k).rounded) << at(k).value << " in lane " << k;
    }
#endif
}
