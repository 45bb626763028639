#include "readers/twod/aztec/AztecGreyModules.h"

#include "AztecTestSymbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using zxing::BitMatrix;
using zxing::PerspectiveTransform;
using zxing::Ref;

namespace {

// Module grid to the points of a matrix made from `view`'s picture, whose pixel (x, y) lies at
// point (x, y), for modules drawn as greyPicture draws them.
Ref<PerspectiveTransform> gridToMatrix(int dimension, float pitch, KbVector2<float> origin, const BcGrayView& view) {
    const auto matrix = [&](float u) { return (u * pitch) / view.scale - 0.5f; };
    const float d = float(dimension);
    const KbVector2<float> o = (origin - view.origin) * (1 / view.scale);
    return PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, d, 0, d, d, 0, d, o.x + matrix(0), o.y + matrix(0),
                                                              o.x + matrix(d), o.y + matrix(0), o.x + matrix(d),
                                                              o.y + matrix(d), o.x + matrix(0), o.y + matrix(d));
}

}  // namespace

// Modules of a pixel and a half under uneven light: one threshold for the whole symbol loses
// some of them, each module against its neighbours none; through a matrix of the picture's own
// pixels and through an enlarged one of a region of it.
TEST(AztecGreyModules, ReadsModulesOfAPixelAndAHalfAgainstTheirNeighbours) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const Ref<BitMatrix> modules = twodtest::zintMatrix("-b 92 --vers=4 -d 'Grey modules of a compact'");
    ASSERT_FALSE(modules.empty());
    const int d = modules->getWidth();
    constexpr float pitch = 1.5f;
    const KbVector2<float> origin{10.3f, 9.6f};
    const KbImageGray8U picture = aztectest::greyPicture(*modules, pitch, origin);
    const BcGrayView views[] = {{&picture, {0, 0}, 1.0f}, {&picture, {4, 3}, 0.5f}};
    for (const BcGrayView& view : views) {
        SCOPED_TRACE("scale " + std::to_string(view.scale));
        const Ref<PerspectiveTransform> transform = gridToMatrix(d, pitch, origin, view);
        const Ref<BitMatrix> bits = zxing::aztec::sampleGreyModules(view, *transform, d);
        ASSERT_TRUE(bits);
        EXPECT_EQ(aztectest::differences(*bits, *modules), 0);
    }
    // Halfway between the darkest dark and the lightest light module.
    const float middle = (230.0f / 3 + 230.0f) / 2;
    BitMatrix oneThreshold(d, d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x)
            if (bcGrayAt(picture, origin + KbVector2<float>{float(x) + 0.5f, float(y) + 0.5f} * pitch) < middle)
                oneThreshold.set(x, y);
    EXPECT_GT(aztectest::differences(oneThreshold, *modules), 0);
}

TEST(AztecGreyModules, NeedsAPictureWithContrastUnderEveryModule) {
    KbImageGray8U picture(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, 128);
    const auto transform = PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, 15, 0, 15, 15, 0, 15, 2, 2, 17, 2,
                                                                             17, 17, 2, 17);
    EXPECT_FALSE(zxing::aztec::sampleGreyModules({&picture, {0, 0}, 1}, *transform, 15));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, uint8_t(x * 10));
    EXPECT_TRUE(zxing::aztec::sampleGreyModules({&picture, {0, 0}, 1}, *transform, 15));
    EXPECT_FALSE(zxing::aztec::sampleGreyModules({}, *transform, 15));
    // The last column's centres lie beyond the picture's.
    EXPECT_FALSE(zxing::aztec::sampleGreyModules({&picture, {4, 0}, 1}, *transform, 15));
}
