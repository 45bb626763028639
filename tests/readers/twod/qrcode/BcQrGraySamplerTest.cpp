#include "KeystonedSymbol.h"
#include "readers/twod/ZintDump.h"

#include "readers/twod/qrcode/BcQrGraySampler.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using zxing::ArrayRef;
using zxing::BitMatrix;
using zxing::DetectorResult;
using zxing::Ref;
using zxing::ResultPoint;

namespace {

// What a detector reports: modules spoiled by its binarization and the corners it found, here in
// a matrix enlarged twice from the picture region at (10, 10).
Ref<DetectorResult> detected(int dimension, const std::array<KbVector2<float>, 4>& corners) {
    Ref<BitMatrix> spoiled(new BitMatrix(dimension, dimension));
    spoiled->setRegion(0, 0, dimension, dimension);
    ArrayRef<Ref<ResultPoint>> points(4);
    for (size_t k = 0; k < 4; ++k)
        points[int(k)] = new ResultPoint((corners[k].x - 10) * 2, (corners[k].y - 10) * 2);
    return Ref<DetectorResult>(new DetectorResult(spoiled, points, 1));
}

} // namespace

// The function modules' colours agree with the symbols an independent encoder draws.
TEST(BcQrGraySamplerTest, FunctionModulesHaveTheColoursOfRealSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    struct Case {
        const char* zint;
        bool microQr;
    };
    for (const Case& c : {Case{"-b MICROQR --vers=1 -d 12345", true}, Case{"-b MICROQR --vers=4 -d 'Micro 4'", true},
                          Case{"-b QRCODE --vers=2 -d two", false}, Case{"-b QRCODE --vers=7 -d seven", false}}) {
        const auto modules = twodtest::zintMatrix(c.zint);
        ASSERT_FALSE(modules.empty()) << c.zint;
        const int d = modules->getWidth();
        int known = 0;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                const int colour = bcQrFunctionModuleColour(d, c.microQr, x, y);
                if (colour < 0)
                    continue;
                ++known;
                EXPECT_EQ(colour, modules->get(x, y) ? 1 : 0) << c.zint << " at " << x << ", " << y;
            }
        // Finders with separators and both timing patterns.
        EXPECT_EQ(known, c.microQr ? 64 + 2 * (d - 8) : 3 * 64 + 2 * (d - 16)) << c.zint;
    }
}

// Keystoned to a pixel and a half per module, with corners half a pixel off where the
// binarization moved the edges, the grey still gives every module.
TEST(BcQrGraySamplerTest, ModulesAreReadFromGrayAlongARefinedGrid) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    for (const char* zint : {"-b MICROQR --vers=1 -d 12345", "-b MICROQR --vers=2 -d AB12"}) {
        const auto modules = twodtest::zintMatrix(zint);
        ASSERT_FALSE(modules.empty()) << zint;
        const KbImageGray8U image = keystoned::drawn(*modules);
        const float off = 0.5f;
        auto corners = keystoned::cornersOf(modules->getWidth());
        corners[0] = corners[0] + KbVector2<float>{off, off};
        corners[1] = corners[1] + KbVector2<float>{-off, -off};
        corners[2] = corners[2] + KbVector2<float>{off, -off};
        corners[3] = corners[3] + KbVector2<float>{-off, off};
        const BcGrayView view{&image, {10, 10}, 0.5f};
        const auto sampled = bcSampleQrFromGray(view, *detected(modules->getWidth(), corners), true);
        ASSERT_FALSE(sampled.empty()) << zint;
        for (int y = 0; y < modules->getHeight(); ++y)
            for (int x = 0; x < modules->getWidth(); ++x)
                EXPECT_EQ(sampled.front()->get(x, y), modules->get(x, y)) << zint << " at " << x << ", " << y;
    }
}

// A grid reaching past the picture, or no picture at all, gives no modules.
TEST(BcQrGraySamplerTest, NoModulesOutsideThePicture) {
    KbImageGray8U image(60, 60);
    const std::array<KbVector2<float>, 4> beyond = {{{40, 40}, {70, 40}, {70, 70}, {40, 70}}};
    EXPECT_TRUE(bcSampleQrFromGray({&image, {10, 10}, 0.5f}, *detected(11, beyond), true).empty());
    EXPECT_TRUE(bcSampleQrFromGray({nullptr, {10, 10}, 0.5f}, *detected(11, keystoned::cornersOf(11)), true).empty());
}
