#include "readers/twod/datamatrix/DataRegions.h"
#include "readers/twod/datamatrix/DetectionBand.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"
#include "readers/twod/datamatrix/TimingModules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using zxing::BitMatrix;
using zxing::PerspectiveTransform;
using zxing::Ref;
using namespace zxing::datamatrix;
using Vec = KbVector2<float>;

namespace {

// Dark pixels wherever `dark` says so.
template <typename Predicate>
Ref<BitMatrix> paint(int width, int height, Predicate dark) {
    Ref<BitMatrix> image(new BitMatrix(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(x, y))
                image->set(x, y);
    return image;
}

} // namespace

TEST(DataMatrixTimingModules, CountsOnlySymbolDimensions) {
    // A dotted edge of n modules of five pixels along y = 10..15, with its solid side
    // (the inside of an L) below it; modules alternate dark first.
    auto edge = [](int modules) {
        return paint(200, 60, [modules](int x, int y) {
            const int module = (x - 20) / 5;
            return x >= 20 && module < modules && y >= 10 && y < 15 && module % 2 == 0;
        });
    };
    const TimingEdgeInput corners{{20, 10}, {20, 50}, {0, 0}, {0, 0}, false};
    for (const int modules : {12, 14, 18}) {
        SCOPED_TRACE(modules);
        const Ref<BitMatrix> image = edge(modules);
        const std::vector<TimingModules> readings =
            locateTimingModules(*image, corners, {{20, 10}, {20 + 5 * float(modules), 10}});
        ASSERT_EQ(readings.size(), 1u);
        const TimingModules& found = readings.front();
        ASSERT_EQ(found.centres.size(), size_t(modules));
        for (int k = 0; k < modules; ++k) {
            EXPECT_NEAR(found.centres[size_t(k)].x, 22.5f + 5 * float(k), 1.0f) << k;
            EXPECT_NEAR(found.centres[size_t(k)].y, 10.5f, 1.0f) << k;
        }
    }
    // 28 and 30 modules are the size of no symbol side.
    for (const int modules : {28, 30}) {
        const Ref<BitMatrix> image = edge(modules);
        EXPECT_TRUE(locateTimingModules(*image, corners, {{20, 10}, {20 + 5 * float(modules), 10}}).empty())
            << modules;
    }
    EXPECT_TRUE(locateTimingModules(*edge(12), corners, {}).empty());
}

TEST(DataMatrixTimingModules, KeepsEachCountReadAtSomeDepth) {
    // Along x = 20..110 the lines two pixels deep and less cross 18 modules, the deeper ones 14,
    // as lines at several depths can count the narrow far modules of a slanted symbol.
    const Ref<BitMatrix> image = paint(200, 60, [](int x, int y) {
        const int module = y < 12 ? (x - 20) / 5 : (x - 20) * 14 / 90;
        return x >= 20 && x < 110 && y >= 10 && y < 16 && module % 2 == 0;
    });
    const TimingEdgeInput corners{{20, 10}, {20, 50}, {0, 0}, {0, 0}, false};
    const std::vector<TimingModules> readings = locateTimingModules(*image, corners, {{20, 10}, {110, 10}});
    std::vector<size_t> counts;
    for (const TimingModules& reading : readings)
        counts.push_back(reading.centres.size());
    EXPECT_EQ(counts, (std::vector<size_t>{18, 14}));
}

// The check that spares a corner of bars its refinement and timing search must pass every side
// the timing search could read, also where the refinement moves it some pixels inwards.
TEST(DataMatrixTimingModules, SidesWithTooFewColourChangesHoldNoTimingModules) {
    // Dark modules of five pixels at every other place from x = 20 along y = 10..15.
    auto dotted = [](int darkModules) {
        return paint(120, 60, [darkModules](int x, int y) {
            const int module = (x - 20) / 5;
            return x >= 20 && y >= 10 && y < 15 && module % 2 == 0 && module / 2 < darkModules;
        });
    };
    struct Case {
        const char* name;
        Ref<BitMatrix> image;
        float sideY;
        bool holds;
    };
    const Case cases[] = {
        {"timing modules just inside the side", dotted(6), 9, true},
        {"timing modules five pixels further in", dotted(6), 5, true},
        {"three dark modules: six runs", dotted(3), 9, true},
        {"two dark modules: four runs", dotted(2), 9, false},
        {"a solid edge", paint(120, 60, [](int, int y) { return y >= 10; }), 9, false},
        {"nothing", paint(120, 60, [](int, int) { return false; }), 9, false},
    };
    const Vec corner{20, 50};
    for (const Case& c : cases)
        EXPECT_EQ(mayHoldTimingModules(*c.image, corner, {{20, c.sideY}, {100, c.sideY}}), c.holds) << c.name;
    EXPECT_FALSE(mayHoldTimingModules(*dotted(6), corner, {}));
}

TEST(DataMatrixDetectionBand, FitsTheEdgeWhereTheColourEnds) {
    // Dark below the line y = 20 + x/10.
    const Ref<BitMatrix> image = paint(100, 60, [](int x, int y) { return float(y) + 0.5f >= 20 + float(x) / 10; });
    // A band along the edge, reaching from above the edge across it (the dark side),
    // scanned back upwards from its middle.
    const DetectionBand band{{10, 19}, {0.995037f, 0.0995037f}, {0, 1}, 4, 60, 1};
    const BandEdge edge = sampleBandProfile(*image, band);
    ASSERT_TRUE(edge.found);
    auto lineY = [](Vec p) { return 20 + p.x / 10; };
    EXPECT_NEAR(edge.start.x, 10, 0.01f);
    EXPECT_NEAR(edge.start.y, lineY(edge.start), 1.0f);
    EXPECT_NEAR(edge.end.y, lineY(edge.end), 1.0f);
    EXPECT_GT(edge.end.x, 55);

    struct Refused {
        const char* name;
        DetectionBand band;
    };
    const Refused refused[] = {
        {"middle line shorter than a pixel", {{10, 19}, {1, 0}, {0, 1}, 4, 1.5f, 1}},
        {"middle line off the band colour", {{10, 5}, {1, 0}, {0, 1}, 4, 60, 1}},
        {"far longer than the picture", {{10, 19}, {0.995037f, 0.0995037f}, {0, 1}, 4, 1e4f, 1}},
        {"far wider than the picture", {{10, 19}, {0.995037f, 0.0995037f}, {0, 1}, 1e4f, 60, 1}},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(sampleBandProfile(*image, r.band).found) << r.name;
}

TEST(DataMatrixDetectionBand, AlignsOntoTheLineOfMostBandPixels) {
    // A dark line two pixels wide at y = 30..31.
    const Ref<BitMatrix> image = paint(80, 60, [](int, int y) { return y == 30 || y == 31; });
    DetectionBand band{{10, 28.5f}, {1, 0}, {0, 1}, 1.5f, 40, 1};
    alignBandToLine(*image, band);
    EXPECT_FLOAT_EQ(band.origin.y, 30.5f);
    EXPECT_FLOAT_EQ(band.origin.x, 10);
    // Too narrow to move at all.
    DetectionBand narrow{{10, 28.5f}, {1, 0}, {0, 1}, 0.2f, 40, 1};
    alignBandToLine(*image, narrow);
    EXPECT_FLOAT_EQ(narrow.origin.y, 28.5f);
    // Reaching far past the picture: left where it is.
    DetectionBand far{{10, 28.5f}, {1, 0}, {0, 1}, 1e4f, 40, 1};
    alignBandToLine(*image, far);
    EXPECT_FLOAT_EQ(far.origin.y, 28.5f);
}

TEST(DataMatrixDataRegions, NodeUpdatesRefuseEdgesThatChangeTooMuch) {
    // Region frame to image: two pixels per module, shifted by (10, 20).
    const PerspectiveTransform t(2, 0, 10, 0, 2, 20, 0, 0, 1);
    NodeCell node{};
    node.left = {{10, 20}, {10, 40}};
    node.bottom = {{10, 20}, {30, 20}};
    ASSERT_TRUE(updateNodeCell(t, {0, 10}, {0, 0}, {10, 0}, node));
    EXPECT_FLOAT_EQ(node.left.end.y, 40);
    EXPECT_FLOAT_EQ(node.leftOf.start.x, 9);
    EXPECT_FLOAT_EQ(node.leftCentre.start.x, 11);
    EXPECT_FLOAT_EQ(node.below.start.y, 19);
    EXPECT_FLOAT_EQ(node.bottomCentre.end.y, 21);

    struct Case {
        const char* name;
        Vec p2;
        Vec p1;
        bool accepted;
    };
    const Case cases[] = {
        {"left edge 19% shorter", {0, 8.1f}, {10, 0}, true},
        {"left edge 25% shorter", {0, 7.5f}, {10, 0}, false},
        {"bottom edge a third longer", {0, 10}, {13.4f, 0}, false},
    };
    for (const Case& c : cases) {
        NodeCell fresh{};
        fresh.left = {{10, 20}, {10, 40}};
        fresh.bottom = {{10, 20}, {30, 20}};
        EXPECT_EQ(updateNodeCell(t, c.p2, {0, 0}, c.p1, fresh), c.accepted) << c.name;
    }
    // Two zero lengths have no ratio to fail; a measured edge against a zero one fails.
    NodeCell empty{};
    EXPECT_TRUE(updateNodeCell(t, {0, 0}, {0, 0}, {0, 0}, empty));
    EXPECT_FALSE(updateNodeCell(t, {0, 10}, {0, 0}, {10, 0}, empty));
}

TEST(DataMatrixGridFit, ResamplesPolylinesAndChecksTransforms) {
    struct Case {
        const char* name;
        std::vector<Vec> polyline;
        size_t points;
    };
    const Case cases[] = {
        {"one point", {{3, 3}}, 0},
        {"segment of three", {{0, 0}, {3, 0}}, 3},
        {"short segment skipped", {{0, 0}, {0.5f, 0}, {0.5f, 4}}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resamplePolyline(c.polyline).size(), c.points) << c.name;
    const std::vector<Vec> points = resamplePolyline({{0, 0}, {3, 0}});
    EXPECT_FLOAT_EQ(points.back().x, 2);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(isUsableTransform(PerspectiveTransform(1, 0, 0, 0, 1, 0, 0, 0, 1)));
    EXPECT_FALSE(isUsableTransform(PerspectiveTransform(1, 0, 0, 0, 1, 0, 0, 0, 0)));
    EXPECT_FALSE(isUsableTransform(PerspectiveTransform(1, 0, nan, 0, 1, 0, 0, 0, 1)));
}
