/*
 * Two filters that edit a bit matrix in place are checked by painting a set of pixels, filtering,
 * and reading the clear bits back as a set, so a pixel wrongly lost and one wrongly kept both
 * fail.
 */
#include "readers/twod/dotcode/DotPixelFilters.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// All background but the given dot pixels (clear bits).
KbBitMatrix dotsAt(int width, int height, const Pixels& dots) {
    KbBitMatrix bits(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!dots.count({x, y}))
                bits.set(x, y);
    return bits;
}

Pixels dotPixels(const KbBitMatrix& bits) {
    Pixels dots;
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            if (!bits.get(x, y))
                dots.insert({x, y});
    return dots;
}

// Neighbours across a word's edge count as neighbours; lone pixels go at the matrix's edges too.
TEST(DotPixelFilters, DropsOnlyPixelsWithoutNeighbours) {
    const Pixels kept = {{31, 2}, {32, 2}, {40, 1}, {40, 2}, {63, 0}, {64, 0}, {10, 3}, {11, 3}, {11, 4}};
    Pixels all = kept;
    // (33, 0), (31, 4) and (64, 2) lie two rows from a kept pixel, which is too far to count as a
    // neighbour.
    for (const std::pair<int, int> lone : {std::pair{5, 2}, {0, 0}, {69, 4}, {33, 0}, {31, 4}, {64, 2}})
        all.insert(lone);
    KbBitMatrix bits = dotsAt(70, 5, all);
    kbDropLoneDotPixels(bits);
    EXPECT_EQ(dotPixels(bits), kept);
}

TEST(DotPixelFilters, KeepsDotPixelsWithinTheWindow) {
    KbBitMatrix bits = dotsAt(80, 6, {{30, 1}, {31, 2}, {33, 2}, {64, 3}, {65, 3}, {40, 0}, {40, 5}, {29, 2}});
    // The far edges are exclusive: 30 + 35 = 65 drops (65, 3) but keeps (64, 3), and 1 + 4 = 5
    // drops (40, 5).
    kbKeepDotPixelsWithin(bits, {30, 1, 35, 4});
    EXPECT_EQ(dotPixels(bits), (Pixels{{30, 1}, {31, 2}, {33, 2}, {64, 3}}));
}

} // namespace
