/*
 * Checks the geometry and sample handling that scanline reading builds on: mapping between sample
 * indices and image points, reversing, copying, half-pixel resampling, the derivative and clipping
 * to the image. Several tests build their scanline with line(), whose samples hold their own
 * index, so a result shows which sample ended up where. valuesOf() turns the samples back into a
 * vector to compare. The tests share no state and can run in any order.
 */
#include "imaging/BcScanline.h"
#include "imaging/BcScanlineSegment.h"
#include "readers/sharp1d/BcHalfPixelScanline.h"
#include "readers/sharp1d/ScanlineMetaData.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

using sharp1dtest::samplesOf;

namespace {

std::vector<unsigned char> valuesOf(const KbVector<unsigned char>& v) { return {v.begin(), v.end()}; }

BcScanline line(int samples, KbVector2<int> start, KbVector2<int> end) {
    std::vector<int> values;
    for (int i = 0; i < samples; ++i)
        values.push_back(i);
    return BcScanline(samplesOf(values), BcScanlineSegment{start, end});
}

// Eleven samples span ten steps, here of (1, 0.5) each, so sample 4 lies at y = 4 x 0.5 = 2.
TEST(Scanline, PointsAlongTheLine) {
    const BcScanline s = line(11, {0, 0}, {10, 5});
    EXPECT_EQ(s.pointAt(0).x, 0.0f);
    EXPECT_EQ(s.pointAt(10).x, 10.0f);
    EXPECT_EQ(s.pointAt(10).y, 5.0f);
    EXPECT_FLOAT_EQ(s.pointAt(4).y, 2.0f);
    // One sample: steps of the whole segment.
    const BcScanline one = line(1, {2, 2}, {4, 3});
    // The step is (2, 1), and an index past the last sample carries on along the line: 2 + 2 x 2 =
    // 6 and 2 + 2 x 1 = 4.
    EXPECT_EQ(one.pointAt(2).x, 6.0f);
    EXPECT_EQ(one.pointAt(2).y, 4.0f);
}

// The index scales with the number of samples, not of steps, so this is no exact inverse of
// pointAt: the point at x = 5 gives 6, while pointAt(6) has x = 6.
TEST(Scanline, IndexOfAPoint) {
    const BcScanline s = line(11, {0, 0}, {10, 0});
    EXPECT_EQ(s.indexOfPoint({5, 0}), 6);   // roundf(11 x 0.5)
    EXPECT_EQ(s.indexOfPoint({10, 0}), 10); // clamped to the last sample
    EXPECT_EQ(s.indexOfPoint({-3, 0}), 0);
    EXPECT_EQ(s.indexOfPoint({2, 7}), 2);   // projected first
    // The plain distance between the points, 3-4-5, without projecting onto the line first, which
    // would give 3.
    EXPECT_EQ(s.distanceFromStart({3, 4}), 5);
    // A line of one point has no direction: every point is at sample 0.
    EXPECT_EQ(line(3, {4, 4}, {4, 4}).indexOfPoint({9, 9}), 0);
}

TEST(Scanline, ReverseTwiceRestores) {
    BcScanline s = line(4, {1, 2}, {4, 2});
    s.reverse();
    EXPECT_EQ(valuesOf(s.samples()), (std::vector<unsigned char>{3, 2, 1, 0}));
    EXPECT_EQ(s.start(), (KbVector2<int>{4, 2}));
    EXPECT_TRUE(s.reversed());
    s.reverse();
    EXPECT_EQ(valuesOf(s.samples()), (std::vector<unsigned char>{0, 1, 2, 3}));
    EXPECT_EQ(s.end(), (KbVector2<int>{4, 2}));
    EXPECT_FALSE(s.reversed());
}

TEST(Scanline, CopiesOwnTheirSamples) {
    unsigned char borrowed[3] = {7, 8, 9};
    const Waveform<unsigned char> view(borrowed, 3);
    EXPECT_FALSE(view.ownsData());
    BcScanline s(BcScanlineSegment{{0, 0}, {2, 0}}, view, true);
    EXPECT_TRUE(s.inverted());
    EXPECT_FALSE(s.synthetic());
    s.setSynthetic(true);
    const BcScanline copy = s;
    // Written after the copy was made: a copy still pointing at the array would show 1 in place of
    // 7.
    borrowed[0] = 1;
    EXPECT_TRUE(copy.samples().ownsData());
    EXPECT_EQ(valuesOf(copy.samples()), (std::vector<unsigned char>{7, 8, 9}));
    EXPECT_TRUE(copy.inverted() && copy.synthetic());
}

// n samples become 2n - 1. The values in between are means with halves rounded up: (0 + 255) / 2 =
// 127.5 gives 128, and (255 + 100) / 2 = 177.5 gives 178. Sample i moves to index 2i and must keep
// its image point.
TEST(Scanline, HalfPixelStepsKeepEverySampleAndItsPoint) {
    const BcScanline s(samplesOf({0, 255, 100}), BcScanlineSegment{{0, 0}, {4, 2}});
    const BcScanline half = halfPixelScanline(s);
    EXPECT_EQ(valuesOf(half.samples()), (std::vector<unsigned char>{0, 128, 255, 178, 100}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(half.pointAt(2 * i).x, s.pointAt(i).x);
        EXPECT_FLOAT_EQ(half.pointAt(2 * i).y, s.pointAt(i).y);
    }
    EXPECT_TRUE(halfPixelScanline(BcScanline(samplesOf({}), BcScanlineSegment{{0, 0}, {0, 0}})).samples().empty());
}

// The expected values fit (next - current + 255) / 2 rounded down, one fewer than the samples: no
// change gives 127, a fall of 10 gives 245 / 2 = 122, and the full swings give 255 and 0. The
// output is reused, so a single sample must also empty what the previous call left.
TEST(Waveform, Derivative) {
    Waveform<unsigned char> out;
    computeWaveformDerivative(samplesOf({10, 10, 0, 1}), out);
    EXPECT_EQ(valuesOf(out), (std::vector<unsigned char>{127, 122, 128}));
    computeWaveformDerivative(samplesOf({0, 255, 0}), out);
    EXPECT_EQ(valuesOf(out), (std::vector<unsigned char>{255, 0}));
    computeWaveformDerivative(samplesOf({5}), out);
    EXPECT_TRUE(out.empty());
}

TEST(ScanlineMetaData, Defaults) {
    const ScanlineMetaData none;
    EXPECT_EQ(none.start, (KbVector2<int>{-1, -1}));
    EXPECT_EQ(none.startSample, -1);
    EXPECT_FALSE(none.decoded);
    const ScanlineMetaData some({1, 2}, {3, 4});
    EXPECT_EQ(some.end, (KbVector2<int>{3, 4}));
    EXPECT_EQ(some.endSample, -1);
}

// The right and bottom edges are exclusive: 199 is the last column inside and 200 is already out.
// Cut segments keep their direction. The one beyond a corner overlaps the image with its bounding
// box only, since x + y is 420 all along it and at most 398 in the image.
TEST(ClipSegment, Cases) {
    const KbRectangle<int> image{0, 0, 200, 200};
    struct Case {
        const char* name;
        BcScanlineSegment in;
        bool inside;
        BcScanlineSegment out;
    };
    for (const Case& c : std::vector<Case>{
             {"inside", {{10, 10}, {100, 50}}, true, {{10, 10}, {100, 50}}},
             {"cut on the left", {{-10, 5}, {110, 5}}, true, {{0, 5}, {110, 5}}},
             {"cut at both ends", {{-50, 100}, {250, 100}}, true, {{0, 100}, {199, 100}}},
             {"reversed, cut at both ends", {{250, 100}, {-50, 100}}, true, {{199, 100}, {0, 100}}},
             {"oblique", {{-10, -10}, {10, 10}}, true, {{0, 0}, {10, 10}}},
             {"wholly left", {{-30, 5}, {-10, 50}}, false, {{-30, 5}, {-10, 50}}},
             {"vertical outside", {{-1, 5}, {-1, 50}}, false, {{-1, 5}, {-1, 50}}},
             {"vertical inside, cut", {{5, -5}, {5, 300}}, true, {{5, 0}, {5, 199}}},
             {"on the border", {{199, 0}, {199, 199}}, true, {{199, 0}, {199, 199}}},
             {"one point inside", {{3, 3}, {3, 3}}, true, {{3, 3}, {3, 3}}},
             {"beyond a corner", {{190, 230}, {230, 190}}, false, {{190, 230}, {230, 190}}},
             {"one past the last column", {{200, 5}, {200, 50}}, false, {{200, 5}, {200, 50}}},
         }) {
        BcScanlineSegment out;
        EXPECT_EQ(clipSegmentToRect(c.in, image, out), c.inside) << c.name;
        // Compared for refused segments too, which must come back unchanged in the output.
        EXPECT_EQ(out, c.out) << c.name;
    }
}

} // namespace
