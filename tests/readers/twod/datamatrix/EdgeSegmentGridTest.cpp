/*
 * Compares look-ups in a grid of edge segments with a brute-force test of bounding boxes. The grid
 * is built from a list of segments and a function giving the reach of each; near() then takes a
 * query segment, its own reach and the lowest index wanted, and returns indices into that list.
 * Random segments from fixed seeds drive the first two tests, and hand-made ones cover infinite
 * ends and an empty grid.
 */
#include "readers/twod/datamatrix/EdgeSegmentGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using zxing::datamatrix::EdgeSegment;
using zxing::datamatrix::EdgeSegmentGrid;

namespace {

struct Box {
    float left, top, right, bottom;
};

Box grown(const EdgeSegment& s, float reach) {
    return {std::min(s.start.x, s.end.x) - reach, std::min(s.start.y, s.end.y) - reach,
            std::max(s.start.x, s.end.x) + reach, std::max(s.start.y, s.end.y) + reach};
}

// Boxes that merely touch count as overlapping, so the grid must return those pairs too.
bool overlap(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Starts lie between -50 and 700 and ends up to 80 further out on either axis, so the grid also
// has to cope with negative coordinates.
std::vector<EdgeSegment> randomSegments(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> position(-50, 700);
    std::uniform_real_distribution<float> length(-80, 80);
    std::vector<EdgeSegment> segments;
    for (int i = 0; i < count; ++i) {
        const KbVector2<float> start{position(random), position(random)};
        segments.push_back(EdgeSegment::between(start, {start.x + length(random), start.y + length(random)}));
    }
    return segments;
}

} // namespace

// The grid only narrows the search: every later segment whose grown box meets the
// query's grown box must come back, once and in ascending order.
TEST(EdgeSegmentGrid, FindsEverySegmentWithinReach) {
    const std::vector<EdgeSegment> segments = randomSegments(11, 400);
    // Reach differs per segment: a segment 80 long grows by 8, so under a query reach of 13 its
    // box is met across a gap of up to 21 pixels.
    auto reachOf = [](const EdgeSegment& s) { return 0.1f * s.length; };
    const EdgeSegmentGrid grid(segments, reachOf);
    for (const float queryReach : {0.0f, 13.0f, 90.0f})
        for (size_t i = 0; i < segments.size(); i += 7) {
            // Starting past the query leaves out the query itself and earlier segments. At i = 399
            // this is 400, one past the last index, which the look-up must accept.
            const size_t first = i + 1;
            const std::vector<size_t> found = grid.near(segments[i], queryReach, first);
            EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
            EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
            for (size_t j = first; j < segments.size(); ++j) {
                // Checked in one direction: a missing neighbour fails, while an extra index from a
                // shared cell is allowed.
                if (overlap(grown(segments[i], queryReach), grown(segments[j], reachOf(segments[j])))) {
                    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), j)) << i << " " << j;
                }
            }
            EXPECT_TRUE(found.empty() || found.front() >= first);
        }
}

// A filtered look-up is the unfiltered one without the segments the filter refuses,
// in the same order.
TEST(EdgeSegmentGrid, FilterDropsOnlyRefusedSegments) {
    const std::vector<EdgeSegment> segments = randomSegments(12, 300);
    const EdgeSegmentGrid grid(segments, [](const EdgeSegment&) { return 0.0f; });
    auto steep = [&](size_t j) { return std::fabs(segments[j].direction.y) > 0.5f; };
    for (size_t i = 0; i < segments.size(); i += 5) {
        std::vector<size_t> expected = grid.near(segments[i], 40, i + 1);
        // Erasing keeps the order of the remaining indices, so the comparison below covers order
        // as well as content.
        std::erase_if(expected, [&](size_t j) { return !steep(j); });
        EXPECT_EQ(grid.near(segments[i], 40, i + 1, steep), expected) << i;
    }
}

// Segments without finite ends, or none at all, leave the look-ups empty rather than
// making the grid unbounded.
TEST(EdgeSegmentGrid, SkipsSegmentsWithoutFiniteEnds) {
    const float inf = std::numeric_limits<float>::infinity();
    const EdgeSegment finite = EdgeSegment::between({10, 10}, {40, 10});
    // Runs just 2 pixels from the finite segment, within the query reach of 5, so its infinite end
    // is what keeps it out of the result.
    const EdgeSegment endless = EdgeSegment::between({10, 12}, {inf, 12});
    const EdgeSegmentGrid grid({finite, endless}, [](const EdgeSegment&) { return 1.0f; });
    // With first at 0 the query finds itself, index 0.
    EXPECT_EQ(grid.near(finite, 5, 0), std::vector<size_t>{0});
    EXPECT_TRUE(grid.near(endless, 5, 0).empty());
    const EdgeSegmentGrid empty({}, [](const EdgeSegment&) { return 1.0f; });
    EXPECT_TRUE(empty.near(finite, 5, 0).empty());
}
