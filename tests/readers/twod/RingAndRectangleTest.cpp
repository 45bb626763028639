#include "readers/twod/RingSampling.h"
#include "readers/twod/WhiteRectangleDetector.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using zxing::BitMatrix;
using zxing::Ref;
using zxing::SynchronizationPatternDetector;
using Point = KbVector2<float>;

TEST(RingSamplingTest, PointsOnCircleTurnCounterClockwiseOnScreen) {
    const Point up = zxing::pointOnCircle({10, 10}, 90, 5);
    EXPECT_NEAR(up.x, 10, 1e-5);
    EXPECT_NEAR(up.y, 5, 1e-5);
    const Point right = zxing::pointOnCircle({10, 10}, 0, 5);
    EXPECT_NEAR(right.x, 15, 1e-5);
    EXPECT_NEAR(right.y, 10, 1e-5);
    const std::vector<Point> four = zxing::pointsOnCircle(4, {0, 0}, 0, 2);
    ASSERT_EQ(four.size(), 4u);
    const Point expected[4] = {{2, 0}, {0, -2}, {-2, 0}, {0, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(four[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(four[i].y, expected[i].y, 1e-5) << i;
    }
    EXPECT_TRUE(zxing::pointsOnCircle(0, {0, 0}, 0, 2).empty());
}

TEST(RingSamplingTest, FindsTheDeepestNestOfRingsAnywhere) {
    // Three dark rings two pixels wide round a light centre, away from the middle, and
    // a dark square with a light hole beside them: only two changes deep.
    BitMatrix image(160, 120);
    const Point centre{110, 40};
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            const int ring = int(std::hypot(float(x) - centre.x, float(y) - centre.y)) / 2;
            const bool hole = std::abs(x - 40) < 5 && std::abs(y - 80) < 5;
            if ((ring >= 1 && ring <= 5 && ring % 2 == 1) || (std::abs(x - 40) < 15 && std::abs(y - 80) < 15 && !hole))
                image.set(x, y);
        }
    for (const int step : {1, 2}) {
        const auto found = zxing::findDeepestRingCentre(image, step);
        ASSERT_TRUE(found) << step;
        EXPECT_NEAR(found->x, centre.x, step) << step;
        EXPECT_NEAR(found->y, centre.y, step) << step;
    }
    // Two changes are no nest of rings: the whole image counts as deepest.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 90; x < image.getWidth(); ++x)
            if (image.get(x, y))
                image.flip(x, y);
    const auto middle = zxing::findDeepestRingCentre(image, 1);
    ASSERT_TRUE(middle);
    EXPECT_NEAR(middle->x, 80, 1);
    EXPECT_NEAR(middle->y, 60, 1);
    // Sampled coarsely the image is too large to be the symbol itself: no centre, whether
    // the top-down pass already shows it shallow or not.
    EXPECT_FALSE(zxing::findDeepestRingCentre(image, 2));
    BitMatrix bars(161, 121);
    for (int x = 20; x < 140; x += 6)
        bars.setRegion(x, 20, 3, 80);
    EXPECT_FALSE(zxing::findDeepestRingCentre(bars, 2));
    const auto barsMiddle = zxing::findDeepestRingCentre(bars, 1);
    ASSERT_TRUE(barsMiddle);
    EXPECT_EQ(barsMiddle->x, 80);
    EXPECT_EQ(barsMiddle->y, 60);
}

// A ring is traced whatever the bound on its walk; the border of a large square met as near as
// the ring is (the fitted quadrilateral without a bound) is refused with one, being far longer.
TEST(RingSamplingTest, BoundedRingTraceRefusesBordersFarLongerThanTheirReach) {
    BitMatrix image(600, 600);
    // A dark ring three pixels wide, its inner edge six pixels from the start, tilted.
    const Point ringCentre{60, 60};
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x) {
            const float u = std::abs(0.8f * (float(x) - ringCentre.x) + 0.6f * (float(y) - ringCentre.y));
            const float v = std::abs(-0.6f * (float(x) - ringCentre.x) + 0.8f * (float(y) - ringCentre.y));
            const float side = std::max(u, v);
            if (side >= 6 && side < 9)
                image.set(x, y);
        }
    // A dark square of 480 pixels whose left edge lies six pixels right of the second start.
    image.setRegion(106, 100, 480, 480);
    const Point besideSquare{100, 190};
    struct Case {
        Point start;
        int stepsPerReach;
        bool found;
    };
    for (const Case& c : {Case{ringCentre, 0, true}, Case{ringCentre, 64, true}, Case{besideSquare, 0, true},
                          Case{besideSquare, 64, false}}) {
        SCOPED_TRACE(std::to_string(c.start.x) + " bound " + std::to_string(c.stepsPerReach));
        const auto ring = zxing::traceQuadrilateralRing(image, c.start, 1, c.stepsPerReach);
        EXPECT_EQ(ring.has_value(), c.found);
    }
    // A walk cut short by its limit gives no border; one that closes within it does.
    EXPECT_FALSE(zxing::traceClosedBorder(image, {106, 190}, 100));
    EXPECT_TRUE(zxing::traceClosedBorder(image, {106, 190}, -1));
}

TEST(RingSamplingTest, TransitionCostScoresInnerRunsOnly) {
    // Runs: 2 white, 3 black, 2 white, 4 black.
    BitMatrix row(11, 1);
    row.setRegion(2, 0, 3, 1);
    row.setRegion(7, 0, 4, 1);
    const zxing::PixelLine line(row, Point{0, 0}, Point{10, 0});
    EXPECT_FLOAT_EQ(SynchronizationPatternDetector::transitionCost(line, 3.0f), 1.0f);
    const BitMatrix blank(11, 1);
    EXPECT_TRUE(std::isinf(SynchronizationPatternDetector::transitionCost(zxing::PixelLine(blank, Point{0, 0}, Point{10, 0}), 3.0f)));
}

// Square rings of `module` pixels around the centre; the centre module is black.
BitMatrix bullsEye(int size, int centre, int module, int rings) {
    BitMatrix image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int ring = std::max(std::abs(x - centre), std::abs(y - centre)) / module;
            if (ring < rings && ring % 2 == 0)
                image.set(x, y);
        }
    return image;
}

