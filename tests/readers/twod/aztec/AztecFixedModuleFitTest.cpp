#include "readers/twod/aztec/AztecFixedModuleFit.h"

#include "AztecTestSymbols.h"
#include "readers/twod/aztec/AztecGreyModules.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using zxing::BitMatrix;
using zxing::PerspectiveTransform;
using zxing::Ref;

namespace {

using Quad = std::array<KbVector2<float>, 4>;

Ref<PerspectiveTransform> gridTo(const Quad& q, int dimension) {
    const float d = float(dimension);
    return PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, d, 0, d, d, 0, d, q[0].x, q[0].y, q[1].x, q[1].y,
                                                              q[2].x, q[2].y, q[3].x, q[3].y);
}

// A symbol's corners seen obliquely, its left edge side pixels tall: the right edge 70 % of the
// left one's height, 90 % as far.
Quad keystoned(float side) {
    return {KbVector2<float>{12.3f, 10.6f},
            {12.3f + 0.9f * side, 10.6f + 0.15f * side},
            {12.3f + 0.9f * side, 10.6f + 0.85f * side},
            {12.3f, 10.6f + side}};
}

// The modules drawn with the grid's corners at the picture's pixel edges q, each pixel the mean
// of its area, dark 60 on light 220.
KbImageGray8U pictureThrough(const BitMatrix& modules, const Quad& q, int side) {
    const int d = modules.getWidth();
    const float fd = float(d);
    const Ref<PerspectiveTransform> toModules = PerspectiveTransform::quadrilateralToQuadrilateral(
        q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y, 0, 0, fd, 0, fd, fd, 0, fd);
    KbImageGray8U image(side, side);
    constexpr int sub = 4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int dark = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const KbVector2<float> m = toModules->transform(
                        {float(x) + (float(sx) + 0.5f) / sub, float(y) + (float(sy) + 0.5f) / sub});
                    dark += m.x >= 0 && m.y >= 0 && m.x < fd && m.y < fd && modules.get(int(m.x), int(m.y)) ? 1 : 0;
                }
            image.setPixel(x, y, uint8_t(std::lround(220 - 160.0f * float(dark) / (sub * sub))));
        }
    return image;
}

}  // namespace

// Seen obliquely at under two pixels a module, a grid half a module off on the far side reads a
// good share of the modules wrong; moved onto the bull's-eye and the reference lines the grey
// picture shows, it reads all but a few.
TEST(AztecFixedModuleFit, MovesAGridOffByHalfAModuleOntoTheSymbol) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const struct {
        const char* arguments;
        float leftModule;
    } cases[] = {{"--vers=20 -d 'Full range sixteen layers'", 1.8f}, {"--vers=12 -d 'Full range eight layers'", 1.7f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + c.arguments);
        ASSERT_FALSE(modules.empty());
        const int d = modules->getWidth();
        const float side = float(d) * c.leftModule;
        const Quad truth = keystoned(side);
        const KbImageGray8U picture = pictureThrough(*modules, truth, int(side) + 25);
        const BcGrayView view{&picture, {0, 0}, 1};
        // The matrix's pixel (x, y) lies at point (x, y): half a pixel before its picture edges.
        const auto toMatrix = [](Quad q, KbVector2<float> off) {
            for (auto& p : q)
                p = p + off;
            return q;
        };
        const Quad matrixTruth = toMatrix(truth, {-0.5f, -0.5f});
        Quad start = matrixTruth;
        const float module = c.leftModule;
        start[1] = start[1] + KbVector2<float>{0.5f, -0.4f} * (0.7f * module);
        start[2] = start[2] + KbVector2<float>{-0.4f, 0.5f} * (0.7f * module);
        start[3] = start[3] + KbVector2<float>{0.3f, 0.3f} * module;
        const Ref<BitMatrix> before = zxing::aztec::sampleGreyModules(view, *gridTo(start, d), d);
        ASSERT_TRUE(before);
        const int wrongBefore = aztectest::differences(*before, *modules);
        EXPECT_GT(wrongBefore, d);

        const Ref<PerspectiveTransform> fitted =
            zxing::aztec::fitGridToFixedModules(view, *gridTo(start, d), d, false, false);
        ASSERT_TRUE(fitted);
        const Ref<BitMatrix> after = zxing::aztec::sampleGreyModules(view, *fitted, d);
        ASSERT_TRUE(after);
        // A few modules at the far corners stay wrong, well within what the codewords correct.
        const int wrongAfter = aztectest::differences(*after, *modules);
        EXPECT_LT(4 * wrongAfter, wrongBefore) << wrongBefore << " " << wrongAfter;
        EXPECT_LT(wrongAfter, d);
    }
}

