/*
 * Checks the buckets' neighbour queries against a plain comparison of every pair of dots. Each
 * layout is put into buckets at three cell sides, zero among them, and every dot is asked for its
 * nearest distance and its neighbours within three radii. Nearest distances must match exactly,
 * while the neighbour lists may hold dots beyond the radius but must not miss one within it.
 */
#include "readers/twod/dotcode/DotBuckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// As the fit measures it, so that the nearest distances compare exactly.
float distance(KbVector2<float> a, KbVector2<float> b) {
    const KbVector2<float> v = b - a;
    return std::sqrt(v.x * v.x + v.y * v.y);
}

struct Layout {
    const char* name;
    std::vector<KbVector2<float>> points;
};

// Scattered dots, a tight cluster far from a few lone dots (cells much smaller than the
// gaps), dots on one line, and coinciding dots.
std::vector<Layout> layouts() {
    // One generator feeds both random layouts in turn, so changing the number of scattered dots
    // also moves the clustered ones.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0, 400);
    Layout scattered{"scattered", {}};
    for (int i = 0; i < 300; ++i)
        scattered.points.push_back({coordinate(random), coordinate(random)});
    Layout clustered{"clustered", {{0, 0}, {390, 5}, {10, 380}}};
    std::normal_distribution<float> spread(200, 3);
    for (int i = 0; i < 200; ++i)
        clustered.points.push_back({spread(random), spread(random)});
    Layout line{"line", {}};
    for (int i = 0; i < 50; ++i)
        line.points.push_back({float(i) * 7.5f, 12});
    Layout coinciding{"coinciding", {{5, 5}, {5, 5}, {5, 5}, {40, 9}}};
    return {scattered, clustered, line, coinciding};
}

TEST(DotBuckets, FindWhatComparingEveryPairFinds) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        const std::vector<KbVector2<float>>& points = layout.points;
        for (const float cellSide : {0.0f, 4.0f, 60.0f}) {
            DotBuckets buckets;
            buckets.assign(points, cellSide);
            std::vector<size_t> later, others;
            for (size_t i = 0; i < points.size(); ++i) {
                float nearest = std::numeric_limits<float>::infinity();
                // Dots are told apart by index, not by position: those at (5, 5) have a nearest
                // distance of 0, the one at (40, 9) has sqrt(35 * 35 + 4 * 4), about 35.2.
                for (size_t j = 0; j < points.size(); ++j)
                    if (j != i)
                        nearest = std::min(nearest, distance(points[i], points[j]));
                ASSERT_EQ(buckets.nearestDistance(i), nearest) << i;
                // At the infinite radius nothing may be left out: for dot 1 of the coinciding
                // layout, others must hold 0, 2 and 3, and later must hold 2 and 3.
                for (const float radius : {3.0f, 25.0f, std::numeric_limits<float>::infinity()}) {
                    buckets.laterNear(i, radius, later);
                    buckets.othersNear(i, radius, others);
                    // The binary searches below are valid only on sorted lists.
                    ASSERT_TRUE(std::is_sorted(later.begin(), later.end()));
                    ASSERT_TRUE(std::is_sorted(others.begin(), others.end()));
                    for (size_t j = 0; j < points.size(); ++j) {
                        const bool within = j != i && distance(points[i], points[j]) <= radius;
                        const bool inOthers = std::binary_search(others.begin(), others.end(), j);
                        const bool inLater = std::binary_search(later.begin(), later.end(), j);
                        ASSERT_TRUE(!within || inOthers) << i << " " << j;
                        ASSERT_TRUE(!(within && j > i) || inLater) << i << " " << j;
                        ASSERT_FALSE(j == i && (inOthers || inLater));
                        ASSERT_FALSE(j < i && inLater);
                    }
                }
            }
        }
    }
}

} // namespace
