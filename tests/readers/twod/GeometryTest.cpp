/*
 * Checks the geometry under the 2D readers on small inputs whose answers can be worked out by hand
 * or by a second method. Perspective maps are tested on their own first, then GridSampler reads
 * modules out of a BitMatrix through such maps, which covers rounding, the image border and the
 * shift of odd rows. PixelLine is compared with an independent integer line walker and then tried
 * on clipped, single-point and non-finite segments. The random generators have fixed seeds, so a
 * failing trial can be repeated.
 */
#include "readers/twod/GridSampler.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/PixelLine.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using zxing::BitMatrix;
using zxing::GridSampler;
using zxing::PerspectiveTransform;
using zxing::PixelLine;
using zxing::Ref;

using Point = KbVector2<float>;

TEST(PerspectiveTransformTest, RandomQuadrilateralsHitTheirCorners) {
    std::mt19937 random(11);
    // Jitter of up to 60 cannot fold the 300-wide square: the two edges at a corner keep a main
    // component of at least 180 and a cross component of at most 120, so their cross product stays
    // at or above 180 * 180 - 120 * 120 = 18000. Both quadrilaterals are therefore convex.
    std::uniform_real_distribution<float> jitter(-60.0f, 60.0f);
    const Point square[4] = {{100, 100}, {400, 100}, {400, 400}, {100, 400}};
    for (int trial = 0; trial < 200; ++trial) {
        Point from[4], to[4];
        for (int i = 0; i < 4; ++i) {
            from[i] = square[i] + Point{jitter(random), jitter(random)};
            to[i] = square[i] * 1.5f + Point{jitter(random), jitter(random)};
        }
        const Ref<PerspectiveTransform> map = PerspectiveTransform::quadrilateralToQuadrilateral(
            from[0].x, from[0].y, from[1].x, from[1].y, from[2].x, from[2].y, from[3].x, from[3].y, to[0].x, to[0].y,
            to[1].x, to[1].y, to[2].x, to[2].y, to[3].x, to[3].y);
        std::vector<float> points;
        for (const Point p : from) {
            points.push_back(p.x);
            points.push_back(p.y);
        }
        // This overload rewrites the flat x, y list in place, so corner i is found afterwards at
        // indices 2i and 2i + 1.
        map->transformPoints(points);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(points[2 * size_t(i)], to[i].x, 1e-3f) << trial << ":" << i;
            EXPECT_NEAR(points[2 * size_t(i) + 1], to[i].y, 1e-3f) << trial << ":" << i;
        }
        // The unit square goes to the destination corners as well.
        const Ref<PerspectiveTransform> fromSquare = PerspectiveTransform::squareToQuadrilateral(
            to[0].x, to[0].y, to[1].x, to[1].y, to[2].x, to[2].y, to[3].x, to[3].y);
        std::vector<Point> mapped;
        fromSquare->transformPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, mapped);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(mapped[size_t(i)].x, to[i].x, 1e-3f);
            EXPECT_NEAR(mapped[size_t(i)].y, to[i].y, 1e-3f);
        }
    }
}