// A compact symbol has no fixed modules beyond its bull's-eye: seen obliquely at two pixels a
// module, a grid through its mode-message ring a third of a module off lies modules off at the
// outer layers. Fitted ring by ring outwards to every module, it reads them.
TEST(AztecFixedModuleFit, MovesAGridFromTheModeMessageRingOntoEveryModule) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const struct {
        const char* arguments;
        float leftModule;
    } cases[] = {{"--vers=4 -d 'Compact four layers'", 2.0f}, {"--vers=12 -d 'Full range eight layers'", 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + c.arguments);
        ASSERT_FALSE(modules.empty());
        const int d = modules->getWidth();
        const float side = float(d) * c.leftModule;
        // The matrix's pixel (x, y) lies at point (x, y), half a pixel before its picture edges.
        const Quad truth = keystoned(side);
        const KbImageGray8U picture = pictureThrough(*modules, truth, int(side) + 25);
        const BcGrayView view{&picture, {0, 0}, 1};
        Quad matrixTruth = truth;
        for (auto& p : matrixTruth)
            p = p + KbVector2<float>{-0.5f, -0.5f};
        const Ref<PerspectiveTransform> toMatrix = gridTo(matrixTruth, d);
        // The mode-message ring's corners, seven modules from the centre of a full-range symbol and
        // five of a compact one, each found up to a third of a module off.
        const float ring = d < 30 ? 5.0f : 7.0f;
        const float low = float(d) / 2 - ring;
        const float high = float(d) / 2 + ring;
        const KbVector2<float> ringCorners[4] = {{low, low}, {high, low}, {high, high}, {low, high}};
        const KbVector2<float> errors[4] = {{0.3f, 0}, {0, -0.3f}, {-0.3f, 0.3f}, {0, 0.3f}};
        Quad found;
        for (size_t k = 0; k < 4; ++k)
            found[k] = toMatrix->transform(ringCorners[k] + errors[k]);
        const Ref<PerspectiveTransform> start = PerspectiveTransform::quadrilateralToQuadrilateral(
            low, low, high, low, high, high, low, high, found[0].x, found[0].y, found[1].x, found[1].y, found[2].x,
            found[2].y, found[3].x, found[3].y);
        const Ref<BitMatrix> before = zxing::aztec::sampleGreyModules(view, *start, d);
        ASSERT_TRUE(before);
        const int wrongBefore = aztectest::differences(*before, *modules);
        EXPECT_GT(wrongBefore, 4 * d);

        const Ref<PerspectiveTransform> fitted = zxing::aztec::fitGridToAllModules(view, *start, d);
        ASSERT_TRUE(fitted);
        const Ref<BitMatrix> after = zxing::aztec::sampleGreyModules(view, *fitted, d);
        ASSERT_TRUE(after);
        EXPECT_LT(aztectest::differences(*after, *modules), d / 4) << wrongBefore;
    }
}

TEST(AztecFixedModuleFit, NeedsAGreyPictureThatHoldsTheFixedModules) {
    const KbImageGray8U picture(20, 20);
    const Quad inside = {KbVector2<float>{2, 2}, {17, 2}, {17, 17}, {2, 17}};
    const Quad beyond = {KbVector2<float>{2, 2}, {40, 2}, {40, 40}, {2, 40}};
    EXPECT_FALSE(zxing::aztec::fitGridToFixedModules({}, *gridTo(inside, 15), 15, true, false));
    EXPECT_FALSE(zxing::aztec::fitGridToFixedModules({&picture, {0, 0}, 1}, *gridTo(beyond, 23), 23, false, false));
    EXPECT_FALSE(zxing::aztec::fitGridToAllModules({}, *gridTo(inside, 15), 15));
    EXPECT_FALSE(zxing::aztec::fitGridToAllModules({&picture, {0, 0}, 1}, *gridTo(beyond, 23), 23));
}
