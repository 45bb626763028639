#include "readers/twod/qrcode/BcQrFinderRingCheck.h"

#include "QrTestImages.h"
#include "readers/twod/ZintDump.h"
#include "readers/twod/qrcode/BcQrBullseyeDetector.h"
#include "readers/twod/qrcode/FinderPatternFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Going round the finder's rings, a Micro QR symbol's timing row comes before its timing
// column. Rings whose corners go round the other way, as a mirrored symbol's would, put
// the column first: the check refuses them, though both timing patterns are found.
TEST(BcQrFinderRingCheck, RefusesRingsThatGoRoundTheMirroredWay) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    for (const int version : {1, 4}) {
        const auto modules = twodtest::zintMatrix("-b 97 --vers=" + std::to_string(version) + " -d 12345");
        const size_t darkTimingModules = size_t(modules->getWidth() - 7) / 2;
        for (const float angle : {0.f, 90.f, 250.f}) {
            SCOPED_TRACE("M" + std::to_string(version) + " angle " + std::to_string(angle));
            const auto frame = qrframes::renderSymbol(*modules, 400, 400, {200, 200, 5, angle, 0});
            zxing::qrcode::FinderPatternFinder finder(*frame);
            const auto pattern = finder.findLargestPattern();
            ASSERT_TRUE(pattern);
            BcQrFinderRingCheck check(*frame, **pattern);
            BcQrBullseyeDetector rings(*frame, check.centre);
            ASSERT_TRUE(rings.detect());

            std::vector<KbVector2<float>> inner = rings.innerCorners;
            std::vector<KbVector2<float>> outer = rings.outerCorners;
            std::vector<KbVector2<float>> row;
            std::vector<KbVector2<float>> column;
            ASSERT_TRUE(check.findTimingPatterns(inner, outer, row, column));
            EXPECT_EQ(row.size(), darkTimingModules);
            EXPECT_EQ(column.size(), darkTimingModules);

            inner = rings.innerCorners;
            outer = rings.outerCorners;
            std::reverse(inner.begin(), inner.end());
            std::reverse(outer.begin(), outer.end());
            EXPECT_FALSE(check.findTimingPatterns(inner, outer, row, column));
        }
    }
}

}  // namespace