// A quadrilateral is a parallelogram when x0 - x1 + x2 - x3 and the same sum in y are zero. Here
// they are 0 - 1 + 1 - 0 and 0 - 0 + 1 - 1, so no perspective terms are needed and the
// coefficients can be compared exactly.
TEST(PerspectiveTransformTest, UnitSquareIsTheIdentityThroughTheAffineBranch) {
    const Ref<PerspectiveTransform> identity = PerspectiveTransform::squareToQuadrilateral(0, 0, 1, 0, 1, 1, 0, 1);
    const float expected[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float actual[9] = {identity->a11, identity->a12, identity->a13, identity->a21, identity->a22,
                             identity->a23, identity->a31, identity->a32, identity->a33};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(actual[i], expected[i]) << i;
}

// Draws a module matrix into a larger bit matrix: each module a square of `scale`
// pixels, the symbol's top-left corner at `offset`.
BitMatrix drawModules(const BitMatrix& modules, int scale, int offset, int size) {
    // The caller must pick size so that offset + scale * module count fits in it. Pixels that no
    // black module covers stay white, including the border around the symbol.
    BitMatrix image(size, size);
    for (int y = 0; y < modules.getHeight(); ++y)
        for (int x = 0; x < modules.getWidth(); ++x)
            if (modules.get(x, y))
                image.setRegion(offset + x * scale, offset + y * scale, scale, scale);
    return image;
}

TEST(GridSamplerTest, ReadsBackADrawnSymbolThroughItsCorners) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const Ref<BitMatrix> modules = twodtest::zintMatrix("-b 58 --vers=3 -d grid");
    const int n = modules->getWidth();
    const BitMatrix image = drawModules(*modules, 3, 7, 3 * n + 14);
    // This is the edge after the last module, not its last pixel: with 29 modules the symbol fills
    // pixels 7 to 93 and far is 94.
    const float far = float(7 + 3 * n);
    GridSampler sampler;
    // The grid corners come first, then the image corners in the same order. Module k has its
    // centre at 7 + 3 * (k + 0.5), so module 0 lands on 8.5 and is read from pixel 9, still inside
    // its pixels 7 to 9.
    const Ref<BitMatrix> sampled =
        sampler.sampleGridQuad(image, n, n, 0, 0, float(n), 0, float(n), float(n), 0, float(n), 7, 7, far, 7, far, far,
                               7, far);
    ASSERT_FALSE(sampled.empty());
    EXPECT_EQ(sampled->toString(), modules->toString());
}

TEST(GridSamplerTest, NudgesPointsOnePixelOutsideAndRejectsFartherOnes) {
    BitMatrix image(4, 4);
    // Each black pixel is the target of one successful read below, so a true bit shows that both
    // the column and the row were right.
    image.set(0, 1);
    image.set(3, 2);
    image.set(1, 1);
    GridSampler sampler;
    auto shifted = [](float dx, float dy) { return PerspectiveTransform(1, 0, dx, 0, 1, dy, 0, 0, 1); };

    // Module centre (0.5, 0.5) under the identity reads pixel (1, 1).
    Ref<BitMatrix> bits = sampler.sampleGrid(image, 1, shifted(0, 0));
    ASSERT_FALSE(bits.empty());
    EXPECT_TRUE(bits->get(0, 0));
    // x' = -0.6 rounds to -1 and reads column 0; x' = -1.6 fails the grid.
    bits = sampler.sampleGrid(image, 1, 1, shifted(-1.1f, 0.5f));
    ASSERT_FALSE(bits.empty());
    EXPECT_TRUE(bits->get(0, 0));
    // Here 0.5 - 2.1 = -1.6 rounds to -2, two columns off the image. One such point makes the
    // whole sample come back empty rather than with a white module.
    EXPECT_TRUE(sampler.sampleGrid(image, 1, 1, shifted(-2.1f, 0.5f)).empty());
    // x' = width - 0.4 rounds to width and reads column width - 1.
    bits = sampler.sampleGrid(image, 1, 1, shifted(3.1f, 1.5f));
    ASSERT_FALSE(bits.empty());
    EXPECT_TRUE(bits->get(0, 0));
    // NaN compares false with every bound, so a check that only looks for values too small or too
    // large would let it through to the pixel lookup.
    std::vector<float> notFinite{NAN, 1.0f};
    EXPECT_FALSE(sampler.checkAndNudgePoints(image, notFinite));
    // An image without pixels has no border column or row to nudge a point onto.
    EXPECT_TRUE(sampler.sampleGrid(BitMatrix(0, 0), 1, shifted(0, 0)).empty());
}

TEST(GridSamplerTest, RectGridShiftsOddRowsByHalfAModule) {
    // Pixel (1, 1) is black: row 1, column 0 samples (0.5, 1) and reads it; row 2,
    // column 0 samples (0, 2) and reads white.
    BitMatrix image(6, 6);
    image.set(1, 1);
    GridSampler sampler;
    // Without the shift, row 1 would sample (0, 1) and (1, 1) and give "0 1". With it, the samples
    // are (0.5, 1) and (1.5, 1), which round to columns 1 and 2 and give "1 0".
    const Ref<BitMatrix> bits = sampler.sampleGridRect(image, 2, 3, PerspectiveTransform(1, 0, 0, 0, 1, 0, 0, 0, 1));
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(bits->toString(), "0 0 \n1 0 \n0 0 \n");
}

