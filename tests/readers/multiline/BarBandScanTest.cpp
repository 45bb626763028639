#include "readers/multiline/BcBarBandScan.h"

#include "readers/twod/PixelLine.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

// Rows top to bottom of runs, light first, starting at x = 0.
zxing::BitMatrix runsImage(const std::vector<int>& runs, int height, int top = 0, int rows = -1) {
    int width = 0;
    for (const int run : runs)
        width += run;
    zxing::BitMatrix bits(width, height);
    int x = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (i % 2 == 1)
            for (int y = top; y < (rows < 0 ? height : top + rows); ++y)
                for (int dx = 0; dx < runs[i]; ++dx)
                    bits.set(x + dx, y);
        x += runs[i];
    }
    return bits;
}

// A light run, then bars and spaces of the given widths, then an optional quiet zone.
std::vector<int> pattern(int lead, const std::vector<int>& bars, int space, int quiet) {
    std::vector<int> runs{lead};
    for (size_t i = 0; i < bars.size(); ++i) {
        runs.push_back(bars[i]);
        if (i + 1 < bars.size())
            runs.push_back(space);
    }
    if (quiet > 0)
        runs.push_back(quiet);
    return runs;
}

TEST(BarBandScan, KeepsRegularStretchesWithKnownEnds) {
    struct Case {
        const char* name;
        std::vector<int> runs;
        bool kept;
        // Where the kept stretch starts, when not after the first run.
        int start = -1;
    };
    const Case cases[] = {
        {"seven steady bars", pattern(10, std::vector<int>(7, 3), 3, 10), true},
        {"the same to the line's end", pattern(10, std::vector<int>(7, 3), 3, 0), false},
        {"six bars: eleven runs", pattern(10, std::vector<int>(6, 3), 3, 10), false},
        // A bar 3 wider than the mean: beyond the 2 allowed below 12 pixels, within the
        // quarter allowed from there on.
        {"a widened narrow bar", pattern(10, {8, 8, 8, 11, 8, 8, 8}, 8, 20), false},
        {"a widened wide bar", pattern(10, {16, 16, 16, 19, 16, 16, 16}, 16, 40), true},
        // Set against the quiet zone, lighter than the gaps, as a binarization sets them.
        {"first and last bars widened by the quiet zone", pattern(50, {7, 4, 4, 4, 4, 4, 7}, 7, 50), true},
        // The mark and the first bar make a stretch of two, too short to keep.
        {"a mark across the quiet zone", {10, 9, 50, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 50}, true, 69},
    };
    for (const Case& c : cases) {
        const zxing::BitMatrix bits = runsImage(c.runs, 1);
        const zxing::PixelLine line(bits, KbVector2<float>{0, 0}, KbVector2<float>{float(bits.getWidth() - 1), 0});
        std::vector<BcBarSegment> segments;
        EXPECT_EQ(collectRegularRunSegments(line, segments), c.kept) << c.name;
        ASSERT_EQ(segments.size(), c.kept ? 1U : 0U) << c.name;
        if (!c.kept)
            continue;
        // From the first bar's start to the start of the space after the last bar.
        EXPECT_EQ(segments[0].start.x, float(c.start < 0 ? c.runs[0] : c.start)) << c.name;
        EXPECT_EQ(segments[0].end.x, float(bits.getWidth() - c.runs.back())) << c.name;
    }
}

TEST(BarBandScan, FindsBandsOfSeveralLinesWithClearEnds) {
    // Seven bars of 3 over rows 10 to 15 of a 30 pixel high image.
    const std::vector<int> runs = pattern(20, std::vector<int>(7, 3), 3, 20);
    const zxing::BitMatrix bits = runsImage(runs, 30, 10, 6);
    const KbVector2<float> along{1, 0};
    const KbVector2<float> step{0, 1};
    const KbVector2<float> start{0, 10};
    const KbVector2<float> end{float(bits.getWidth() - 1), 10};

    // One line is one segment: no band.
    EXPECT_TRUE(scanParallelLinesForEdges(bits, 1, start, end, along, step).empty());

    const std::vector<BcBarBand> bands = scanParallelLinesForEdges(bits, 6, start, end, along, step);
    ASSERT_EQ(bands.size(), 1U);
    EXPECT_NEAR(bands[0].firstEnd.x, 20.0f, 0.5f);
    EXPECT_NEAR(bands[0].secondEnd.x, 20.0f + 7 * 3 + 6 * 3, 0.5f);
    EXPECT_NEAR(bands[0].firstEnd.y, 12.5f, 0.5f);
    EXPECT_EQ(bands[0].barWidth, 3);
    EXPECT_EQ(bands[0].spaceWidth, 3);
    EXPECT_EQ(bands[0].bandWidth, 5);

    // Lines cast the other way give the band the same way round.
    const std::vector<BcBarBand> reversed = scanParallelLinesForEdges(bits, 6, end, start, along, step);
    ASSERT_EQ(reversed.size(), 1U);
    EXPECT_LT(reversed[0].firstEnd.x, reversed[0].secondEnd.x);
}

