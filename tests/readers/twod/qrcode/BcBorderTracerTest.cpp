#include "readers/twod/qrcode/BcBorderTracer.h"

#include "QrTestImages.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

TEST(BcBorderTracer, RaysWithinTenDegreesOfAnAxisAreNearAxis) {
    struct Case {
        float angle;
        bool nearAxis;
    };
    const Case cases[] = {{0, true}, {9, true}, {9.9f, true}, {10, false}, {45, false}, {80, false},
                          {81, true}, {-9, true}, {-10, false}, {-81, true}};
    for (const auto& c : cases)
        EXPECT_EQ(isNearAxisAngle(c.angle), c.nearAxis) << c.angle;
}

TEST(BcBorderTracer, DirectionsNameTheirSideAndQuadrant) {
    struct Case {
        KbVector2<float> direction;
        int side;
        int quadrant;
    };
    const Case cases[] = {{{1, 0}, 1, 3}, {{0, 1}, 2, 3}, {{-1, 0}, 3, 3}, {{0, -1}, 0, 3},
                          {{2, -1}, 1, 0}, {{1, 2}, 2, 1}, {{-1, 1}, 2, 2}, {{-2, -1}, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(rayAngleAndSide(c.direction).side, c.side) << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(diagonalCornerMode(c.direction, 0), c.quadrant) << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(diagonalCornerMode(c.direction, 1), (c.quadrant + 3) % 4);
    }
}

TEST(BcBorderTracer, TiedExtremesGiveTheMiddleOne) {
    // Point 0 never counts; of the points with the least x the middle one of
    // the tie list wins, of two the second.
    const std::vector<KbVector2<float>> contour{{0, 0}, {3, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4}};
    EXPECT_EQ(medianExtremeIndex(contour, 0), 3u);
    EXPECT_EQ(medianExtremeIndex(contour, 3), 5u);
    EXPECT_EQ(medianExtremeIndex({{5, 5}, {2, 2}, {2, 2}}, 1), 2u);
    EXPECT_FALSE(medianExtremeIndex(contour, 4));
    EXPECT_FALSE(medianExtremeIndex({{1, 1}}, 0));
}

// A row of alternating modules of m pixels: dark ones from x0 on, `dark` of them,
// then light to the image's end.
Ref<BitMatrix> timingRow(int m, int dark) {
    Ref<BitMatrix> image(new BitMatrix(200, 20));
    for (int k = 0; k < dark; ++k)
        image->setRegion(10 + 2 * k * m, 5, m, 10);
    return image;
}

TEST(BcBorderTracer, RayScanCountsRegularTimingModules) {
    const auto image = timingRow(4, 6);
    BcBorderTracer tracer(*image);
    tracer.moduleSize = 4;
    int runCount = 0;
    float rms = 0;
    // From inside the first dark module: the runs it cuts and leaves open are
    // not counted.
    const auto points = tracer.scanTransitionsAlongRay({11, 10}, {1, 0}, BcBorderTracer::firstBlackOfRun, runCount, rms);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->size(), 5u);
    EXPECT_EQ(runCount, 5);
    EXPECT_NEAR(rms, 4, 0.01);
    EXPECT_EQ((*points)[0], (KbVector2<float>{18, 10}));

    // A module size the spacing does not match ends the scan at once.
    tracer.moduleSize = 9;
    EXPECT_FALSE(tracer.scanTransitionsAlongRay({11, 10}, {1, 0}, BcBorderTracer::firstBlackOfRun, runCount, rms));
}

TEST(BcBorderTracer, RayScanCountsALastDarkModuleBlurredNarrow) {
    // Four dark modules of 6 pixels, then a last one of `last` pixels before a quiet zone:
    // down to 0.3 of a module it still counts; thinner, it is a speck that ends the scan open.
    struct Case {
        int last;
        int runCount;
    };
    for (const auto& c : {Case{6, 4}, Case{2, 4}, Case{1, 3}}) {
        Ref<BitMatrix> image(new BitMatrix(200, 20));
        for (int k = 0; k < 4; ++k)
            image->setRegion(10 + 12 * k, 5, 6, 10);
        image->setRegion(58, 5, c.last, 10);
        BcBorderTracer tracer(*image);
        tracer.moduleSize = 6;
        int runCount = 0;
        float rms = 0;
        const auto points =
            tracer.scanTransitionsAlongRay({11, 10}, {1, 0}, BcBorderTracer::firstBlackOfRun, runCount, rms);
        ASSERT_TRUE(points) << c.last;
        EXPECT_EQ(points->size(), 4u) << c.last;
        EXPECT_EQ(runCount, c.runCount) << c.last;
    }
}

