#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include "base/KbHomography.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr float pi = 3.14159265f;

// Dot centres on the even checkerboard colour of a columns x rows grid of square cells,
// turned by degrees about the first cell, with one dot left out in every `gap`.
std::vector<KbVector2<float>> checkerboard(int columns, int rows, float pitch, float degrees,
                                           KbVector2<float> at = {200, 200}, int gap = 0) {
    const float c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180);
    std::vector<KbVector2<float>> points;
    int index = 0;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) {
            if ((k + r) % 2 != 0 || (gap > 0 && ++index % gap == 0))
                continue;
            const float x = float(k) * pitch, y = float(r) * pitch;
            points.push_back({at.x + c * x - s * y, at.y + s * x + c * y});
        }
    return points;
}

// The number of the points that lie at the predicted position of some dot cell.
int pointsOnDotCells(const BcFitGridOnPoints& fitter, const std::vector<KbVector2<float>>& points, float tolerance) {
    int hits = 0;
    for (const KbVector2<float> p : points) {
        const KbVector2<float> cell = fitter.pixelToCell(p);
        const int c = int(std::lround(cell.x)), r = int(std::lround(cell.y));
        if (c < 0 || r < 0 || c >= BcFitGridOnPoints::gridSize || r >= BcFitGridOnPoints::gridSize ||
            !BcFitGridOnPoints::isDotCell(c, r))
            continue;
        const auto& info = fitter.cells1()(size_t(r), size_t(c));
        if (std::hypot(info.predictedX - p.x, info.predictedY - p.y) <= tolerance && fitter.cellMarks1().get(c, r))
            ++hits;
    }
    return hits;
}

TEST(FitGridOnPoints, FitsTurnedAndAxisAlignedCheckerboards) {
    struct Case {
        float pitch;
        float degrees;
    };
    // 0 degrees leaves the refined axis exactly horizontal, which must not fail the fit.
    for (const Case c : {Case{10, 30}, Case{10, 0}, Case{6, 75}, Case{4, 12}, Case{8, -20}}) {
        const auto points = checkerboard(40, 11, c.pitch, c.degrees);
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, true);
        ASSERT_TRUE(fitter.fit()) << c.pitch << " px at " << c.degrees;
        EXPECT_NEAR(fitter.pitch1(), c.pitch, 0.05f * c.pitch) << c.degrees;
        EXPECT_NEAR(fitter.pitch2(), c.pitch, 0.05f * c.pitch) << c.degrees;
        EXPECT_NEAR(fitter.spacing(), c.pitch * std::sqrt(2.0f), 0.25f * c.pitch) << c.degrees;
        EXPECT_GE(fitter.angle(), 0.0f);
        EXPECT_LT(fitter.angle(), pi / 2);
        if (c.degrees == 0) {
            EXPECT_EQ(fitter.angle(), 0.0f);
        }
        // The grid's axes are those of the board up to quarter turns.
        const float turned = std::fmod(c.degrees * pi / 180 + 2 * pi, pi / 2);
        const float error = std::fabs(fitter.angle() - turned);
        EXPECT_LT(std::min(error, pi / 2 - error), 0.01f) << c.degrees;
        EXPECT_EQ(pointsOnDotCells(fitter, points, 0.2f * c.pitch), int(points.size())) << c.degrees;
    }
}

// The dots of a columns x rows checkerboard seen obliquely from its left: its right edge
// `narrowing` times the left edge's height and pitch pixels per cell along the left edge,
// turned by degrees.
std::vector<KbVector2<float>> keystoneCheckerboard(int columns, int rows, float pitch, float narrowing,
                                                   float degrees) {
    const float width = float(columns - 1) * pitch, height = float(rows - 1) * pitch;
    const float inset = height * (1 - narrowing) / 2;
    const float c = std::cos(degrees * pi / 180), s = std::sin(degrees * pi / 180);
    const auto turned = [&](float x, float y) { return KbVector2<float>{300 + c * x - s * y, 300 + s * x + c * y}; };
    const KbVector2<float> corners[4] = {turned(0, 0), turned(0.9f * width, inset),
                                         turned(0.9f * width, height - inset), turned(0, height)};
    const std::optional<KbHomography> view = kbSquareToQuadrilateral(
        corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x, corners[3].y);
    std::vector<KbVector2<float>> points;
    for (int r = 0; r < rows; ++r)
        for (int k = r % 2; k < columns; k += 2) {
            KbVector2<float> p{float(k) / float(columns - 1), float(r) / float(rows - 1)};
            points.push_back(view->mapPoint(p));
        }
    return points;
}