TEST(BarBandScan, ReadsLinesOnWholePixelRowsAsDigitalLines) {
    // Two bands of bars that start a pixel later on each row, one dark pixel on each
    // band's second row: lines on whole pixels are read from the rows themselves, lines
    // a hair below them step as digital lines, over the same pixels.
    zxing::BitMatrix bits(120, 30);
    for (const int top : {4, 16})
        for (int y = top; y < top + 6; ++y) {
            for (int bar = 0; bar < 9; ++bar)
                for (int dx = 0; dx < 3; ++dx)
                    bits.set(20 + top + (y - top) + 6 * bar + dx, y);
            if (y == top + 1)
                bits.set(2 + top, y);
        }
    const KbVector2<float> along{1, 0};
    const KbVector2<float> step{0, 1};
    const KbVector2<float> hair{0, 1.0f / 64};
    for (const auto& [first, last] : {std::pair{0, 119}, std::pair{5, 110}, std::pair{30, 119}}) {
        const KbVector2<float> start{float(first), 2};
        const KbVector2<float> end{float(last), 2};
        const std::vector<BcBarBand> rows = scanParallelLinesForEdges(bits, 26, start, end, along, step);
        const std::vector<BcBarBand> lines = scanParallelLinesForEdges(bits, 26, start + hair, end + hair, along, step);
        ASSERT_EQ(rows.size(), lines.size()) << first;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].firstEnd.x, lines[k].firstEnd.x) << first;
            EXPECT_EQ(rows[k].firstEnd.y, lines[k].firstEnd.y) << first;
            EXPECT_EQ(rows[k].secondEnd.x, lines[k].secondEnd.x) << first;
            EXPECT_EQ(rows[k].secondEnd.y, lines[k].secondEnd.y) << first;
            EXPECT_EQ(rows[k].barWidth, lines[k].barWidth) << first;
            EXPECT_EQ(rows[k].bandWidth, lines[k].bandWidth) << first;
        }
        if (first == 0)
            EXPECT_EQ(rows.size(), 2U);
    }
}

TEST(BarBandScan, WantsClearAreasBeyondBandEnds) {
    // The band ends at x = 10 on row 10, pitch 4: the walks cover x = 11 to 18.
    struct Case {
        const char* name;
        int darkX;  // -1 for none
        int darkY;
        bool quiet;
    };
    const Case cases[] = {
        {"clear", -1, 0, true},
        {"the band's own dark edge first", 11, 10, true},
        {"dark 2 * pitch - 1 beyond, after light", 17, 10, false},
        {"dark beside the centre line", 14, 13, false},
        {"dark past the walks", 19, 10, true},
    };
    for (const Case& c : cases) {
        zxing::BitMatrix bits(40, 20);
        if (c.darkX >= 0)
            bits.set(c.darkX, c.darkY);
        EXPECT_EQ(isQuietBeyondBandEnd(bits, {10, 10}, 4, 4, {1, 0}), c.quiet) << c.name;
    }
    // At a pitch of 12 (walks over x = 11 to 34) a speck of noise of 3 is let by, a bar of 4 not.
    for (const auto& [width, quiet] : {std::pair{3, true}, std::pair{4, false}}) {
        zxing::BitMatrix bits(60, 40);
        for (int x = 20; x < 20 + width; ++x)
            bits.set(x, 10);
        EXPECT_EQ(isQuietBeyondBandEnd(bits, {10, 10}, 12, 4, {1, 0}), quiet) << width;
    }
    // Walks that leave the image fail.
    const zxing::BitMatrix small(14, 20);
    EXPECT_FALSE(isQuietBeyondBandEnd(small, {10, 10}, 4, 4, {1, 0}));
}

TEST(BarBandScan, FitsRectanglesAlongThePrincipalAxis) {
    KbQuadrilateral<float> box;
    EXPECT_FALSE(fitOrientedRectangle({{1, 1}}, box));
    // Points along a line turned by 30 degrees, spread 2 across it.
    const float c = 0.8660254f, s = 0.5f;
    std::vector<KbVector2<float>> points;
    for (const float u : {0.0f, 10.0f, 20.0f, 30.0f})
        for (const float v : {-1.0f, 1.0f})
            points.push_back({5 + c * u - s * v, 7 + s * u + c * v});
    ASSERT_TRUE(fitOrientedRectangle(points, box));
    const auto length = [](KbVector2<float> a, KbVector2<float> b) { return std::sqrt(kbSquaredLength(a - b)); };
    EXPECT_NEAR(length(box[0], box[1]), 30.0f, 1e-3f);
    EXPECT_NEAR(length(box[0], box[3]), 2.0f, 1e-3f);
    const auto [scatter, mean] = pointScatter(points);
    EXPECT_NEAR(mean.x, 5 + c * 15, 1e-4f);
    EXPECT_NEAR(mean.y, 7 + s * 15, 1e-4f);
    EXPECT_NEAR(scatter(0, 1), scatter(1, 0), 1e-6f);
}

} // namespace