TEST(BcBorderTracer, CornerNeedsASolidRunBeyondTheRay) {
    // Timing modules of 4 pixels, then a dark run of `run` pixels where the
    // ray ends: 5 modules pass, 3.5 modules (the strict bound) do not.
    for (const auto& [run, found] : {std::pair{20, true}, std::pair{14, false}, std::pair{8, false}}) {
        Ref<BitMatrix> image(new BitMatrix(200, 40));
        for (int k = 0; k < 4; ++k)
            image->setRegion(10 + 8 * k, 10, 4, 20);
        image->setRegion(10 + 8 * 4, 10, run, 20);
        BcBorderTracer tracer(*image);
        const std::vector<KbVector2<float>> ray{{18, 20}, {26, 20}, {34, 20}, {42, 20}};
        EXPECT_EQ(bool(tracer.findCornerBeyondRay(ray, 0, 4)), found) << run;
        // The run is measured from the ray's last point to its last black pixel.
        const auto measured = tracer.measureBlackRunBeyondRay(ray, 4);
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->lastStep, run - 1);
        EXPECT_FLOAT_EQ(measured->length, float(run - 1));
        EXPECT_EQ(measured->inRange, found);
        EXPECT_FALSE(tracer.measureBlackRunBeyondRay({ray.begin(), ray.begin() + 3}, 4));
    }
}

// A version 4 symbol at 4 pixels a module, with the timing paths from the inner corner
// of its top-left finder along its timing row and column.
struct TimingSymbol {
    Ref<BitMatrix> modules = twodtest::zintMatrix("-b 58 --vers=4 -d timing");
    qrframes::Placement at{200, 200, 4, 0, 0};
    Ref<BitMatrix> image = qrframes::renderSymbol(*modules, 400, 400, at);

    KbVector2<float> point(float u, float v) const { return qrframes::imagePoint(*modules, at, u, v); }
    TimingModulePaths paths() const {
        const float d = float(modules->getWidth());
        return {point(6.5f, 6.5f), point(d - 6.5f, 6.5f), point(6.5f, d - 6.5f), {}, {}};
    }
};

TEST(BcBorderTracer, TimingPathsOfASymbolGiveItsDimension) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const TimingSymbol symbol;
    const int d = symbol.modules->getWidth();
    TimingModulePaths paths = symbol.paths();
    EXPECT_EQ(countTimingModules(paths, *symbol.image), d);

    // Through a joint on one path: the module there is counted once.
    paths.throughOne.push_back(symbol.point(16.5f, 6.5f));
    EXPECT_EQ(countTimingModules(paths, *symbol.image), d);

    // A second path along a row of data modules counts something else.
    paths.endTwo = symbol.point(float(d) - 6.5f, 10.5f);
    EXPECT_NE(countTimingModules(paths, *symbol.image), d);
}

// Blur and noise merge neighbouring modules into one run and split one module into
// several: the count follows the timing pattern's pitch through both.
TEST(BcBorderTracer, TimingPathsCountModulesThatMergedOrSplit) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const TimingSymbol symbol;
    BitMatrix& image = *symbol.image;
    const auto pixel = [&](float u, float v) {
        const KbVector2<float> p = symbol.point(u, v);
        return KbVector2<int>{int(std::floor(p.x)), int(std::floor(p.y))};
    };
    // The light module 11 of the timing row turns dark: modules 10 to 12 make one dark run.
    const KbVector2<int> merged = pixel(11, 6);
    image.setRegion(merged.x, merged.y, 4, 4);
    // A light line splits the dark module 14 of the timing column.
    const KbVector2<int> split = pixel(6, 14.5f);
    for (int x = split.x - 2; x < split.x + 6; ++x)
        if (image.get(x, split.y))
            image.flip(x, split.y);
    ASSERT_FALSE(image.get(pixel(6.5f, 14.5f).x, pixel(6.5f, 14.5f).y));

    EXPECT_EQ(countTimingModules(symbol.paths(), image), symbol.modules->getWidth());
}

}  // namespace
