#include "readers/twod/maxicode/ModuleGridFit.h"

#include "readers/twod/maxicode/BitMatrixParser.h"
#include "readers/twod/maxicode/Detector.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/maxicode/MaxiCodeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zxing::maxicode::Points;
using zxing::maxicode::symbolColumns;
using zxing::maxicode::symbolGridCorners;
using zxing::maxicode::symbolRows;

constexpr float pixelsPerModule = 3;
constexpr float degrees = 20;
constexpr KbVector2<float> frameCentre{90, 90};
const std::string arguments = "--mode=4 -d 'GRID FIT 0123456789'";

// Where frameWith puts a grid point: zint draws module column x of row y at
// ((x + 0.5) p, (0.47 + rowPitch y) p), p the hexagons' pitch. Its rows lie
// 0.848 p apart, a little closer than the 0.866 p of a regular symbol.
KbVector2<float> inFrame(const KbImageGray8U& drawing, KbVector2<float> grid, float rowPitch = 0.848f) {
    const float p = float(drawing.width()) / 30;
    const float dx = (grid.x + 0.5f) * p - float(drawing.width()) / 2;
    const float dy = (0.47f + rowPitch * grid.y) * p - float(drawing.height()) / 2;
    const float a = degrees * float(M_PI) / 180, zoom = pixelsPerModule / p;
    const KbVector2<float> turned{std::cos(a) * dx - std::sin(a) * dy, std::sin(a) * dx + std::cos(a) * dy};
    return frameCentre + turned * zoom;
}

// Data modules the grid reads other than zint's dump has them.
int wrongModules(const zxing::BitMatrix& frame, const zxing::PerspectiveTransform& grid) {
    const auto truth = twodtest::zintMatrix("-b 57 " + arguments, symbolColumns);
    int wrong = 0;
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            if (zxing::maxicode::BitMatrixParser::bitNumberAt(row, column) < 0)
                continue;
            const KbVector2<float> p = grid.transform({float(column) + 0.5f * float(row % 2), float(row)});
            const bool dark = frame.get(int(std::lround(p.x)), int(std::lround(p.y)));
            wrong += dark != truth->get(column, row);
        }
    return wrong;
}

// zint's symbol, turned and scaled into a frame, and the frame binarized.
class MaxiCodeGridFit : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
        drawing = maxicodetest::zintDrawing(arguments);
        ASSERT_TRUE(drawing);
        frame = maxicodetest::binarized(
            maxicodetest::frameWith(*drawing, {180, 180}, {pixelsPerModule, degrees, frameCentre}));
    }

    std::unique_ptr<KbImageGray8U> drawing;
    zxing::Ref<zxing::BitMatrix> frame;
};

TEST_F(MaxiCodeGridFit, PullsGridsThatMissTheCornersOntoTheModules) {
    // Grids a fit on the bull's-eye might give: right at its centre, but some per
    // cent too large or small and turned a little; one also as regular as the standard
    // draws it. They miss the corners by a module or more.
    const KbVector2<float> bullsEye = inFrame(*drawing, zxing::maxicode::bullsEyeGridCentre);
    const auto aboutBullsEye = [&](float rowPitch, float size, float turn) {
        const KbVector2<float> shift = bullsEye - inFrame(*drawing, zxing::maxicode::bullsEyeGridCentre, rowPitch);
        const float a = turn * float(M_PI) / 180;
        Points corners;
        for (const KbVector2<float> corner : symbolGridCorners) {
            const KbVector2<float> d = (inFrame(*drawing, corner, rowPitch) + shift - bullsEye) * size;
            corners.push_back(bullsEye + KbVector2<float>{std::cos(a) * d.x - std::sin(a) * d.y,
                                                          std::sin(a) * d.x + std::cos(a) * d.y});
        }
        return zxing::maxicode::cornerTransform(corners);
    };
    // A grid that shrinks towards its right side, as a symbol seen obliquely does, the
    // right edge this share shorter than the left.
    const auto oblique = [&](float shrink) {
        const auto right = aboutBullsEye(0.848f, 1, 0);
        Points corners;
        for (const KbVector2<float> corner : symbolGridCorners)
            corners.push_back(right->transform(corner));
        const KbVector2<float> middle = (corners[0] + corners[1]) * 0.5f;
        for (const size_t k : {0u, 1u})
            corners[k] = middle + (corners[k] - middle) * (1 - shrink);
        // Still right at the bull's-eye, as a fit on it is.
        const KbVector2<float> off =
            zxing::maxicode::cornerTransform(corners)->transform(zxing::maxicode::bullsEyeGridCentre) - bullsEye;
        for (KbVector2<float>& corner : corners)
            corner = corner - off;
        return zxing::maxicode::cornerTransform(corners);
    };
    ASSERT_LE(wrongModules(*frame, *aboutBullsEye(0.848f, 1, 0)), 4);
    for (const auto& missing : {aboutBullsEye(0.848f, 1.03f, 1), aboutBullsEye(0.866f, 0.97f, -1),
                                aboutBullsEye(0.848f, 1, 2), aboutBullsEye(0.848f, 1.04f, -1.5f), oblique(0.1f),
                                oblique(-0.1f)}) {
        ASSERT_GT(wrongModules(*frame, *missing), 50);
        EXPECT_LE(wrongModules(*frame, *zxing::maxicode::fitGridOnModules(*frame, *missing)), 4);
    }
}

TEST_F(MaxiCodeGridFit, PatchesAreUniformOnASymbolAndNotOnNoise) {
    Points corners;
    for (const KbVector2<float> corner : symbolGridCorners)
        corners.push_back(inFrame(*drawing, corner));
    const auto grid = zxing::maxicode::cornerTransform(corners);
    EXPECT_GT(zxing::maxicode::moduleUniformityShare(*frame, *grid), 0.85f);
    // Pixels dark or light at random, as a linear congruential generator draws them.
    zxing::BitMatrix noise(180, 180);
    uint32_t state = 12345;
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x) {
            state = state * 1664525u + 1013904223u;
            if (state >> 31)
                noise.set(x, y);
        }
    EXPECT_LT(zxing::maxicode::moduleUniformityShare(noise, *grid), 0.5f);
}

} // namespace
