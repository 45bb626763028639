#include "readers/twod/qrcode/BcMicroQrGreyTiming.h"

#include "KeystonedSymbol.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The grey picture is read through a matrix enlarged twice from the picture region at (10, 10).
const KbVector2<float> regionOrigin{10, 10};

KbVector2<float> matrixOf(int d, KbVector2<float> module) {
    return (keystoned::pictureOf(d, module) - regionOrigin) * 2.0f;
}

// The finder's corners on the outer borders of its white and its dark ring, as the ring
// tracing gives them in the matrix, starting `first` corners round from the symbol's top-left.
struct FinderCorners {
    std::vector<KbVector2<float>> inner;
    std::vector<KbVector2<float>> outer;
    KbVector2<float> centre;
};

FinderCorners finderCorners(int d, int first) {
    static constexpr KbVector2<float> outerModules[4] = {{0, 0}, {7, 0}, {7, 7}, {0, 7}};
    static constexpr KbVector2<float> innerModules[4] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}};
    FinderCorners corners;
    for (int k = 0; k < 4; ++k) {
        corners.outer.push_back(matrixOf(d, outerModules[(k + first) % 4]));
        corners.inner.push_back(matrixOf(d, innerModules[(k + first) % 4]));
    }
    corners.centre = matrixOf(d, {3.5f, 3.5f});
    return corners;
}

float distance(KbVector2<float> a, KbVector2<float> b) { return std::sqrt(kbSquaredLength(a - b)); }

} // namespace

// Keystoned to a pixel and a half per module on the far side, where a binarization joins
// the timing modules, each dark timing module is found near its centre, whichever finder
// corner the rings start at.
TEST(BcMicroQrGreyTimingTest, FindsEveryDarkTimingModuleOfATiltedSymbol) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    for (const int version : {1, 2, 3, 4}) {
        const auto modules = twodtest::zintMatrix("-b MICROQR --vers=" + std::to_string(version) + " -d 12345");
        ASSERT_FALSE(modules.empty());
        const int d = modules->getWidth();
        const KbImageGray8U image = keystoned::drawn(*modules);
        const BcGrayView view{&image, regionOrigin, 0.5f};
        for (const int first : {0, 1, 3}) {
            SCOPED_TRACE("M" + std::to_string(version) + " rings from corner " + std::to_string(first));
            const FinderCorners finder = finderCorners(d, first);
            const auto timing = bcFindMicroQrTimingInGrey(view, finder.centre, finder.inner, finder.outer);
            ASSERT_TRUE(timing);
            EXPECT_EQ(timing->corner, (4 - first) % 4);
            ASSERT_EQ(timing->row.size(), size_t(d - 7) / 2);
            ASSERT_EQ(timing->column.size(), size_t(d - 7) / 2);
            for (size_t i = 0; i < timing->row.size(); ++i) {
                const float middle = float(2 * i + 8) + 0.5f;
                // A third of a module at the far side is a little over a matrix pixel.
                EXPECT_LT(distance(timing->row[i], matrixOf(d, {middle, 0.5f})), 1.2f) << "row module " << i;
                EXPECT_LT(distance(timing->column[i], matrixOf(d, {0.5f, middle})), 1.2f) << "column module " << i;
            }
        }
    }
}

// Rings that go round the mirrored way, a finder without timing patterns and a matrix
// without its picture give no timing.
TEST(BcMicroQrGreyTimingTest, GivesNoneWithoutTwoTimingPatterns) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const auto modules = twodtest::zintMatrix("-b MICROQR --vers=3 -d 12345");
    ASSERT_FALSE(modules.empty());
    const int d = modules->getWidth();
    const KbImageGray8U image = keystoned::drawn(*modules);
    FinderCorners mirrored = finderCorners(d, 0);
    std::reverse(mirrored.inner.begin(), mirrored.inner.end());
    std::reverse(mirrored.outer.begin(), mirrored.outer.end());
    EXPECT_FALSE(bcFindMicroQrTimingInGrey({&image, regionOrigin, 0.5f}, mirrored.centre, mirrored.inner,
                                           mirrored.outer));

    zxing::BitMatrix finderOnly(d, d);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (modules->get(x, y))
                finderOnly.set(x, y);
    const KbImageGray8U lone = keystoned::drawn(finderOnly);
    const FinderCorners finder = finderCorners(d, 0);
    EXPECT_FALSE(bcFindMicroQrTimingInGrey({&lone, regionOrigin, 0.5f}, finder.centre, finder.inner, finder.outer));
    EXPECT_FALSE(bcFindMicroQrTimingInGrey({}, finder.centre, finder.inner, finder.outer));
}
