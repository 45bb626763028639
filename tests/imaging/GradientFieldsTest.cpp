/*
 * Tests four ways of turning images into gradient data. Two derivative filters fill a pair of
 * signed 8-bit images, vertical and horizontal; KbComputeGradientAngles takes such a pair and
 * fills a grid of angles and magnitudes; KbComputePolarField goes from the gray image straight to
 * float images of both. Expected values come from steps and ramps worked out by hand, from atan2
 * and hypot, or from gradientOf, which is checked on its own and also serves as the reference for
 * run().
 */
#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradientsOptimal.h"
#include "imaging/KbComputeGradientsOptimalLegacy.h"
#include "imaging/KbComputePolarField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr float kPi = 3.1415927f;

// Columns before `edge` hold `left`, the others `right`; transposed, rows do.
KbImageGray8U step(int width, int height, int edge, uint8_t left, uint8_t right, bool transposed = false) {
    // Giving the same grid of values by row or by column lets one test check both derivatives with
    // the same numbers.
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (transposed ? y : x) < edge ? left : right);
    return image;
}

int8_t at(const KbImageGray8S& image, int x, int y) { return image.samples()[image.pixelOffset(x, y)]; }

}  // namespace

TEST(ComputeGradientsOptimal, FullStepGivesTheLargestValueOnBothSides) {
    for (const bool transposed : {false, true}) {
        // The transposed case swaps the sides as well, so the step still lies along the side of
        // 12. The response then belongs in the vertical image, and the horizontal one must stay 0.
        const int width = transposed ? 9 : 12, height = transposed ? 12 : 9;
        const KbImageGray8U input = step(width, height, 5, 0, 255, transposed);
        KbImageGray8S vertical(width, height), horizontal(width, height);
        ASSERT_TRUE(KbComputeGradientsOptimal(&input, &vertical, &horizontal).run());
        const KbImageGray8S& across = transposed ? vertical : horizontal;
        const KbImageGray8S& along = transposed ? horizontal : vertical;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int position = transposed ? y : x;
                const bool interior = x > 0 && y > 0 && x < width - 1 && y < height - 1;
                const bool onEdge = position == 4 || position == 5;
                // The difference at position 4 spans 3 to 5 and at position 5 spans 4 to 6, so
                // both cross the step. 255 x 0.425287 x 1.1664916 = 126.504 rounds to 127, the
                // largest int8_t. Border pixels hold 0.
                EXPECT_EQ(at(across, x, y), interior && onEdge ? 127 : 0) << x << "," << y;
                EXPECT_EQ(at(along, x, y), 0) << x << "," << y;
            }
    }
}

TEST(ComputeGradientsOptimal, EveryInteriorColumnIsDifferentiatedWhateverTheWidth) {
    // A ramp rising by 2 per column: every interior pixel has the same slope,
    // including the columns next to the right border of widths just past 64k.
    for (const int width : {66, 130, 131, 200}) {
        KbImageGray8U input(width, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width; ++x)
                input.setPixel(x, y, static_cast<uint8_t>(x % 100 * 2));
        KbImageGray8S vertical(width, 4), horizontal(width, 4);
        ASSERT_TRUE(KbComputeGradientsOptimal(&input, &vertical, &horizontal).run());
        // 4 * (2 * 0.09776455 + 0.2297579) * 1.1664916 = 1.98 -> 2.
        for (int x = 1; x < width - 1; ++x) {
            // The ramp starts again at column 100 so that its values fit a byte (198 at most).
            // Columns 99 and 100 have that drop between their neighbours and are left out.
            if (x % 100 != 0 && x % 100 != 99) {
                EXPECT_EQ(at(horizontal, x, 1), 2) << width << " column " << x;
            }
        }
    }
}

TEST(ComputeGradientsOptimal, RefusesOutputsItCannotFill) {
    const KbImageGray8U input(8, 8), tiny(2, 8);
    KbImageGray8S vertical(8, 8), horizontal(8, 8), small(7, 8), tinyOut(2, 8);
    KbImageGray8U unsignedOut(8, 8);
    EXPECT_FALSE(KbComputeGradientsOptimal(&input, &small, &small).run());
    EXPECT_FALSE(KbComputeGradientsOptimal(&input, &unsignedOut, &horizontal).run());
    // Two columns leave no interior pixel, so this is refused even though the sizes agree.
    EXPECT_FALSE(KbComputeGradientsOptimal(&tiny, &tinyOut, &tinyOut).run());
    EXPECT_TRUE(KbComputeGradientsOptimal(&input, &vertical, &horizontal).run());
}

