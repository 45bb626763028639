#include "readers/twod/aztec/AztecOutlineFit.h"

#include "../ZintDump.h"
#include "../qrcode/QrTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using zxing::BitMatrix;
using zxing::PerspectiveTransform;
using zxing::Ref;

// Where the renderer puts the grid point, as the samplers count pixels (a pixel's centre at
// its integer coordinates).
KbVector2<float> gridPoint(const BitMatrix& modules, const qrframes::Placement& at, float u, float v) {
    return qrframes::imagePoint(modules, at, u, v) - KbVector2<float>{0.5f, 0.5f};
}

// A transform that places the grid wrongly: the true corners moved by the given offsets, in
// modules along the image axes, and the far corners pulled in by `shrink` modules.
Ref<PerspectiveTransform> displacedTransform(const BitMatrix& modules, const qrframes::Placement& at,
                                             KbVector2<float> offset, float shrink) {
    const float d = float(modules.getWidth());
    KbVector2<float> p[4] = {gridPoint(modules, at, 0, 0), gridPoint(modules, at, d - shrink, 0),
                             gridPoint(modules, at, d - shrink, d - shrink), gridPoint(modules, at, 0, d - shrink)};
    for (auto& corner : p)
        corner = corner + offset * at.moduleSize;
    return PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, d, 0, d, d, 0, d, p[0].x, p[0].y, p[1].x, p[1].y,
                                                              p[2].x, p[2].y, p[3].x, p[3].y);
}

// The outline's corners come out where the symbol's are, within a fifth of a module, from a
// grid placed more than a module off, seen straight and obliquely, with stray marks beyond
// the quiet zone and with the ground around a narrow quiet zone dark.
TEST(AztecOutlineFit, FindsTheCornersFromAGridPlacedOff) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const struct Case {
        const char* name;
        const char* arguments;
        qrframes::Placement at;
        KbVector2<float> offset;
        float shrink;
        bool strayMarks;
        bool darkGround;
    } cases[] = {
        {"compact straight", "--vers=4 -d 'Compact four layers'", {200, 200, 4, 0, 0}, {1.2f, -0.8f}, 1.0f, false,
         false},
        {"compact turned and tilted", "--vers=4 -d 'Compact four layers'", {200, 200, 3, 35, 0.25f}, {-1.0f, 1.3f},
         1.5f, false, false},
        {"full-range tilted with stray marks", "--vers=20 -d 'Full range sixteen layers'", {200, 200, 3, 100, 0.2f},
         {0.7f, 0.9f}, -1.0f, true, false},
        {"compact on dark ground", "--vers=4 -d 'Compact four layers'", {200, 200, 3, 20, 0.2f}, {0.5f, 0.5f}, 1.0f,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + c.arguments);
        const Ref<BitMatrix> image = qrframes::renderSymbol(*modules, 400, 400, c.at);
        const int d = modules->getWidth();
        const KbVector2<float> centre = gridPoint(*modules, c.at, 0.5f * float(d), 0.5f * float(d));
        const float reach = c.at.moduleSize * 0.5f * float(d);
        for (int y = 0; y < image->getHeight(); ++y) {
            for (int x = 0; x < image->getWidth(); ++x) {
                const float r = std::sqrt(kbSquaredLength(KbVector2<float>{float(x), float(y)} - centre));
                // Dots about four modules beyond the outline, or all the ground from three on.
                const bool stray = c.strayMarks && x % 9 == 0 && y % 7 == 0 && r > 1.6f * reach;
                const bool ground = c.darkGround && r > reach * 1.42f + 3.0f * c.at.moduleSize;
                if (stray || ground)
                    image->set(x, y);
            }
        }
        const auto outline =
            zxing::aztec::fitSymbolOutline(*image, *displacedTransform(*modules, c.at, c.offset, c.shrink), d);
        ASSERT_TRUE(outline);
        const float df = float(d);
        const KbVector2<float> truth[4] = {gridPoint(*modules, c.at, 0, 0), gridPoint(*modules, c.at, df, 0),
                                           gridPoint(*modules, c.at, df, df), gridPoint(*modules, c.at, 0, df)};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_LT(std::sqrt(kbSquaredLength((*outline)[k] - truth[k])), 0.2f * c.at.moduleSize) << "corner " << k;
    }
}

TEST(AztecOutlineFit, FindsNothingWithoutASymbol) {
    const BitMatrix blank(200, 200);
    const Ref<PerspectiveTransform> grid =
        PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, 27, 0, 27, 27, 0, 27, 50, 50, 150, 50, 150, 150, 50,
                                                           150);
    EXPECT_FALSE(zxing::aztec::fitSymbolOutline(blank, *grid, 27));
}

}  // namespace

// A grid drawn as a square seen straight, turned, obliquely or at one pixel a module is a
// symbol's; one folded over or with a side of a few pixels is noise's, as a transform fitted
// to a noisy frame gave (a 15-module grid drawn with sides of 25, 8, 3 and 31 pixels).
TEST(AztecOutlineFit, DrawsASymbolOnlyWhereTheGridIsASquareSeenFromSomeAngle) {
    struct Case {
        const char* name;
        KbVector2<float> corners[4];
        bool symbol;
    };
    const Case cases[] = {
        {"straight", {{10, 10}, {70, 10}, {70, 70}, {10, 70}}, true},
        {"turned", {{40, 0}, {80, 40}, {40, 80}, {0, 40}}, true},
        {"oblique", {{10, 10}, {60, 20}, {60, 50}, {10, 70}}, true},
        {"one pixel a module", {{0, 0}, {15, 0}, {15, 15}, {0, 15}}, true},
        {"noise's fit", {{801, 308}, {782, 324}, {785, 332}, {782, 333}}, false},
        {"folded", {{10, 10}, {70, 10}, {10, 70}, {70, 70}}, false},
    };
    for (const Case& c : cases) {
        const auto& p = c.corners;
        const Ref<PerspectiveTransform> transform = PerspectiveTransform::quadrilateralToQuadrilateral(
            0, 0, 15, 0, 15, 15, 0, 15, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
        EXPECT_EQ(zxing::aztec::drawsASymbol(*transform, 15), c.symbol) << c.name;
    }
}
