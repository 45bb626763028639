#include "readers/sharp1d/BcBinarizeWaveformBarCountAware.h"
#include "readers/sharp1d/BcBinarizeWaveformComposite.h"
#include "readers/sharp1d/BcBinarizeWaveformFengTan.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizeWaveformInsideBoundingRays.h"
#include "readers/sharp1d/BcBinarizeWaveformLocalPeaks.h"
#include "readers/sharp1d/BcBinarizeWaveformMovingAverage.h"
#include "readers/sharp1d/BcBinarizeWaveformWolf.h"
#include "readers/sharp1d/BcHalfPixelScanline.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

using sharp1dtest::samplesOf;
using Runs = std::vector<uint16_t>;

namespace {

std::vector<int> repeated(const std::vector<std::pair<int, int>>& pieces) {
    std::vector<int> values;
    for (const auto& [value, count] : pieces)
        values.insert(values.end(), static_cast<size_t>(count), value);
    return values;
}

// Bars of 40 and spaces of 200, `width` samples each, between white margins.
std::vector<int> barsAndSpaces(int count, int width, int margin) {
    std::vector<std::pair<int, int>> pieces{{200, margin}};
    for (int k = 0; k < count; ++k) {
        pieces.push_back({40, width});
        pieces.push_back({200, width});
    }
    pieces.back().second = margin;
    return repeated(pieces);
}

TEST(Binarizers, EmptyWaveformGivesNoRunsAndSuccess) {
    BcBinarizeWaveformHistogram histogram(true, 0);
    BcBinarizeWaveformLocalPeaks peaks;
    BcBinarizeWaveformMovingAverage average(28);
    BcBinarizeWaveformFengTan fengTan;
    BcBinarizeWaveformWolf wolf;
    BcBinarizeWaveformComposite composite;
    for (BcIBinarizeWaveform* b : std::vector<BcIBinarizeWaveform*>{&histogram, &peaks, &average, &fengTan, &wolf, &composite}) {
        BcBinarizedWaveform out = sharp1dtest::runsOf(true, {5, 5});
        EXPECT_TRUE(b->binarize(Waveform<unsigned char>(), out));
        EXPECT_EQ(out.runCount(), 0u);
    }
    // The histogram binarizer does not move on to its next mode.
    EXPECT_EQ(histogram.mode(), 0);
}

TEST(HistogramBinarizer, CyclesItsModesFromReset) {
    BcBinarizeWaveformHistogram histogram(true, 2);
    histogram.reset();
    EXPECT_EQ(histogram.name(), "histogram_closer-to-white");
    BcBinarizedWaveform out;
    const Waveform<unsigned char> line = samplesOf(barsAndSpaces(5, 4, 10));
    histogram.binarize(line, out);
    EXPECT_EQ(histogram.name(), "histogram_close-to-black");
    histogram.binarize(line, out);
    EXPECT_EQ(histogram.name(), "histogram_middle");
    histogram.binarize(line, out);
    EXPECT_EQ(histogram.mode(), 0);
    // A fixed mode stays, reset or not.
    BcBinarizeWaveformHistogram fixed(false, 1);
    fixed.binarize(line, out);
    fixed.reset();
    EXPECT_EQ(fixed.mode(), 1);
}

TEST(HistogramBinarizer, ConstantProfileIsOneWhiteRun) {
    for (const int value : {0, 100, 255}) {
        BcBinarizeWaveformHistogram histogram(false, 0);
        BcBinarizedWaveform out;
        EXPECT_TRUE(histogram.binarize(samplesOf(std::vector<int>(30, value)), out));
        EXPECT_EQ(out.runs(), (Runs{30})) << value;
        EXPECT_TRUE(out.firstRunIsWhite());
    }
}

TEST(HistogramBinarizer, ThresholdLiesInTheValleyBetweenThePeaks) {
    // Bars in bin 2 (16..23), spaces in bin 25 (200..207).
    for (const int mode : {0, 1, 2}) {
        BcBinarizeWaveformHistogram histogram(false, mode);
        BcBinarizedWaveform out;
        histogram.binarize(samplesOf(barsAndSpaces(6, 5, 12)), out);
        const int t = histogram.threshold();
        EXPECT_EQ(t % 8, 0);
        EXPECT_GT(t, 23);
        EXPECT_LT(t, 200);
        EXPECT_EQ(out.runCount(), 13u);
    }
    // Mode 0 leans towards the light peak, mode 1 towards the dark one.
    BcBinarizeWaveformHistogram light(false, 0);
    BcBinarizeWaveformHistogram dark(false, 1);
    BcBinarizedWaveform out;
    const Waveform<unsigned char> line = samplesOf(barsAndSpaces(6, 5, 12));
    light.binarize(line, out);
    dark.binarize(line, out);
    EXPECT_GT(light.threshold(), dark.threshold());
}

TEST(HistogramBinarizer, SharpensBeforeComparing) {
    // A sample of 100 between 200s sharpens to (400 - 400) / 2 = 0, below any
    // threshold above 0; the neighbours sharpen to 250 and the ends to 200.
    BcBinarizeWaveformHistogram histogram(false, 2);
    BcBinarizedWaveform out;
    std::vector<int> values = barsAndSpaces(6, 5, 12);
    values[2] = 100;
    histogram.binarize(samplesOf(values), out);
    EXPECT_EQ(out.run(0), 2);
    EXPECT_EQ(out.run(1), 1);
}

TEST(HistogramBinarizer, SharpenedSamplesRoundTowardsZeroBeforeComparing) {
    // Samples in two neighbouring bins leave the threshold at 0. The middle sample
    // sharpens to (40 - 41) / 2, which rounds to 0 and is light, or to (40 - 42) / 2 = -1,
    // which is dark.
    struct Case {
        int right;
        Runs runs;
    };
    for (const Case& c : {Case{21, {5}}, Case{22, {2, 1, 2}}}) {
        BcBinarizeWaveformHistogram histogram(false, 2);
        BcBinarizedWaveform out;
        histogram.binarize(samplesOf({20, 20, 10, c.right, 20}), out);
        EXPECT_EQ(histogram.threshold(), 0);
        EXPECT_EQ(out.runs(), c.runs) << c.right;
    }
    // On random profiles every sample's level is its sharpened value, rounded towards
    // zero, against the threshold.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 255);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<int> values(static_cast<size_t>(1 + trial % 40));
        for (int& v : values)
            v = value(random);
        BcBinarizeWaveformHistogram histogram(false, trial % 3);
        BcBinarizedWaveform out;
        histogram.binarize(samplesOf(values), out);
        const int t = histogram.threshold();
        const auto at = [&values](size_t i) { return values[std::min(i, values.size() - 1)]; };
        Waveform<unsigned char> levels(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            levels[i] = (4 * values[i] - at(i == 0 ? 0 : i - 1) - at(i + 1)) / 2 >= t ? 255 : 0;
        const BcBinarizedWaveform expected(levels);
        EXPECT_EQ(out.runs(), expected.runs()) << trial;
        EXPECT_EQ(out.isWhite(0), expected.isWhite(0)) << trial;
    }
}

// Pixels of bars drawn at 1.5 pixels per module from `phase` on, each pixel the mean of the
// page it covers, blurred by a Gaussian of `sigma` pixels, between light margins of ten modules.
std::vector<int> pixelsOfModules(const std::vector<int>& elements, float phase, float sigma) {
    constexpr float module = 1.5f;
    std::vector<std::pair<float, float>> bars;
    float x = phase + 10 * module;
    bool bar = true;
    for (const int width : elements) {
        if (bar)
            bars.emplace_back(x, x + static_cast<float>(width) * module);
        x += static_cast<float>(width) * module;
        bar = !bar;
    }
    std::vector<float> page(static_cast<size_t>(x + 10 * module));
    for (size_t i = 0; i < page.size(); ++i) {
        float dark = 0.0f;
        for (const auto& [from, to] : bars)
            dark += std::max(0.0f, std::min(static_cast<float>(i + 1), to) - std::max(static_cast<float>(i), from));
        page[i] = 200.0f - 160.0f * dark;
    }
    std::vector<int> pixels(page.size());
    const auto last = static_cast<int>(page.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        float sum = 0.0f;
        float weights = 0.0f;
        for (int k = -3; k <= 3; ++k) {
            const float w = std::exp(-0.5f * static_cast<float>(k * k) / (sigma * sigma));
            sum += w * page[static_cast<size_t>(std::clamp(i + k, 0, last))];
            weights += w;
        }
        pixels[static_cast<size_t>(i)] = static_cast<int>(std::lround(sum / weights));
    }
    return pixels;
}

TEST(HistogramBinarizer, HalfPixelStepsKeepEveryElementOfCodesBelowTwoPixelsPerModule) {
    // Bars and spaces of one and two modules; at half-pixel steps, 3 and 6 samples.
    const std::vector<int> elements{1, 2, 2, 1, 2, 1, 1, 2, 2, 1, 1, 2, 1, 2, 2};
    for (const float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
        for (const float sigma : {0.6f, 0.7f}) {
            const BcScanline scanline(samplesOf(pixelsOfModules(elements, phase, sigma)), BcScanlineSegment{{0, 0}, {60, 0}});
            const BcScanline half = halfPixelScanline(scanline);
            for (const int mode : {0, 1, 2}) {
                SCOPED_TRACE("phase " + std::to_string(phase) + ", sigma " + std::to_string(sigma) + ", mode " +
                             std::to_string(mode));
                BcBinarizeWaveformHistogram histogram(false, mode);
                BcBinarizedWaveform out;
                ASSERT_TRUE(histogram.binarizeHalfPixelSteps(half.samples(), out));
                ASSERT_EQ(out.runCount(), elements.size() + 2);
                for (size_t k = 0; k < elements.size(); ++k)
                    EXPECT_NEAR(out.run(k + 1), 3 * elements[k], 2) << k;
            }
        }
    }
}

TEST(LocalPeaksBinarizer, NeedsTenPeaksOfContrast) {
    BcBinarizeWaveformLocalPeaks peaks;
    EXPECT_EQ(peaks.name(), "local-peaks");
    BcBinarizedWaveform out;
    for (const std::vector<int>& values : {std::vector<int>{0, 255}, barsAndSpaces(9, 8, 20),
                                           repeated({{100, 20}, {110, 8}, {100, 8}, {110, 8}, {100, 20}})}) {
        EXPECT_TRUE(peaks.binarize(samplesOf(values), out));
        EXPECT_EQ(out.runCount(), 0u);
    }
    EXPECT_TRUE(peaks.binarize(samplesOf(barsAndSpaces(12, 8, 20)), out));
    EXPECT_EQ(out.runCount(), 25u);
    EXPECT_EQ(out.run(1), 8);
}

TEST(LocalPeaksBinarizer, FollowsContrastAlongTheLine) {
    // Twelve bars of 40 on 200, then twelve of 140 on 250: one global threshold
    // would lose the second group; the local one keeps both.
    std::vector<std::pair<int, int>> pieces{{200, 20}};
    for (int k = 0; k < 12; ++k)
        pieces.insert(pieces.end(), {{40, 8}, {200, 8}});
    for (int k = 0; k < 12; ++k)
        pieces.insert(pieces.end(), {{140, 8}, {250, 8}});
    pieces.back().second = 20;
    BcBinarizeWaveformLocalPeaks peaks;
    BcBinarizedWaveform out;
    peaks.binarize(samplesOf(repeated(pieces)), out);
    EXPECT_EQ(out.runCount(), 49u);
}

TEST(WolfBinarizer, ConstantProfileIsOneRun) {
    BcBinarizeWaveformWolf wolf;
    BcBinarizedWaveform out;
    wolf.binarize(samplesOf(std::vector<int>(40, 255)), out);
    EXPECT_EQ(out.runs(), (Runs{40}));
    EXPECT_TRUE(out.firstRunIsWhite());
    wolf.binarize(samplesOf(std::vector<int>(40, 100)), out);
    EXPECT_FALSE(out.firstRunIsWhite());
}

TEST(WindowBinarizers, ReadBarsAndSpaces) {
    BcBinarizeWaveformMovingAverage average(28);
    BcBinarizeWaveformFengTan fengTan;
    BcBinarizeWaveformWolf wolf;
    const Waveform<unsigned char> line = samplesOf(barsAndSpaces(8, 6, 40));
    for (BcIBinarizeWaveform* b : std::vector<BcIBinarizeWaveform*>{&average, &fengTan, &wolf}) {
        BcBinarizedWaveform out;
        EXPECT_TRUE(b->binarize(line, out));
        EXPECT_EQ(out.runCount(), 17u);
        EXPECT_EQ(out.run(0), 40);
        EXPECT_EQ(out.run(1), 6);
        EXPECT_TRUE(b->name().empty());
    }
}

TEST(CompositeBinarizer, AlternatesStartingWithTheHistogram) {
    std::vector<int> values = barsAndSpaces(8, 6, 40);
    // A lone dip that the moving average keeps and the sharpened histogram
    // threshold does not.
    values[10] = 120;
    values[11] = 120;
    const Waveform<unsigned char> line = samplesOf(values);
    BcBinarizeWaveformComposite composite;
    BcBinarizeWaveformHistogram histogram(true, 0);
    BcBinarizeWaveformMovingAverage average(28);
    BcBinarizedWaveform byHistogram;
    BcBinarizedWaveform byAverage;
    histogram.binarize(line, byHistogram);
    average.binarize(line, byAverage);
    ASSERT_NE(byHistogram.runs(), byAverage.runs());
    BcBinarizedWaveform out;
    composite.binarize(line, out);
    EXPECT_EQ(out.runs(), byHistogram.runs());
    composite.binarize(line, out);
    EXPECT_EQ(out.runs(), byAverage.runs());
}

TEST(InsideBoundingRaysBinarizer, WhitensOutsideTheRays) {
    BcBinarizeWaveformHistogram inner(true, 0);
    BcBinarizeWaveformInsideBoundingRays binarizer(&inner);
    EXPECT_EQ(binarizer.name(), "inside-bounding-rays");
    // A horizontal line of 101 samples from (0, 10) to (100, 10), rays standing
    // up at x = 20 and x = 80 (given in the other order).
    binarizer.setSegment({0, 10}, {100, 10});
    binarizer.setRays({{80, 0}, {0, 1}}, {{20, 50}, {0, -1}});
    EXPECT_TRUE(binarizer.hasValidGeometry());
    const Waveform<unsigned char> line = samplesOf(barsAndSpaces(25, 2, 1));
    BcBinarizedWaveform out;
    ASSERT_TRUE(binarizer.binarize(line, out));
    EXPECT_TRUE(out.firstRunIsWhite());
    EXPECT_EQ(out.run(0), 21);
    EXPECT_EQ(out.runs().back(), 21);
    // The inner binarizer follows reset.
    binarizer.reset();
    EXPECT_EQ(inner.mode(), 0);
}

TEST(InsideBoundingRaysBinarizer, GeometryThatCannotCross) {
    BcBinarizeWaveformHistogram inner(false, 0);
    BcBinarizeWaveformInsideBoundingRays binarizer(&inner);
    binarizer.setSegment({0, 10}, {100, 10});
    // A ray along the scanline never crosses it.
    binarizer.setRays({{20, 0}, {0, 1}}, {{0, 5}, {1, 0}});
    BcBinarizedWaveform out = sharp1dtest::runsOf(true, {7});
    EXPECT_FALSE(binarizer.binarize(samplesOf(std::vector<int>(101, 200)), out));
    EXPECT_EQ(out.runs(), (Runs{7}));
    struct Case {
        BcBinarizeWaveformInsideBoundingRays::Ray a;
        BcBinarizeWaveformInsideBoundingRays::Ray b;
        bool valid;
    };
    for (const Case& c : std::vector<Case>{
             {{{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}, false},  // one origin
             {{{0, 0}, {0, 1}}, {{0, 5}, {0, -1}}, false}, // one line
             {{{0, 0}, {0, 1}}, {{5, 0}, {0, 1}}, true},   // parallel apart
             {{{0, 0}, {0, 1}}, {{0, 0}, {0, 0}}, true},   // a zero direction is not parallel
         }) {
        binarizer.setRays(c.a, c.b);
        EXPECT_EQ(binarizer.hasValidGeometry(), c.valid);
    }
    binarizer.setSegment({3, 3}, {3, 3});
    EXPECT_FALSE(binarizer.hasValidGeometry());
}

TEST(BarCountAwareBinarizer, KeepsTheStrongestExtrema) {
    BcBinarizeWaveformBarCountAware binarizer;
    EXPECT_EQ(binarizer.name(), "bar-count-aware");
    binarizer.setStartsWhite(true);
    binarizer.setBarCount(2);
    BcBinarizedWaveform out;
    // Two bars with a weak wobble inside the first, and a weak dip at the start.
    // The chain 0 1 3 5 6 7 10 12 14 loses the dip (first step) and the wobble
    // (5 to 6, merged into 3 to 7); the edges then lie at samples 4, 8, 11 and 13.
    const std::vector<int> values{200, 190, 200, 200, 60, 50, 70, 40, 60, 200, 200, 40, 40, 200, 200};
    ASSERT_TRUE(binarizer.binarize(samplesOf(values), out));
    EXPECT_TRUE(out.firstRunIsWhite());
    EXPECT_EQ(out.runs(), (Runs{4, 4, 3, 2, 2}));
    EXPECT_EQ(out.totalWidth(), values.size());
}

TEST(BarCountAwareBinarizer, Failures) {
    BcBinarizeWaveformBarCountAware binarizer;
    binarizer.setStartsWhite(true);
    binarizer.setBarCount(1);
    BcBinarizedWaveform out = sharp1dtest::runsOf(true, {9});
    EXPECT_FALSE(binarizer.binarize(samplesOf({200, 40}), out));
    EXPECT_FALSE(binarizer.binarize(samplesOf(std::vector<int>(20, 128)), out));
    // Three bars asked for, one present.
    binarizer.setBarCount(3);
    EXPECT_FALSE(binarizer.binarize(samplesOf({200, 200, 40, 40, 200, 200}), out));
    EXPECT_EQ(out.runs(), (Runs{9}));
}

TEST(BarCountAwareBinarizer, StartingDark) {
    BcBinarizeWaveformBarCountAware binarizer;
    binarizer.setStartsWhite(false);
    binarizer.setBarCount(1);
    BcBinarizedWaveform out;
    // A dark piece with one light run: the rising interval's crossing is at its
    // start, the falling one stops at once.
    ASSERT_TRUE(binarizer.binarize(samplesOf({40, 40, 120, 200, 120, 40, 40}), out));
    EXPECT_FALSE(out.firstRunIsWhite());
    EXPECT_EQ(out.totalWidth(), 7);
}

} // namespace
