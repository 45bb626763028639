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
    void addScanlines(int count) {
        const std::vector<bool> modules = zintdump::modules(zintdiscrete::kCodes[0].dump);
        const int length = (static_cast<int>(modules.size()) + 2 * kQuietModules) * kPixelsPerModule;
        Waveform<unsigned char> samples(static_cast<std::size_t>(length));
        Waveform<unsigned char> binary(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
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
            detector_.collectCandidates(record->runs, starts, ends);
            context_.addCandidates(record, detector_.symbology(), starts, ends);
        }
    }

    std::size_t estimatedScanlines() {
        const std::map<BcSymbology, const BcISymbologyDescription*> descriptions{{detector_.symbology(), &detector_.description()}};
        BcSharp1dCodeBoundaryEstimator estimator(context_, descriptions, false);
        estimator.estimate();
        for (const BcSharp1dSyntheticScanline& s : estimator.syntheticScanlines()) {
            EXPECT_EQ(s.symbology, BcSymbology::code39);
            // The boundaries are the code's first and last module edges.
            EXPECT_NEAR(s.start.x, kQuietModules * kPixelsPerModule, 1);
            EXPECT_NEAR(s.end.x, (static_cast<int>(zintdump::modules(zintdiscrete::kCodes[0].dump).size()) + kQuietModules) * kPixelsPerModule, 1);
        }
        return estimator.syntheticScanlines().size();
    }

    BcSharpSymbologyDetectorCode39 detector_;
    std::list<BcScanline> scanlines_;
    BcSharp1dFrameContext context_;
};

TEST_F(BoundaryEstimatorTest, OneScanlineGivesNothing) {
    addScanlines(1);
    EXPECT_EQ(estimatedScanlines(), 0u);
}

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

} // namespace