TEST(ComputeGradientsOptimalLegacy, UnscaledDerivativeOfAStep) {
    const KbImageGray8U input = step(10, 6, 5, 0, 255);
    KbImageGray8S vertical(10, 6), horizontal(10, 6);
    ASSERT_TRUE(KbComputeGradientsOptimalLegacy(&input, &vertical, &horizontal).run());
    // The border rows 0 and 5 carry the derivative here as well, while KbComputeGradientsOptimal
    // leaves its border at 0.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(at(horizontal, x, y), x == 4 || x == 5 ? 108 : 0) << x << "," << y;  // 255 * 0.425287
            EXPECT_EQ(at(vertical, x, y), 0) << x << "," << y;
        }
    KbImageGray8U unsignedOut(10, 6);
    EXPECT_FALSE(KbComputeGradientsOptimalLegacy(&input, &unsignedOut, &horizontal).run());
}

TEST(ComputeGradientAngles, WithinTheTableBoundOfTheArctangentForEveryPair) {
    float worstAngle = 0.0f;
    for (int gy = -128; gy <= 127; ++gy)
        for (int gx = -128; gx <= 127; ++gx) {
            const KbGradient g = KbComputeGradientAngles::gradientOf(gy, gx);
            const double exact = gy == 0 && gx == 0 ? 0.0 : std::atan2(double(gy), double(gx));
            // The angles are subtracted without wrapping, so a result near -pi where atan2 gives
            // pi would fail: (0, -5) has to come out as +pi.
            worstAngle = std::max(worstAngle, float(std::fabs(g.angle - exact)));
            // The factor 255 / 127 = 2.007874 stretches the signed 8-bit range to that of gray
            // levels: a gradient of 127 along one axis gives 255.
            ASSERT_NEAR(g.magnitude, std::hypot(gy, gx) * 255.0 / 127.0, 1e-3) << gy << "," << gx;
            ASSERT_GT(g.angle, -kPi) << gy << "," << gx;
            ASSERT_LE(g.angle, kPi) << gy << "," << gx;
        }
    EXPECT_LT(worstAngle, 1e-5f);
}

TEST(ComputeGradientAngles, RunGivesEveryPairExactlyAsWorkedOutAlone) {
    // The run reads a table built by symmetry; every pair of bytes must match the direct form.
    auto vertical = std::make_shared<KbImageGray8S>(256, 256);
    auto horizontal = std::make_shared<KbImageGray8S>(256, 256);
    for (int gy = -128; gy <= 127; ++gy)
        for (int gx = -128; gx <= 127; ++gx) {
            // Row gy + 128 and column gx + 128 hold the pair, so (0, 5) sits at 128 x 256 + 133 =
            // 32901 and each of the 65536 pairs occurs once.
            const int i = (gy + 128) * 256 + (gx + 128);
            vertical->samples()[i] = static_cast<int8_t>(gy);
            horizontal->samples()[i] = static_cast<int8_t>(gx);
        }
    KbDescriptorGradient grid;
    ASSERT_TRUE(KbComputeGradientAngles(vertical, horizontal, &grid).run());
    for (int gy = -128; gy <= 127; ++gy)
        for (int gx = -128; gx <= 127; ++gx) {
            const KbGradient expected = KbComputeGradientAngles::gradientOf(gy, gx);
            const KbGradient& got = grid[size_t((gy + 128) * 256 + (gx + 128))];
            ASSERT_EQ(got.angle, expected.angle) << gy << "," << gx;
            ASSERT_EQ(got.magnitude, expected.magnitude) << gy << "," << gx;
        }
}

TEST(ComputeGradientAngles, FlatRunsOverwriteAGridReusedFromABusierFrame) {
    // Rows of 37: whole runs of sixteen flat pixels, runs broken by one edge pixel at either
    // end or in the middle, and a tail past the last whole run.
    constexpr int kWidth = 37;
    auto vertical = std::make_shared<KbImageGray8S>(kWidth, 3);
    auto horizontal = std::make_shared<KbImageGray8S>(kWidth, 3);
    const auto set = [&](int x, int y, int gy, int gx) {
        vertical->samples()[vertical->pixelOffset(x, y)] = static_cast<int8_t>(gy);
        horizontal->samples()[horizontal->pixelOffset(x, y)] = static_cast<int8_t>(gx);
    };
    // This first run leaves nonzero gradients in the grid. If the second one merely skipped flat
    // pixels, they would remain and the comparison below would fail.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kWidth; ++x)
            set(x, y, (x + y) % 7 - 3, 5 - (x + 3 * y) % 11);
    KbDescriptorGradient grid;
    ASSERT_TRUE(KbComputeGradientAngles(vertical, horizontal, &grid).run());

    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kWidth; ++x)
            set(x, y, 0, 0);
    struct Edge { int x, y, gy, gx; };
    // In sixteens counted from the start of a row, 15 is the last pixel of the first, 16 the first
    // of the second and 24 lies inside the second; 35 is in the tail of 37 - 32 = 5 pixels.
    for (const Edge e : {Edge{15, 1, -4, 9}, {16, 1, 0, 1}, {24, 2, -1, 0}, {35, 0, 2, 2}})
        set(e.x, e.y, e.gy, e.gx);
    ASSERT_TRUE(KbComputeGradientAngles(vertical, horizontal, &grid).run());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const KbGradient expected = KbComputeGradientAngles::gradientOf(at(*vertical, x, y), at(*horizontal, x, y));
            EXPECT_EQ(grid.at(x, y).angle, expected.angle) << x << "," << y;
            EXPECT_EQ(grid.at(x, y).magnitude, expected.magnitude) << x << "," << y;
        }
}