TEST(RingSamplingTest, SampleRingWalksBoundariesAndExtrapolatesMissingOnes) {
    const BitMatrix image = bullsEye(101, 50, 4, 9);
    SynchronizationPatternDetector rings(image, 6, {50, 50}, 0, 4);
    ASSERT_TRUE(rings.isValid());
    for (const float expectedX : {53.5f, 57.5f, 61.5f}) {
        const Point boundary = rings.sampleRing(1);
        EXPECT_FLOAT_EQ(boundary.x, expectedX);
        EXPECT_FLOAT_EQ(boundary.y, 50.0f);
    }

    // Only the centre module: the next boundary is one module further.
    const BitMatrix dot = bullsEye(101, 50, 4, 1);
    SynchronizationPatternDetector lone(dot, 6, {50, 50}, 0, 4);
    EXPECT_FLOAT_EQ(lone.sampleRing(1).x, 53.5f);
    EXPECT_FLOAT_EQ(lone.sampleRing(1).x, 57.5f);
}

TEST(RingSamplingTest, ScanAnglesFindsTheDirectionAcrossStripes) {
    BitMatrix stripes(200, 200);
    for (int x = 0; x < 200; x += 8)
        stripes.setRegion(x, 0, 4, 200);
    const float angle =
        SynchronizationPatternDetector::scanAngles(stripes, 20, true, {100, 100}, 7.0f, 0.25f, 10.0f, 4.0f);
    EXPECT_NEAR(angle, 0.0f, 1.0f);
    // No ray crosses a change of colour: the given direction stays.
    EXPECT_FLOAT_EQ(SynchronizationPatternDetector::scanAngles(BitMatrix(50, 50), 5, true, {25, 25}, 33.0f, 1.0f,
                                                               5.0f, 2.0f),
                    33.0f);
}

BitMatrix render(const BitMatrix& modules, int scale, KbVector2<int> offset, KbVector2<int> size) {
    BitMatrix image(size.x, size.y);
    for (int y = 0; y < modules.getHeight(); ++y)
        for (int x = 0; x < modules.getWidth(); ++x)
            if (modules.get(x, y))
                image.setRegion(offset.x + x * scale, offset.y + y * scale, scale, scale);
    return image;
}

void expectNear(const Ref<zxing::ResultPoint>& point, Point expected, float tolerance, const char* name) {
    EXPECT_LE(std::abs(point->getX() - expected.x), tolerance) << name << " x " << point->getX();
    EXPECT_LE(std::abs(point->getY() - expected.y), tolerance) << name << " y " << point->getY();
}

TEST(WhiteRectangleDetectorTest, FindsTheCornersOfRenderedSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    struct Case {
        const char* arguments;
        int scale;
        KbVector2<int> offset;
        // Which corners hold a dark module: top-left, bottom-left, top-right, bottom-right.
        bool dark[4];
    };
    for (const Case& c : {Case{"-b 58 --vers=2 -d corners", 3, {40, 31}, {true, true, true, false}},
                          Case{"-b 58 --vers=5 -d corners", 2, {100, 77}, {true, true, true, false}},
                          Case{"-b 71 -d corners", 4, {60, 50}, {true, true, false, true}},
                          Case{"-b 71 -d corners", 2, {20, 130}, {true, true, false, true}}}) {
        SCOPED_TRACE(c.arguments);
        const Ref<BitMatrix> modules = twodtest::zintMatrix(c.arguments);
        const int side = modules->getWidth() * c.scale;
        const BitMatrix image = render(*modules, c.scale, c.offset, {300, 240});
        zxing::WhiteRectangleDetector detector(image, 10, c.offset.x + side / 2, c.offset.y + side / 2);
        ASSERT_TRUE(detector.isValid());
        const auto corners = detector.detect();
        ASSERT_TRUE(corners);
        ASSERT_EQ(corners->size(), 4u);
        const float left = float(c.offset.x), top = float(c.offset.y);
        const float right = left + float(side - 1), bottom = top + float(side - 1);
        const Point expected[4] = {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
        const char* names[4] = {"top-left", "bottom-left", "top-right", "bottom-right"};
        for (size_t i = 0; i < 4; ++i)
            expectNear((*corners)[i], expected[i], c.dark[i] ? 2.0f : 2.0f + float(c.scale), names[i]);
    }
}

TEST(WhiteRectangleDetectorTest, RejectsWhatIsNoSymbol) {
    BitMatrix black(60, 60);
    black.setRegion(0, 0, 60, 60);
    EXPECT_FALSE(zxing::WhiteRectangleDetector(black).detect());
    EXPECT_FALSE(zxing::WhiteRectangleDetector(BitMatrix(60, 60)).detect());
    EXPECT_FALSE(zxing::WhiteRectangleDetector(BitMatrix(60, 60), 10, 2, 30).isValid());

    // One set pixel on a border does not make it black; two do.
    BitMatrix border(40, 40);
    border.set(5, 10);
    const zxing::WhiteRectangleDetector detector(border);
    EXPECT_FALSE(detector.containsBlackPoint(0, 39, 10, true));
    border.set(30, 10);
    EXPECT_TRUE(detector.containsBlackPoint(0, 39, 10, true));
    EXPECT_FALSE(detector.containsBlackPoint(0, 39, 5, false));
}

} // namespace
