#include "readers/twod/maxicode/SymbolCoverage.h"

#include "base/KbImageGray8U.h"
#include "readers/twod/maxicode/Detector.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using zxing::maxicode::Points;

// A symbol face on at three pixels a module, its top-left module centre at 15, 15 in the matrix.
constexpr float pixelsPerModule = 3;
constexpr KbVector2<float> firstModule{15, 15};

zxing::Ref<zxing::PerspectiveTransform> symbolGrid() {
    Points corners;
    for (const KbVector2<float> corner : zxing::maxicode::symbolGridCorners)
        corners.push_back(firstModule + KbVector2<float>{corner.x, corner.y * 0.8660254f} * pixelsPerModule);
    return zxing::maxicode::cornerTransform(corners);
}

struct Look {
    const char* what;
    KbVector2<int> matrixSize;
    // Where the matrix is dark: x, y, width, height.
    int inkLeft, inkTop, inkWidth, inkHeight;
    // The grey picture's size, at the matrix's own scale and place; none where 0.
    int greyWidth, greyHeight;
    // How far (modules) the grid may miss the symbol's modules.
    float slack;
    bool showsEnough;
};

TEST(MaxiCodeSymbolCoverage, TellsWhetherTheLookShowsEnoughOfTheSymbolToCorrect) {
    // The symbol spans x from 13.5 to 103.5 and y from 13.7 to 99.4.
    const Look looks[] = {
        {"whole in the matrix", {120, 120}, 14, 14, 90, 86, 0, 0, 1, true},
        {"the right two columns off the matrix", {98, 120}, 14, 14, 84, 86, 0, 0, 1, true},
        {"the right sixth off the matrix", {84, 120}, 14, 14, 70, 86, 0, 0, 1, false},
        {"the right sixth off the matrix, the grid less sure", {84, 120}, 14, 14, 70, 86, 0, 0, 2, true},
        {"the right half off the matrix", {60, 120}, 14, 14, 46, 86, 0, 0, 2, false},
        {"the right half off the matrix, the grey showing it", {60, 120}, 14, 14, 46, 86, 120, 120, 1, true},
        {"the right half in a light margin", {120, 120}, 14, 14, 46, 86, 0, 0, 1, false},
        {"the bottom half in a light margin", {120, 120}, 14, 14, 90, 40, 0, 0, 1, false},
        {"no ink at all", {120, 120}, 0, 0, 0, 0, 0, 0, 1, false},
    };
    const auto grid = symbolGrid();
    for (const Look& look : looks) {
        zxing::BitMatrix matrix(look.matrixSize.x, look.matrixSize.y);
        if (look.inkWidth > 0)
            matrix.setRegion(look.inkLeft, look.inkTop, look.inkWidth, look.inkHeight);
        std::optional<KbImageGray8U> picture;
        BcGrayView grey;
        if (look.greyWidth > 0) {
            picture.emplace(look.greyWidth, look.greyHeight);
            grey = {&*picture, {0, 0}, 1};
        }
        EXPECT_EQ(zxing::maxicode::showsEnoughOfSymbol(matrix, *grid, grey, look.slack), look.showsEnough) << look.what;
    }
}

} // namespace
