/*
 * Draws one Code 39 symbol as synthetic grey rows and checks how many averaged scanlines the
 * boundary estimator derives from them and where those lie. The fixture puts each row into a
 * shared frame context as a record with start and end candidates, then runs a fresh estimator over
 * whatever the context holds. Rows must therefore be added before estimating, and later additions
 * build on earlier ones.
 */
#include "readers/sharp1d/BcSharp1dCodeBoundaryEstimator.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode39.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "readers/sharp1d/ZintDiscreteCodes.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <vector>

namespace {

constexpr int kPixelsPerModule = 3;
constexpr int kQuietModules = 12;

// Parallel horizontal scanlines, 4 pixels apart, across a Code 39 drawn from
// x = kQuietModules modules on, each with the detector's candidates.
class BoundaryEstimatorTest : public ::testing::Test {
protected:
    // Rows accumulate over calls, but y restarts at 100 each time, so a second call repeats the
    // first call's positions. Grey and binary samples share the same edges, which keeps
    // thresholding out of these tests.
    void addScanlines(int count) {
        const std::vector<bool> modules = zintdump::modules(zintdiscrete::kCodes[0].dump);
        const int length = (static_cast<int>(modules.size()) + 2 * kQuietModules) * kPixelsPerModule;
        Waveform<unsigned char> samples(static_cast<std::size_t>(length));
        Waveform<unsigned char> binary(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            // Negative in the left quiet zone: pixel 35 gives 11 - 12 = -1 and pixel 36 gives
            // module 0. The range check on the next line must come before the lookup.
            const int module = i / kPixelsPerModule - kQuietModules;
            const bool bar = module >= 0 && module < static_cast<int>(modules.size()) && modules[static_cast<std::size_t>(module)];
            samples[static_cast<std::size_t>(i)] = bar ? 40 : 215;
            binary[static_cast<std::size_t>(i)] = bar ? 0 : 255;
        }
        for (int k = 0; k < count; ++k) {
            const int y = 100 + 4 * k;
            scanlines_.emplace_back(BcScanlineSegment{{0, y}, {length - 1, y}}, samples, false);
            const BcSharp1dScanlineRecord* record = context_.addRecord(&scanlines_.back(), BcBinarizedWaveform(binary), true);
            std::vector<BcPatternCandidate> starts;
            std::vector<BcPatternCandidate> ends;
            detector_.collectCandidates(record->runs, record->searchTables, starts, ends);
            context_.addCandidates(record, detector_.symbology(), starts, ends);
        }
    }

    std::vector<BcSharp1dSyntheticScanline> estimate() {
        const std::map<BcSymbology, const BcISymbologyDescription*> descriptions{{detector_.symbology(), &detector_.description()}};
        BcSharp1dCodeBoundaryEstimator estimator(context_, descriptions, false);
        estimator.estimate();
        return estimator.syntheticScanlines();
    }

    // Checks each result's position on the way to counting them; with no results only the count
    // says anything.
    std::size_t estimatedScanlines() {
        const std::vector<BcSharp1dSyntheticScanline> synthetic = estimate();
        for (const BcSharp1dSyntheticScanline& s : synthetic) {
            EXPECT_EQ(s.symbology, BcSymbology::code39);
            // The boundaries are the code's first and last module edges.
            EXPECT_NEAR(s.start.x, kQuietModules * kPixelsPerModule, 1);
            EXPECT_NEAR(s.end.x, (static_cast<int>(zintdump::modules(zintdiscrete::kCodes[0].dump).size()) + kQuietModules) * kPixelsPerModule, 1);
        }
        return synthetic.size();
    }

    BcSharpSymbologyDetectorCode39 detector_;
    // A list, because addRecord takes the address of an element and later insertions must not move
    // it.
    std::list<BcScanline> scanlines_;
    BcSharp1dFrameContext context_;
};

TEST_F(BoundaryEstimatorTest, OneScanlineGivesNothing) {
    addScanlines(1);
    EXPECT_EQ(estimatedScanlines(), 0u);
}

// The second call adds to the two rows already in the context, making three.
TEST_F(BoundaryEstimatorTest, TwoPairsGiveNothingAndThreeGiveOne) {
    addScanlines(2);
    EXPECT_EQ(estimatedScanlines(), 0u);
    addScanlines(1);
    EXPECT_EQ(estimatedScanlines(), 1u);
}

TEST_F(BoundaryEstimatorTest, AtMostNineteenAveragedScanlines) {
    addScanlines(25);
    EXPECT_EQ(estimatedScanlines(), 19u);
}

// The averaged samples run on beyond the code's boundaries, which are the
// synthetic scanline's end points: every bar edge of the average must map back
// onto the bar edge it came from, give or take the pixel or two by which the
// fitted boundary lines miss the drawn edges.
TEST_F(BoundaryEstimatorTest, SyntheticSamplesMapOntoTheCode) {
    addScanlines(3);
    const std::vector<BcSharp1dSyntheticScanline> synthetic = estimate();
    // Stops here on any other count, since element 0 is read next.
    ASSERT_EQ(synthetic.size(), 1u);
    const BcScanline scanline(synthetic[0].sampled, synthetic[0].samples, false);
    const std::vector<bool> modules = zintdump::modules(zintdiscrete::kCodes[0].dump);
    std::vector<float> drawnEdges;
    // Both ends count as edges without comparing neighbours, which also keeps m - 1 and m in
    // range.
    for (std::size_t m = 0; m <= modules.size(); ++m)
        if (m == 0 || m == modules.size() || modules[m] != modules[m - 1])
            drawnEdges.push_back(static_cast<float>((static_cast<int>(m) + kQuietModules) * kPixelsPerModule));
    std::vector<float> averagedEdges;
    const Waveform<unsigned char>& samples = synthetic[0].samples;
    // 128 lies about midway between the drawn 40 and 215. A crossing between samples i - 1 and i
    // is placed at i - 0.5 before being mapped back to the image.
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 128) != (samples[i] < 128))
            averagedEdges.push_back(syntheticScanlinePoint(scanline, static_cast<float>(i) - 0.5f).x);
    // Edges are compared by index, so one lost or extra edge would misalign all that follow.
    ASSERT_EQ(averagedEdges.size(), drawnEdges.size());
    for (std::size_t k = 0; k < drawnEdges.size(); ++k)
        EXPECT_NEAR(averagedEdges[k], drawnEdges[k], 2.0f) << "edge " << k;
}

} // namespace