// The pixels of the line from a to b (integer ends) by Bresenham's integer rule,
// ties towards the larger coordinate as rounding half away from zero does.
std::vector<KbVector2<int>> bresenham(KbVector2<int> a, KbVector2<int> b) {
    std::vector<KbVector2<int>> pixels;
    // The walk advances one pixel per step along the longer axis. An exact diagonal is not steep
    // and is walked along x.
    const bool steep = std::abs(b.y - a.y) > std::abs(b.x - a.x);
    const int major0 = steep ? a.y : a.x, major1 = steep ? b.y : b.x;
    const int minor0 = steep ? a.x : a.y, minor1 = steep ? b.x : b.y;
    const int length = std::abs(major1 - major0);
    const int step = major1 >= major0 ? 1 : -1;
    for (int i = 0; i <= length; ++i) {
        // minor0 + i * (minor1 - minor0) / length, rounded half up, in integers.
        const int numerator = 2 * (minor0 * std::max(length, 1) + i * (minor1 - minor0)) + std::max(length, 1);
        // The division goes through floor because numerators are negative for ends outside the
        // image: -5 / 6 must give -1, while integer division would give 0. A single-point line has
        // length 0 and takes minor0 directly, which avoids dividing by zero.
        const int minor = length == 0 ? minor0 : int(std::floor(double(numerator) / (2.0 * length)));
        const int major = major0 + step * i;
        pixels.push_back(steep ? KbVector2<int>{minor, major} : KbVector2<int>{major, minor});
    }
    return pixels;
}

TEST(PixelLineTest, EqualsBresenhamInsideTheImageAndNeverLeavesIt) {
    const BitMatrix image(40, 30);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(0, 39), y(0, 29), outsideX(-30, 70), outsideY(-30, 60);
    for (int trial = 0; trial < 500; ++trial) {
        const KbVector2<int> a{x(random), y(random)}, b{x(random), y(random)};
        const PixelLine line(image, Point{float(a.x), float(a.y)}, Point{float(b.x), float(b.y)});
        const std::vector<KbVector2<int>> expected = bresenham(a, b);
        // With both ends inside the image nothing is clipped, so the count is the longer axis
        // difference plus one.
        ASSERT_EQ(line.stepCount(), int(expected.size())) << trial;
        for (int n = 0; n < line.stepCount(); ++n) {
            EXPECT_EQ(line.getXAt(n), expected[size_t(n)].x) << trial << " step " << n;
            EXPECT_EQ(line.getYAt(n), expected[size_t(n)].y) << trial << " step " << n;
        }
    }
    for (int trial = 0; trial < 500; ++trial) {
        const KbVector2<int> a{outsideX(random), outsideY(random)}, b{outsideX(random), outsideY(random)};
        const PixelLine line(image, Point{float(a.x), float(a.y)}, Point{float(b.x), float(b.y)});
        // Steps of the clipped segment are pixels of the whole segment's Bresenham line.
        const std::vector<KbVector2<int>> whole = bresenham(a, b);
        // Steps before the start and past the end are asked for on purpose: they too must give a
        // pixel inside the image. If the line misses the image and has no steps, this is all the
        // loop checks.
        for (int n = -3; n < line.stepCount() + 3; ++n) {
            const int px = line.getXAt(n), py = line.getYAt(n);
            ASSERT_TRUE(px >= 0 && px < 40 && py >= 0 && py < 30) << trial << " step " << n;
            if (n < 0 || n >= line.stepCount())
                continue;
            // Only membership is tested, because step 0 of a clipped line need not be the first
            // pixel of the whole line.
            EXPECT_NE(std::find(whole.begin(), whole.end(), KbVector2<int>{px, py}), whole.end())
                << trial << " step " << n << " (" << px << "," << py << ")";
        }
    }
}