TEST(FitGridOnPoints, FollowsASymbolSeenObliquely) {
    struct Case {
        float narrowing;
        float degrees;
    };
    // Without narrowing the view is flat, and the fit must stay as exact as before.
    for (const Case v : {Case{0.7f, 0}, Case{0.7f, 35}, Case{0.8f, 100}, Case{1.0f, 20}}) {
        const auto points = keystoneCheckerboard(41, 20, 6, v.narrowing, v.degrees);
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, false);
        ASSERT_TRUE(fitter.fit()) << v.narrowing << " at " << v.degrees;
        // A fifth of the smallest cell, at the far side.
        EXPECT_EQ(pointsOnDotCells(fitter, points, 0.2f * 6 * 0.6f), int(points.size()))
            << v.narrowing << " at " << v.degrees;
    }
}

// Four pixels a cell at the near side, the far side 70 % as tall: past the symbol's middle
// the dots lie off the affine grid's cells, yet a perspective brings the dots as a whole
// only a little nearer. The fit declines it and says so, unless told to take any that does;
// taken, it puts more of the dots on their cells.
TEST(FitGridOnPoints, TakesAPerspectiveThatBringsTheDotsOnlyALittleNearerWhenAsked) {
    const auto points = keystoneCheckerboard(29, 20, 4, 0.7f, 30);
    int onCells[2] = {0, 0};
    for (const bool anyNearer : {false, true}) {
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, false);
        ASSERT_TRUE(fitter.fitFirstGrid());
        fitter.fitPerspective(anyNearer);
        EXPECT_EQ(fitter.declinedPerspective(), !anyNearer) << anyNearer;
        fitter.fitSecondGrid();
        onCells[anyNearer] = pointsOnDotCells(fitter, points, 0.3f * 4 * 0.7f);
    }
    EXPECT_GT(onCells[1], onCells[0] + 20);
}

// A fitter keeps its buffers from fit to fit: what one symbol left must not sway the next.
TEST(FitGridOnPoints, FitsAsAFreshFitterAfterAnotherSymbol) {
    const auto first = checkerboard(60, 30, 5, 22, {250, 250}, 5);
    const auto second = checkerboard(30, 11, 7, 20, {260, 240}, 3);
    BcFitGridOnPoints fresh, reused;
    reused.setPoints(300, first, nullptr, false);
    ASSERT_TRUE(reused.fit());
    fresh.setPoints(300, second, nullptr, false);
    reused.setPoints(300, second, nullptr, false);
    ASSERT_TRUE(fresh.fit());
    ASSERT_TRUE(reused.fit());
    EXPECT_EQ(reused.origin().x, fresh.origin().x);
    EXPECT_EQ(reused.origin().y, fresh.origin().y);
    EXPECT_EQ(reused.pitch1(), fresh.pitch1());
    EXPECT_EQ(reused.pitch2(), fresh.pitch2());
    EXPECT_EQ(reused.angle(), fresh.angle());
}

// The dots as discs of the given radius (clear bits) in an image of the given size.
KbBitMatrix dotImage(const std::vector<KbVector2<float>>& points, int size, float radius) {
    KbBitMatrix image(size, size);
    std::fill(image.bits.begin(), image.bits.end(), ~0u);
    for (const KbVector2<float> p : points)
        for (int y = int(p.y - radius); y <= int(p.y + radius) + 1; ++y)
            for (int x = int(p.x - radius); x <= int(p.x + radius) + 1; ++x)
                if (x >= 0 && y >= 0 && x < size && y < size && std::hypot(float(x) - p.x, float(y) - p.y) <= radius)
                    image.unset(x, y);
    return image;
}

TEST(FitGridOnPoints, SecondGridFollowsTheDotsAndRepeatsItsOuterRing) {
    const auto points = checkerboard(30, 9, 7, 40, {300, 300}, 7);
    const KbBitMatrix dots = dotImage(points, 600, 2);
    BcFitGridOnPoints fitter;
    fitter.setPoints(300, points, &dots, true);
    ASSERT_TRUE(fitter.fit());
    ASSERT_TRUE(fitter.hasSecondGrid());
    int marked = 0;
    for (int r = 0; r < BcFitGridOnPoints::gridSize; ++r)
        for (int c = 0; c < BcFitGridOnPoints::gridSize; ++c)
            marked += fitter.cellMarks2().get(c, r);
    EXPECT_GE(marked, int(points.size()) * 9 / 10);
    const auto& cells = fitter.cells2();
    for (int r = 1; r < 150; ++r) {
        EXPECT_EQ(cells(size_t(r), 150).predictedX, cells(size_t(r), 149).predictedX);
        EXPECT_EQ(cells(size_t(r), 150).assigned, cells(size_t(r), 149).assigned);
    }
    for (int c = 0; c < 151; ++c)
        EXPECT_EQ(cells(0, size_t(c)).predictedY, cells(1, size_t(c)).predictedY);
}