TEST(ComputeGradientAngles, AxesAndDiagonalsAreExact) {
    struct Case { int gy, gx; float angle; };
    // Besides the axes and diagonals, the list takes in the zero gradient, which gets angle 0, and
    // -128, which has no positive counterpart in int8_t.
    for (const Case c : {Case{0, 0, 0.0f}, {0, 5, 0.0f}, {5, 0, 1.5707964f}, {0, -5, kPi}, {-5, 0, -1.5707964f},
                         {3, 3, kPi / 4}, {-3, -3, -3 * kPi / 4}, {-128, -128, -3 * kPi / 4}}) {
        EXPECT_FLOAT_EQ(KbComputeGradientAngles::gradientOf(c.gy, c.gx).angle, c.angle) << c.gy << "," << c.gx;
    }
    EXPECT_FLOAT_EQ(KbComputeGradientAngles::gradientOf(3, 3).magnitude, std::sqrt(18.0f) * 2.007874f);
}

TEST(ComputeGradientAngles, FillsTheGridOfAnOddWidthImage) {
    auto vertical = std::make_shared<KbImageGray8S>(5, 3);
    auto horizontal = std::make_shared<KbImageGray8S>(5, 3);
    // The pairs (gy, gx) lie on one line, gx = -3 gy, from (-7, 21) through (0, 0) at i = 7 to (7,
    // -21).
    for (int i = 0; i < 15; ++i) {
        vertical->samples()[i] = static_cast<int8_t>(i - 7);
        horizontal->samples()[i] = static_cast<int8_t>(3 * (7 - i));
    }
    // The grid starts empty; run() gives it the size of the images, with pixel (x, y) at index x +
    // 5 y.
    KbDescriptorGradient grid;
    ASSERT_TRUE(KbComputeGradientAngles(vertical, horizontal, &grid).run());
    ASSERT_EQ(grid.width, 5u);
    ASSERT_EQ(grid.height, 3u);
    ASSERT_EQ(grid.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        const KbGradient expected = KbComputeGradientAngles::gradientOf(i - 7, 3 * (7 - i));
        EXPECT_EQ(grid[i].angle, expected.angle) << i;
        EXPECT_EQ(grid[i].magnitude, expected.magnitude) << i;
    }

    auto floats = std::make_shared<KbImageGray32F>(5, 3);
    auto narrow = std::make_shared<KbImageGray8S>(4, 3);
    EXPECT_FALSE(KbComputeGradientAngles(vertical, narrow, &grid).hasValidInput());
    EXPECT_FALSE(KbComputeGradientAngles(vertical, narrow, &grid).run());
    EXPECT_FALSE(KbComputeGradientAngles(floats, floats, &grid).run());
    // The refused runs leave the grid with the width it had.
    EXPECT_EQ(grid.width, 5u);
}

TEST(ComputePolarField, FlatAreasPointAlongTheDiagonalAndStepsAcross) {
    const KbImageGray8U input = step(6, 5, 3, 200, 0);
    KbImageGray32F magnitude(6, 5), angle(6, 5);
    ASSERT_TRUE(KbComputePolarField(&input, &magnitude, &angle).run());
    // Even a flat area has a direction: both differences come out as epsilon instead of 0, so the
    // angle is atan2(epsilon, epsilon) = pi / 4 and the magnitude epsilon x sqrt(2).
    const float epsilon = std::numeric_limits<float>::epsilon();
    EXPECT_FLOAT_EQ(angle.getValue(0, 0), kPi / 4);
    EXPECT_FLOAT_EQ(magnitude.getValue(0, 0), epsilon * std::sqrt(2.0f));
    // Darker to the right: the horizontal difference is -100, the direction pi.
    EXPECT_NEAR(angle.getValue(2, 2), kPi, 1e-6);
    // The neighbours at columns 1 and 3 are compared and the difference is halved: (0 - 200) / 2.
    // Beside 100 the epsilon no longer shows.
    EXPECT_NEAR(magnitude.getValue(2, 2), 100.0f, 1e-4);

    KbImageGray32F small(5, 5);
    EXPECT_FALSE(KbComputePolarField(&input, &small, &angle).run());
}
