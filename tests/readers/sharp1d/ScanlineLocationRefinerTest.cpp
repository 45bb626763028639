#include "engine/BcBarcodeLocation.h"
#include "imaging/BcScanline.h"
#include "readers/sharp1d/BcScanlineLocationRefiner.h"
#include "readers/sharp1d/BcSharp1dFrameContext.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

// A location from x = 100 to 100 + length, 40 high, reading to the right.
BcBarcodeLocation readingRight(int length = 200) {
    return BcBarcodeLocation({{100, 80}, {100 + length, 80}, {100 + length, 120}, {100, 120}});
}

struct Records {
    std::list<BcScanline> scanlines;
    std::list<BcSharp1dScanlineRecord> records;

    void add(KbVector2<int> start, KbVector2<int> end, const std::vector<uint16_t>& widths, bool synthetic = false) {
        scanlines.emplace_back(BcScanlineSegment{start, end}, Waveform<unsigned char>(), false);
        scanlines.back().setSynthetic(synthetic);
        BcBinarizedWaveform runs(widths.size());
        for (size_t i = 0; i < widths.size(); ++i)
            runs.setRun(i, widths[i]);
        records.push_back({&scanlines.back(), runs, false, true, {}});
    }
};

TEST(ScanlineLocationRefiner, FewRunsMoveTheSidesOntoTheScanlineEnds) {
    // The scanline starts 10 pixels before the start side and ends 10 after the end side.
    Records r;
    r.add({90, 100}, {310, 100}, {100, 20, 100});
    const auto refined = BcScanlineLocationRefiner().refine(r.records, readingRight());
    ASSERT_NE(refined, nullptr);
    EXPECT_EQ(refined->corner(0), (KbVector2<int>{90, 80}));
    EXPECT_EQ(refined->corner(3), (KbVector2<int>{90, 120}));
    EXPECT_EQ(refined->corner(1), (KbVector2<int>{310, 80}));
    EXPECT_EQ(refined->corner(2), (KbVector2<int>{310, 120}));
    EXPECT_FALSE(refined->refineHeight());
}

TEST(ScanlineLocationRefiner, AWideRunNearTheStartMarksTheQuietZone) {
    // Runs of 4 pixels with one of 80 as the third: the start side moves to its
    // end (4 + 4 + 80), the end side to the end of the last run.
    Records r;
    std::vector<uint16_t> widths{4, 4, 80};
    widths.resize(81, 4);
    r.add({100, 100}, {500, 100}, widths);
    const auto refined = BcScanlineLocationRefiner().refine(r.records, readingRight(400));
    ASSERT_NE(refined, nullptr);
    EXPECT_EQ(refined->corner(0).x, 188);
    EXPECT_EQ(refined->corner(3).x, 188);
    EXPECT_EQ(refined->corner(1).x, 496);
}

TEST(ScanlineLocationRefiner, RejectsWhatItCannotTrust) {
    struct Case {
        const char* what;
        KbVector2<int> start;
        KbVector2<int> end;
        std::vector<uint16_t> widths;
        bool synthetic;
    };
    const Case cases[] = {
        {"no runs", {100, 100}, {300, 100}, {}, false},
        {"only a synthetic scanline", {90, 100}, {310, 100}, {100, 20, 100}, true},
        // Sides moved inwards by 40 + 40 pixels, more than 30 % of the length.
        {"shifts beyond 30 %", {140, 100}, {260, 100}, {40, 40, 40}, false},
        // The direction test holds both ways round: scanlines turned well off the
        // reading direction, clockwise or counter-clockwise, are refused.
        {"turned clockwise", {100, 60}, {300, 140}, {100, 20, 100}, false},
        {"turned counter-clockwise", {100, 140}, {300, 60}, {100, 20, 100}, false},
    };
    for (const Case& c : cases) {
        Records r;
        r.add(c.start, c.end, c.widths, c.synthetic);
        EXPECT_EQ(BcScanlineLocationRefiner().refine(r.records, readingRight()), nullptr) << c.what;
    }
}

}  // namespace
