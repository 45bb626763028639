#include "readers/twod/datamatrix/LCornerCandidates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using zxing::BitMatrix;
using namespace zxing::datamatrix;
using Vec = KbVector2<float>;

namespace {

struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

// Dark boxes on a light 400 x 400 image.
BitMatrix drawBoxes(std::initializer_list<Box> boxes) {
    BitMatrix image(400, 400);
    for (const Box& box : boxes)
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                image.set(x, y);
    return image;
}

std::optional<LCornerCandidate> cornerAt(const BitMatrix& image, Vec p) {
    BitMatrix transposed;
    image.transposeInto(transposed);
    // Scanlines over the whole image, every box crossed.
    LCornerParameters parameters = tolerantLCornerParameters();
    parameters.wholeImage = true;
    for (const LCornerCandidate& candidate : findLCornerCandidates(parameters, image, transposed))
        if (std::hypot(candidate.p.x - p.x, candidate.p.y - p.y) < 2)
            return candidate;
    return std::nullopt;
}

} // namespace

// A short arm pairs with a long one whose end lies as far from its own as the long
// arm's length allows, farther than the short arm's length alone would; wherever the
// pair lies in the image.
TEST(LCornerCandidates, PairsAShortArmWithALongOneFarOff) {
    for (int shift = 0; shift < 32; shift += 4) {
        // The left edge of the upright bar ends 28 pixels above the corner (40, 290 - shift),
        // the bottom edge of the long bar 28 pixels right of it.
        const int bottom = 290 - shift;
        const BitMatrix image = drawBoxes({{40, bottom - 68, 52, bottom - 28}, {68, bottom - 12, 398, bottom}});
        const auto corner = cornerAt(image, {40, float(bottom)});
        ASSERT_TRUE(corner) << shift;
        EXPECT_NEAR(corner->a.y, float(bottom - 68), 2) << shift;
        EXPECT_NEAR(corner->b.x, 398, 2) << shift;
    }
}

// An arm grows along pieces in line with it, each within reach of the end the one before
// left, up to a piece beyond that reach.
TEST(LCornerCandidates, ArmsGrowPieceByPieceAlongTheirLine) {
    // A solid L with its corner at (40, 290) and 60- and 120-pixel arms (reach 27); above
    // it, 20 pixels apart, two 30-pixel pieces in line with its upright arm, and a third
    // 40 pixels beyond them.
    const BitMatrix image =
        drawBoxes({{40, 230, 52, 290}, {40, 278, 160, 290}, {40, 180, 52, 210}, {40, 130, 52, 160}, {40, 60, 52, 90}});
    const auto corner = cornerAt(image, {40, 290});
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->a.x, 40, 2);
    EXPECT_NEAR(corner->a.y, 130, 2);
    EXPECT_NEAR(corner->b.x, 160, 2);
}
