#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/sharp1d/BcScanlineList.h"
#include "readers/sharp1d/BcScanlinePlacement.h"
#include "readers/sharp1d/BcScanlineSamplingLinear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Segments = std::vector<BcScanlineSegment>;

BcBarcodeLocation rectangle(int x0, int y0, int x1, int y1) {
    return BcBarcodeLocation(std::vector<KbVector2<int>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

ScanlinePlacementParameters inImage(int width, int height, bool fit = true) {
    return {width, height, 1.2f, 1.0f, fit};
}

// Offsets of horizontal segments from a row, by their start points.
std::vector<int> rowsOf(const Segments& segments, int centreRow) {
    std::vector<int> rows;
    for (const BcScanlineSegment& s : segments)
        rows.push_back(s.start.y - centreRow);
    return rows;
}

std::vector<int> range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

TEST(Placement, AcrossJoinsTheSidesAtStripCentres) {
    const BcBarcodeLocation location = rectangle(0, 0, 100, 20);
    Segments segments;
    computeScanlineSegmentsAcross(inImage(200, 200, false), location, 2, segments, true);
    EXPECT_EQ(segments, (Segments{{{-10, 5}, {110, 5}}, {{-10, 15}, {110, 15}}}));
    computeScanlineSegmentsAcross(inImage(200, 200), location, 2, segments, true);
    EXPECT_EQ(segments, (Segments{{{0, 5}, {110, 5}}, {{0, 15}, {110, 15}}}));
    computeScanlineSegmentsAcross(inImage(200, 200), location, 0, segments, true);
    EXPECT_TRUE(segments.empty());
}

TEST(Placement, AcrossDropsWhatIsShorterThanTenPixelsInside) {
    // Extended by a tenth at each end: x from -12 to 108 and -11 to 109 in an image 99 and 100 wide.
    Segments segments;
    computeScanlineSegmentsAcross(inImage(10, 50), rectangle(-2, 0, 98, 10), 1, segments, true);
    EXPECT_TRUE(segments.empty());
    computeScanlineSegmentsAcross(inImage(11, 50), rectangle(-2, 0, 98, 10), 1, segments, true);
    EXPECT_EQ(segments, (Segments{{{0, 5}, {10, 5}}}));
}

TEST(Placement, ParallelCountsAndOffsets) {
    // Segment i of n lies i x height / n pixels across the centre line, i running
    // over n whole numbers from 1 - floor((n + 1) / 2).
    struct Case {
        int height;
        std::vector<int> rows;
    };
    for (const Case& c : std::vector<Case>{
             {12, range(-5, 6)},        // one per pixel of height
             {2, {-1, 0, 0, 0, 1}},      // at least 5: -2 to 2 times 0.4 pixels
             {80, {}},                   // at most 51
         }) {
        Segments segments;
        computeParallelScanlineSegments(inImage(640, 480), rectangle(100, 200, 400, 200 + c.height), 5, 51, segments,
                                        true, 1.0f);
        if (c.rows.empty()) {
            ASSERT_EQ(segments.size(), 51u);
            EXPECT_EQ(segments.front().start.y, 240 - 39);
            EXPECT_EQ(segments.back().start.y, 240 + 39);
            continue;
        }
        EXPECT_EQ(rowsOf(segments, 200 + c.height / 2), c.rows) << c.height;
        // 1.2 times the code length, centred on the code.
        EXPECT_EQ(segments.front().start.x, 70);
        EXPECT_EQ(segments.front().end.x, 430);
    }
}

TEST(Placement, ParallelSqueezesALocationIntoTheImage) {
    // A code reaching past the left border: its corners move onto the border
    // (0 to 150), it is extended (-15 to 165) and each segment is clipped where
    // it leaves the image (0 to 165).
    Segments segments;
    computeParallelScanlineSegments(inImage(300, 100), rectangle(-50, 40, 150, 50), 5, 51, segments, true, 1.0f);
    ASSERT_EQ(segments.size(), 10u);
    for (const BcScanlineSegment& s : segments) {
        EXPECT_EQ(s.start.x, 0);
        EXPECT_EQ(s.end.x, 165);
    }
    // Extended length below 10 pixels: nothing, when fitting.
    computeParallelScanlineSegments(inImage(300, 100), rectangle(20, 40, 26, 50), 5, 51, segments, true, 1.0f);
    EXPECT_TRUE(segments.empty());
    computeParallelScanlineSegments(inImage(300, 100, false), rectangle(20, 40, 26, 50), 5, 51, segments, true, 1.0f);
    EXPECT_EQ(segments.size(), 10u);
}

TEST(Placement, ParallelSegmentsThatStayInsideKeepTheirStretchBeforeTheCode) {
    // A code read down and to the right whose start corner touches the top border: the
    // segments near that corner leave the picture and end on the border, the others
    // still begin a tenth of the code's length (20 pixels) before its start side.
    const BcBarcodeLocation location(std::vector<KbVector2<int>>{{150, 0}, {291, 141}, {249, 183}, {108, 42}});
    Segments segments;
    computeParallelScanlineSegments(inImage(400, 400), location, 5, 51, segments, true, 4.0f);
    ASSERT_GE(segments.size(), 5u);
    int onBorder = 0;
    int before = 0;
    for (const BcScanlineSegment& s : segments) {
        // Along the code from its start side, which passes through (150, 0).
        const float along = (static_cast<float>(s.start.x - 150) + static_cast<float>(s.start.y)) / std::sqrt(2.0f);
        onBorder += s.start.y == 0 ? 1 : 0;
        before += std::fabs(along + 20.0f) <= 1.5f ? 1 : 0;
    }
    EXPECT_GT(onBorder, 0);
    EXPECT_GT(before, 0);
    EXPECT_EQ(onBorder + before, static_cast<int>(segments.size()));
}

TEST(Placement, AppendsUnlessToldToClear) {
    Segments segments{{{1, 1}, {2, 2}}};
    computeParallelScanlineSegments(inImage(640, 480), rectangle(100, 200, 400, 212), 5, 51, segments, false, 1.0f);
    EXPECT_EQ(segments.size(), 13u);
    EXPECT_EQ(segments.front(), (BcScanlineSegment{{1, 1}, {2, 2}}));
    // No spacing at all still gives a bounded count.
    computeParallelScanlineSegments(inImage(640, 480), rectangle(100, 200, 400, 212), 5, 51, segments, true, 0.0f);
    EXPECT_EQ(segments.size(), 51u);
}

TEST(Placement, LogSpacedPacksSegmentsNearTheCentreLine) {
    Segments segments;
    computeLogSpacedScanlineSegments(inImage(640, 480, false), rectangle(100, 100, 400, 200), 5, 11, segments, true);
    // Fractions 0, 10^(2j/5) / 100 of a usable height of 100 pixels.
    EXPECT_EQ(rowsOf(segments, 150), (std::vector<int>{0, 1, 3, 6, 16, 40, -1, -3, -6, -16, -40}));
    EXPECT_EQ(segments.front().start.x, 70);
    // A location no higher than the count: parallel segments one pixel apart.
    computeLogSpacedScanlineSegments(inImage(640, 480), rectangle(100, 100, 400, 108), 5, 11, segments, true);
    EXPECT_EQ(rowsOf(segments, 104), range(-3, 4));
}

TEST(Placement, MadeFromAnImage) {
    const KbImageGray8U image(640, 480);
    const Segments segments = makeParallelScanlineSegments(51, image, rectangle(100, 200, 400, 212), 1, 5, 1.2f, 1.0f);
    EXPECT_EQ(segments.size(), 12u);
}

TEST(ScanlineList, SamplesTheSegmentsAcrossALocation) {
    auto image = std::make_shared<KbImageGray8U>(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image->setPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 251));
    const auto location = std::make_shared<BcBarcodeLocation>(rectangle(20, 20, 180, 60));
    const BcScanlineList list(image, location, 2, 4);
    ASSERT_EQ(list.size(), 4u);
    BcScanlineSamplingLinear sampler(image.get(), 1);
    int row = 25;
    for (const BcScanline& s : list) {
        EXPECT_EQ(s.start(), (KbVector2<int>{4, row}));
        EXPECT_EQ(s.end(), (KbVector2<int>{196, row}));
        Waveform<unsigned char> expected;
        sampler.sample(s.segment(), expected);
        EXPECT_TRUE(std::equal(s.samples().begin(), s.samples().end(), expected.begin(), expected.end()));
        row += 10;
    }
    EXPECT_TRUE(BcScanlineList(nullptr, location, 0, 4).empty());
}

} // namespace
