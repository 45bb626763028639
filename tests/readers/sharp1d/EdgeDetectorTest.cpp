/*
 * Checks the scanline edge detector at two levels: the static extraction of edges from one
 * profile, and the run that writes one map row per scanline. Flat, constant and step profiles fix
 * where an edge is marked, and the map test expects the step's edge at the same position. The last
 * test covers input that must be refused.
 */
#include "base/KbImageGray8U.h"
#include "imaging/BcScanlineEdgeDetector.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

using sharp1dtest::samplesOf;

namespace {

// The waveform has no entry for the first sample, so entry j stands for sample j + 1: a mark at
// index 18 is reported as position 19, which is also its column in the map.
std::vector<int> edgePositions(const std::vector<int>& values) {
    const Waveform<unsigned char> edges = BcScanlineEdgeDetector::extractScanlineEdges(samplesOf(values));
    std::vector<int> positions;
    for (size_t j = 0; j < edges.size(); ++j)
        if (edges[j] != 0)
            positions.push_back(static_cast<int>(j) + 1);
    return positions;
}

TEST(ScanlineEdgeDetector, EdgesOfProfiles) {
    EXPECT_TRUE(edgePositions(std::vector<int>(40, 0)).empty());
    // The unsmoothed zero ends make a rising edge at 2; the fall at the far end
    // lies beyond the last position examined.
    EXPECT_EQ(edgePositions(std::vector<int>(40, 100)), (std::vector<int>{2}));
    // A step: the derivative is equal at 19 and 20 and the plateau marks its first position.
    std::vector<int> step(20, 0);
    step.insert(step.end(), 20, 200);
    EXPECT_EQ(edgePositions(step), (std::vector<int>{19}));
    // Four samples give two entries, as the first and last sample have none, and a profile this
    // short yields no edge.
    EXPECT_EQ(BcScanlineEdgeDetector::extractScanlineEdges(samplesOf({9, 200, 9, 200})).size(), 2u);
    EXPECT_TRUE(edgePositions({9, 200, 9, 200}).empty());
}

TEST(ScanlineEdgeDetector, BuildsTheMapRowByRow) {
    std::vector<int> step(20, 0);
    step.insert(step.end(), 20, 200);
    const std::vector<BcScanline> scanlines{
        BcScanline(samplesOf(std::vector<int>(40, 0)), BcScanlineSegment{}),
        BcScanline(samplesOf(step), BcScanlineSegment{}),
    };
    // Starts as an empty image that owns nothing; run() must give it the size 40 by 2 and memory
    // of its own.
    KbImageGray8U map(nullptr, 0, 0, false);
    BcScanlineEdgeDetector detector(&scanlines, &map);
    EXPECT_TRUE(detector.hasValidInput());
    // The parameters count as valid only after run() has sized the map, while the input is valid
    // from the start.
    EXPECT_FALSE(detector.hasValidParameters());
    ASSERT_TRUE(detector.run());
    ASSERT_EQ(map.width(), 40);
    ASSERT_EQ(map.height(), 2);
    EXPECT_TRUE(map.ownsData());
    EXPECT_TRUE(detector.hasValidParameters());
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(map.getPixel(x, 0), 0) << x;
        EXPECT_EQ(map.getPixel(x, 1), x == 19 ? 1 : 0) << x;
    }
}

TEST(ScanlineEdgeDetector, RefusesScanlinesOfDifferentLengths) {
    const std::vector<BcScanline> scanlines{
        BcScanline(samplesOf(std::vector<int>(40, 0)), BcScanlineSegment{}),
        BcScanline(samplesOf(std::vector<int>(39, 0)), BcScanlineSegment{}),
    };
    KbImageGray8U map(5, 5);
    map.clear();
    BcScanlineEdgeDetector detector(&scanlines, &map);
    EXPECT_FALSE(detector.run());
    // A refused run must leave the caller's map as it was, here still 5 pixels wide.
    EXPECT_EQ(map.width(), 5);
    const std::vector<BcScanline> none;
    EXPECT_FALSE(BcScanlineEdgeDetector(&none, &map).run());
    // Two samples are too few for a scanline, even when it is the only one.
    const std::vector<BcScanline> short_{BcScanline(samplesOf({1, 2}), BcScanlineSegment{})};
    EXPECT_FALSE(BcScanlineEdgeDetector(&short_, &map).hasValidInput());
}

} // namespace
