/*
 * Follows the boundary between dark and light pixels on small hand-drawn matrices and checks the
 * points that come back. A tracer is built on a matrix with a flag for the turning sense.
 * traceFrom goes from a start pixel to the points or to nothing, and the start search, the border
 * walk and the neighbour lookup are also called directly. Directions 0 to 3 are right, up, left
 * and down, with y growing downwards.
 */
#include "readers/twod/BinaryEdgeTracer.h"

#include "readers/twod/BitMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using zxing::BitMatrix;
using zxing::Ref;
using zxing::common::detector::BinaryEdgeTracer;
using Points = std::vector<KbVector2<float>>;

Ref<BitMatrix> matrixOf(const char* rows) { return BitMatrix::parse(rows, 'X', '.'); }

TEST(BinaryEdgeTracer, IsolatedPixelGivesItsFourEdgesInTurningOrder) {
    // An edge point is the midpoint between a dark pixel and a white neighbour: (1, 1) and (2, 1)
    // give (1.5, 1).
    const auto image = matrixOf("...\n.X.\n...\n");
    BinaryEdgeTracer tracer(*image, false);
    const auto points = tracer.traceFrom({1, 1});
    ASSERT_TRUE(points);
    // The start direction is +x; every try meets white: right, up, left, down.
    EXPECT_EQ(*points, (Points{{1.5f, 1}, {1, 0.5f}, {0.5f, 1}, {1, 1.5f}}));
}

TEST(BinaryEdgeTracer, SquareTracedFromItsCentreClosesOnItsBorder) {
    const auto image = matrixOf(".....\n.XXX.\n.XXX.\n.XXX.\n.....\n");
    for (const bool turn : {false, true}) {
        BinaryEdgeTracer tracer(*image, turn);
        // The centre touches only dark pixels; white is two steps away, still near enough to start
        // from.
        const auto points = tracer.traceFrom({2, 2});
        ASSERT_TRUE(points) << turn;
        // Every edge point lies half a pixel outside the square's border
        // pixels, and all twelve outer edges are met.
        Points sorted = *points;
        // unique drops only equal neighbours, so repeated points must be sorted together first.
        // Halves are exact in float, which makes the comparisons reliable.
        std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        EXPECT_EQ(sorted.size(), 12u) << turn;
        for (const auto& p : sorted)
            EXPECT_TRUE(p.x == 0.5f || p.x == 3.5f || p.y == 0.5f || p.y == 3.5f) << p.x << "," << p.y;
    }
}

TEST(BinaryEdgeTracer, OppositeTurnWalksTheOtherWayRound) {
    const auto image = matrixOf("......\n.XXXX.\n.XXXX.\n......\n");
    BinaryEdgeTracer forward(*image, false);
    BinaryEdgeTracer backward(*image, true);
    const auto a = forward.traceFrom({1, 1});
    const auto b = backward.traceFrom({1, 1});
    ASSERT_TRUE(a && b);
    ASSERT_GE(a->size(), 4u);
    // The point after the first differs: one walk heads along the top edge,
    // the other down the left edge.
    EXPECT_NE((*a)[2], (*b)[2]);
}

TEST(BinaryEdgeTracer, ImageBorderGivesNoEdgePoints) {
    // The dark square fills the top left corner, so only its right and lower sides, at 1.5, have a
    // white neighbour.
    const auto image = matrixOf("XX.\nXX.\n...\n");
    BinaryEdgeTracer tracer(*image, false);
    const auto points = tracer.traceFrom({0, 0});
    ASSERT_TRUE(points);
    for (const auto& p : *points)
        EXPECT_TRUE(p.x == 1.5f || p.y == 1.5f) << p.x << "," << p.y;
}

TEST(BinaryEdgeTracer, StepLimitEndsAnOpenWalk) {
    const auto image = matrixOf("..........\n.XXXXXXXX.\n.XXXXXXXX.\n..........\n");
    BinaryEdgeTracer tracer(*image, false);
    // Reaching the limit still counts as success; the walk just returns fewer points. The same
    // tracer then runs again with -1, which lets it go further.
    tracer.maxSteps = 5;
    Points limited;
    ASSERT_TRUE(tracer.traceBorder({1, 1}, limited));
    tracer.maxSteps = -1;
    Points whole;
    ASSERT_TRUE(tracer.traceBorder({1, 1}, whole));
    EXPECT_LT(limited.size(), whole.size());
}

TEST(BinaryEdgeTracer, StartsThatCannotBeTracedFail) {
    const auto image = matrixOf("XXXXX\nXXXXX\nXXXXX\nXXXXX\nXXXXX\n");
    BinaryEdgeTracer tracer(*image, false);
    EXPECT_FALSE(tracer.traceFrom({2, 2}));   // nothing of the other colour within two steps
    EXPECT_FALSE(tracer.traceFrom({-1, 0}));  // outside
    EXPECT_FALSE(tracer.traceFrom({0, 5}));
}

TEST(BinaryEdgeTracer, StartTwoStepsFromTheBorderMovesOneStep) {
    const auto image = matrixOf(".......\n.XXXXX.\n.XXXXX.\n.XXXXX.\n.......\n");
    BinaryEdgeTracer tracer(*image, false);
    // White is two steps away both up, at (3, 0), and down, at (3, 4); up is the one expected. The
    // start is changed in place, to the dark pixel next to the white one.
    BinaryEdgeTracer::Point start{3, 2};
    int dir = -1;
    ASSERT_TRUE(tracer.findStartDirection(start, dir));
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(start, (BinaryEdgeTracer::Point{3, 1}));
}

TEST(BinaryEdgeTracer, NeighboursOutsideTheImageAreMissing) {
    const auto image = matrixOf("...\n...\n");
    const BinaryEdgeTracer tracer(*image, false);
    EXPECT_EQ(tracer.neighbour({2, 0}, 0, 1), std::nullopt);
    EXPECT_EQ(tracer.neighbour({0, 0}, 1, 1), std::nullopt);
    // Minus two means the same as two, left, so x goes from 1 to 0.
    EXPECT_EQ(tracer.neighbour({1, 0}, -2, 1), (BinaryEdgeTracer::Point{0, 0}));
    EXPECT_EQ(tracer.neighbour({1, 0}, -5, 1), std::nullopt);
    EXPECT_EQ(tracer.neighbour({0, 0}, 3, 1), (BinaryEdgeTracer::Point{0, 1}));
}

}  // namespace