TEST(PixelLineTest, ClippingAndDegenerateLines) {
    const BitMatrix image(10, 10);
    struct Case {
        Point from, to;
        int count, firstX, firstY;
    };
    // The first case enters at column 0 and keeps columns 0 to 5, hence 6 steps. Cases with a
    // count of 0 still expect a position for step 0, moved into the image: a line starting at
    // column 10 answers with column 9.
    for (const Case& c : {Case{{-5, 2}, {5, 2}, 6, 0, 2}, Case{{-9, 2}, {-3, 8}, 0, 0, 0}, Case{{4, 4}, {4, 4}, 1, 4, 4},
                          Case{{-4, 4}, {-4, 4}, 0, 0, 4}, Case{{9, 0}, {0, 0}, 10, 9, 0},
                          Case{{10, 5}, {20, 5}, 0, 9, 5}}) {
        const PixelLine line(image, c.from, c.to);
        EXPECT_EQ(line.stepCount(), c.count) << c.from.x << "," << c.from.y;
        EXPECT_EQ(line.getXAt(0), c.firstX) << c.from.x << "," << c.from.y;
        EXPECT_EQ(line.getYAt(0), c.firstY) << c.from.x << "," << c.from.y;
    }
    // Ends far away or not numbers at all still give pixels inside the image.
    for (const auto& [from, to] : {std::pair{Point{-1e9f, 3}, Point{1e9f, 7}}, std::pair{Point{NAN, 2}, Point{5, NAN}},
                                   std::pair{Point{INFINITY, 0}, Point{0, -INFINITY}}}) {
        const PixelLine wild(image, from, to);
        EXPECT_LE(wild.stepCount(), 10);
        // The lower limit of 1 makes steps -2 to 2 be tried even when the line has no steps.
        for (int n = -2; n < std::max(wild.stepCount(), 1) + 2; ++n) {
            EXPECT_TRUE(wild.getXAt(n) >= 0 && wild.getXAt(n) < 10) << from.x;
            EXPECT_TRUE(wild.getYAt(n) >= 0 && wild.getYAt(n) < 10) << from.x;
        }
    }

    // Nearly along the top edge just above it: the line leaves the image millions of
    // segment lengths before its start, ends far beyond the int range.
    const BitMatrix strip(166, 5);
    // The hexadecimal literals fix the exact bits. Both y values are near -0.986 and differ by
    // 2^-22 over about 555 columns, so the line would reach y = 0 only some 4.1 million lengths
    // away, about 2.3 billion columns.
    const PixelLine alongTheEdge(strip, Point{0x1.ba54cp+3f, -0x1.f8f018p-1f}, Point{0x1.1c8988p+9f, -0x1.f8f02p-1f});
    EXPECT_EQ(alongTheEdge.stepCount(), 0);

    const PixelLine backwards(image, Point{9, 0}, Point{0, 0});
    EXPECT_EQ(backwards.direction(), -1);
    EXPECT_EQ(backwards.getXAt(9), 0);

    // Here y is the longer axis and grows by one per step, while x is n / 3 rounded: step 1 gives
    // 0 and step 2 gives 1.
    const PixelLine steep(image, Point{0, 0}, Point{3, 9});
    ASSERT_EQ(steep.stepCount(), 10);
    for (int n = 0; n < 10; ++n) {
        EXPECT_EQ(steep.getYAt(n), n);
        EXPECT_EQ(steep.getXAt(n), int(std::round(float(n) / 3.0f)));
    }
}

TEST(PixelLineTest, WaveformAndTransitionsAcrossBars) {
    BitMatrix image(12, 3);
    image.setRegion(4, 0, 3, 3);
    image.setRegion(9, 0, 1, 3);
    const PixelLine line(image, Point{0, 1}, Point{11, 1});
    const Waveform<unsigned char> waveform = line.toWaveform();
    ASSERT_EQ(waveform.size(), 12u);
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(waveform[size_t(n)], (n >= 4 && n < 7) || n == 9 ? 0 : 255) << n;

    // Transition k is the last pixel before the k-th colour change, and 0 means the start of the
    // line. The runs are columns 0-3, 4-6, 7-8, 9 and 10-11, so there are four changes and asking
    // for a fifth finds nothing.
    EXPECT_EQ(line.findFirstTransition(0), (Point{0, 1}));
    EXPECT_EQ(line.findFirstTransition(1), (Point{3, 1}));
    EXPECT_EQ(line.findFirstTransition(2), (Point{6, 1}));
    EXPECT_EQ(line.findFirstTransition(4), (Point{9, 1}));
    EXPECT_FALSE(line.findFirstTransition(5));
    EXPECT_FALSE(PixelLine(image, Point{-5, -5}, Point{-1, -9}).findFirstTransition(1));
}

} // namespace