// On bent ground the rows of dots curve away from any affine grid; the second grid,
// pulled line by line towards the dots it finds, takes up most of them and puts its
// cells on them (a pull that overshoots loses the rows within a few lines).
TEST(FitGridOnPoints, SecondGridFollowsDotsOnBentGround) {
    auto points = checkerboard(60, 9, 7, 0, {100, 300});
    for (KbVector2<float>& p : points)
        p.y += 25 * std::sin((p.x - 100) / 420 * pi);
    const KbBitMatrix dots = dotImage(points, 600, 2);
    BcFitGridOnPoints fitter;
    fitter.setPoints(300, points, &dots, true);
    ASSERT_TRUE(fitter.fit());
    int followed = 0;
    const auto& cells = fitter.cells2();
    for (int r = 1; r < BcFitGridOnPoints::gridSize - 1; ++r)
        for (int c = 1; c < BcFitGridOnPoints::gridSize - 1; ++c) {
            const auto& info = cells(size_t(r), size_t(c));
            if (info.assigned && std::hypot(info.predictedX - info.pointX, info.predictedY - info.pointY) < 1.5f)
                ++followed;
        }
    EXPECT_GE(followed, int(points.size()) * 2 / 3);
}

TEST(FitGridOnPoints, DotResidualIsHowFarTheDotsLieFromTheirCellCentres) {
    // Every dot moved along both axes by up to a fraction of the pitch, evenly spread:
    // the residual is that fraction times the square root of two thirds.
    std::mt19937 random(3);
    for (const float jitter : {0.0f, 0.15f, 0.3f, 0.45f}) {
        std::uniform_real_distribution<float> shift(-jitter * 8, jitter * 8);
        auto points = checkerboard(40, 21, 8, 25, {300, 300});
        for (KbVector2<float>& p : points)
            p = p + KbVector2<float>{shift(random), shift(random)};
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, false);
        ASSERT_TRUE(fitter.fitFirstGrid()) << jitter;
        EXPECT_NEAR(fitter.dotResidual(10), jitter * std::sqrt(2.0f / 3), 0.04f) << jitter;
    }
}

TEST(FitGridOnPoints, RefusesGridsBeyondTheOffColourLimitPartWay) {
    // A checkerboard of dots with ink on every third cell of the other colour: about a
    // third as many marks there as on the dots' own.
    auto points = checkerboard(40, 40, 8, 25, {300, 300});
    const float c = std::cos(25 * pi / 180), s = std::sin(25 * pi / 180);
    for (int r = 0; r < 40; ++r)
        for (int k = (r + 1) % 2; k < 40; k += 6) {
            const float x = float(k) * 8, y = float(r) * 8;
            points.push_back({300 + c * x - s * y, 300 + s * x + c * y});
        }
    // The ink as dot pixels (clear bits), a pixel at every point; the fit takes only the
    // checkerboard's dots, the other colour's ink marks cells through the image.
    std::vector<KbVector2<float>> dots = checkerboard(40, 40, 8, 25, {300, 300});
    KbBitMatrix ink(800, 800);
    std::fill(ink.bits.begin(), ink.bits.end(), ~0u);
    for (const KbVector2<float> p : points)
        ink.unset(int(std::lround(p.x)), int(std::lround(p.y)));
    for (const auto& [limit, fits] : {std::pair{std::optional<BcFitGridOnPoints::OffColourLimit>{}, true},
                                      {BcFitGridOnPoints::OffColourLimit{10, 0.5f}, true},
                                      {BcFitGridOnPoints::OffColourLimit{10, 0.2f}, false}}) {
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, dots, &ink, false);
        EXPECT_EQ(fitter.fitFirstGrid(limit), fits) << (limit ? limit->share : -1);
        if (fits) {
            EXPECT_NEAR(fitter.offColourShare(10), 1.0f / 3, 0.1f);
        }
    }
}

TEST(FitGridOnPoints, RefusesPointsThatFormNoGrid) {
    const std::vector<std::vector<KbVector2<float>>> clouds = {
        {},
        {{10, 10}, {20, 10}, {10, 20}, {20, 20}},                   // too few to have four neighbours
        {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}},  // a single line
    };
    for (const auto& points : clouds) {
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, false);
        EXPECT_FALSE(fitter.fit()) << points.size() << " points";
    }
}

} // namespace
