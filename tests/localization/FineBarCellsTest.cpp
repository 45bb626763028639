#include "localization/BcFineBarCells.h"
#include "localization/BcTileMoments.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Smooth shading, a patch of bars a pixel wide with a pixel between them, a patch of the
// pattern the four second differences answer to most (a quarter turn along both axes),
// and noise in one corner: every kind of cell the bound must hold for.
KbImageGray8U testImage(int width, int height, unsigned seed) {
    KbImageGray8U image(width, height);
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float v = 120.0f + 0.2f * float(x) + 0.1f * float(y);
            if (x > width / 4 && x < width / 2 && y > height / 4 && y < height / 2)
                v += (x + y) % 2 == 0 ? 60.0f : -60.0f;
            if (x > width / 2 && y > height / 2 && x < 3 * width / 4)
                v += 50.0f * std::cos(1.5707964f * float(x)) * std::cos(1.5707964f * float(y));
            if (x < width / 5 && y > 2 * height / 3)
                v += noise(random);
            image.setPixel(x, y, static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)));
        }
    return image;
}

TEST(TileMoments, DeviationsOfWindowsAreThoseOfTheirPixels) {
    const KbImageGray8U image = testImage(43, 29, 1);
    const KbRectangle<int> area{3, 2, 38, 25};
    const BcTileMoments moments(image, area);
    ASSERT_EQ(moments.columns(), 9);
    ASSERT_EQ(moments.rows(), 6);
    const auto direct = [&](int column, int row, int width, int height) {
        double sum = 0, squares = 0;
        for (int y = area.y + row * 4; y < area.y + (row + height) * 4; ++y)
            for (int x = area.x + column * 4; x < area.x + (column + width) * 4; ++x) {
                sum += image.getPixel(x, y);
                squares += double(image.getPixel(x, y)) * image.getPixel(x, y);
            }
        const double count = double(width * height * 16);
        return squares - sum * sum / count;
    };
    std::vector<double> windows;
    moments.squaredDeviations(3, 2, windows);
    ASSERT_EQ(windows.size(), size_t(7 * 5));
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 7; ++column) {
            EXPECT_NEAR(windows[size_t(row * 7 + column)], direct(column, row, 3, 2), 1e-6);
            EXPECT_NEAR(moments.squaredDeviation(column, row, 3, 2), direct(column, row, 3, 2), 1e-6);
        }
    // An area beyond the image has no tiles.
    EXPECT_EQ(BcTileMoments(image, {30, 0, 20, 20}).columns(), 0);
}

// The sums of a cell do not depend on which other cells are summed, and its bound is never
// below its total, at the image's edge or inside it.
TEST(FineBarCells, SumsOfSomeCellsAreThoseOfAllAndStayBelowTheirBounds) {
    const KbImageGray8U image = testImage(96, 64, 2);
    for (const KbRectangle<int> area : {KbRectangle<int>{0, 0, 96, 64}, KbRectangle<int>{9, 6, 70, 50}}) {
        const int columns = area.width / kFineBarCellSize;
        const int rows = area.height / kFineBarCellSize;
        std::vector<BcFineBarCell> all;
        bcFineBarCellSums(image, area, columns, rows, nullptr, all);
        std::mt19937 random(3);
        std::vector<uint8_t> needed(all.size());
        for (uint8_t& cell : needed)
            cell = random() % 3 == 0;
        std::vector<BcFineBarCell> some;
        bcFineBarCellSums(image, area, columns, rows, &needed, some);
        std::vector<double> bounds;
        bcFineBarCellBounds(BcTileMoments(image, area), area, image.width(), image.height(), 0.0, bounds);
        ASSERT_EQ(bounds.size(), all.size());
        int bounded = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_GE(bounds[i], double(all[i].total)) << i;
            bounded += std::isfinite(bounds[i]);
            if (needed[i] == 0)
                continue;
            EXPECT_EQ(some[i].energy, all[i].energy) << i;
            EXPECT_EQ(some[i].total, all[i].total) << i;
            EXPECT_EQ(some[i].peaks, all[i].peaks) << i;
        }
        // Cells inside are bounded; at the image's edge too, but not at an area's edge inside it.
        EXPECT_EQ(bounded, area.x == 0 ? columns * rows : (columns - 2) * (rows - 2));
        // A coarser bound is given for cells whose own bound it does not reach.
        std::vector<double> coarse;
        bcFineBarCellBounds(BcTileMoments(image, area), area, image.width(), image.height(), 1e12, coarse);
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_GE(coarse[i], bounds[i]) << i;
    }
}

} // namespace
