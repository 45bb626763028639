#include "localization/BcFineBarCells.h"
#include "localization/BcTileMoments.h"

#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// Windows of a probe over a frame flat on its left half and busy on its right.
TEST(TileMoments, SmoothShareIsThatOfTheProbedWindows) {
    KbImageGray8U image(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, x < 16 ? 100 : ((x + y) % 2 == 0 ? 40 : 200));
    const BcTileMoments moments(image, {0, 0, 32, 16});
    struct Case {
        int size;
        int step;
        double limit;
        double share;
    };
    // Windows of three tiles smooth only where they end by the middle: two of six across.
    for (const Case& c : {Case{1, 1, 0.0, 0.5}, Case{2, 2, 0.0, 0.5}, Case{3, 1, 0.0, 1.0 / 3.0}, Case{3, 1, 1e9, 1.0},
                          Case{5, 1, 0.0, 0.0}})
        EXPECT_DOUBLE_EQ(moments.smoothShare(c.size, c.size, c.step, c.limit), c.share) << c.size << " " << c.step;
    EXPECT_EQ(moments.smoothShare(9, 1, 1, 1e9), 0.0);
}

// Each cell's sums against the formulas written out pixel by pixel, over areas whose edges
// fall at every offset to the image's and at odd columns, where the pixels' sums are paired.
TEST(FineBarCells, SumsAreThoseOfTheirPixels) {
    const KbImageGray8U image = testImage(53, 37, 4);
    const auto p = [&](int x, int y) { return int(image.getPixel(x, y)); };
    // The second differences across columns, across rows and along the two diagonals.
    const auto dh = [&](int x, int y) { return 2 * p(x, y) - p(x - 1, y) - p(x + 1, y); };
    const auto dv = [&](int x, int y) { return 2 * p(x, y) - p(x, y - 1) - p(x, y + 1); };
    const auto df = [&](int x, int y) { return 2 * p(x, y) - p(x - 1, y - 1) - p(x + 1, y + 1); };
    const auto dr = [&](int x, int y) { return 2 * p(x, y) - p(x + 1, y - 1) - p(x - 1, y + 1); };
    for (const KbRectangle<int> area : {KbRectangle<int>{0, 0, 53, 37}, KbRectangle<int>{1, 3, 45, 30},
                                        KbRectangle<int>{6, 2, 40, 32}, KbRectangle<int>{17, 9, 36, 28}}) {
        const int columns = area.width / kFineBarCellSize;
        const int rows = area.height / kFineBarCellSize;
        std::vector<BcFineBarCell> cells;
        bcFineBarCellSums(image, area, columns, rows, nullptr, cells);
        ASSERT_EQ(cells.size(), size_t(columns * rows));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                std::array<int64_t, 5> energy{};
                double peaks = 0;
                for (int y = area.y + row * kFineBarCellSize; y < area.y + (row + 1) * kFineBarCellSize; ++y)
                    for (int x = area.x + column * kFineBarCellSize; x < area.x + (column + 1) * kFineBarCellSize;
                         ++x) {
                        // The differences reach two pixels: those nearer the image's edge add nothing.
                        if (x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2)
                            continue;
                        const int h = dh(x, y - 1) + 2 * dh(x, y) + dh(x, y + 1);
                        const int v = dv(x - 1, y) + 2 * dv(x, y) + dv(x + 1, y);
                        const int f = df(x + 1, y - 1) + 2 * df(x, y) + df(x - 1, y + 1);
                        const int r = dr(x - 1, y - 1) + 2 * dr(x, y) + dr(x + 1, y + 1);
                        const std::array<int64_t, 5> pixel{
                            h * h, v * v, f * f, r * r,
                            (p(x + 1, y) - p(x, y)) * (p(x + 1, y) - p(x, y)) +
                                (p(x, y + 1) - p(x, y)) * (p(x, y + 1) - p(x, y))};
                        for (size_t d = 0; d < energy.size(); ++d)
                            energy[d] += pixel[d];
                        const double total = double(pixel[0] + pixel[1] + pixel[2] + pixel[3]);
                        peaks += total * total;
                    }
                const BcFineBarCell& cell = cells[size_t(row * columns + column)];
                for (size_t d = 0; d < energy.size(); ++d)
                    EXPECT_EQ(cell.energy[d], energy[d]) << area.x << " " << column << "," << row << " " << d;
                EXPECT_EQ(cell.total, energy[0] + energy[1] + energy[2] + energy[3]);
                EXPECT_NEAR(cell.peaks, peaks, 1e-6 * peaks + 1e-3) << area.x << " " << column << "," << row;
            }
    }
}

// The sums of a cell do not depend on which other cells are summed, nor on whether the
// frame's rows are read from memory or copied from a colour frame, and its bound is never
// below its total, at the image's edge or inside it.
TEST(FineBarCells, SumsOfSomeCellsAreThoseOfAllAndStayBelowTheirBounds) {
    const KbImageGray8U image = testImage(96, 64, 2);
    std::vector<uint8_t> rgb(size_t(image.width()) * size_t(image.height()) * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = image.data()[i / 3];
    const KbImageRGB8U colour(rgb.data(), image.width(), image.height(), false, KbImageType::RGB8U);
    for (const KbRectangle<int> area : {KbRectangle<int>{0, 0, 96, 64}, KbRectangle<int>{9, 6, 70, 50}}) {
        const int columns = area.width / kFineBarCellSize;
        const int rows = area.height / kFineBarCellSize;
        std::vector<BcFineBarCell> all;
        bcFineBarCellSums(image, area, columns, rows, nullptr, all);
        std::mt19937 random(3);
        // Scattered cells; and the same columns row after row, broken by a row left out and
        // by a row with one more cell, where a run may or may not go on from the one above.
        std::vector<uint8_t> scattered(all.size());
        for (uint8_t& cell : scattered)
            cell = random() % 3 == 0;
        std::vector<uint8_t> patch(all.size());
        for (int row = 1; row + 1 < rows; ++row)
            for (int column = 3; column < 9 + (row == 5); ++column)
                patch[size_t(row * columns + column)] = row != 8;
        std::vector<uint8_t> every(all.size(), 1);
        for (const KbIImage* frame : {static_cast<const KbIImage*>(&image), static_cast<const KbIImage*>(&colour)})
            for (const std::vector<uint8_t>& needed : {scattered, patch, every}) {
                std::vector<BcFineBarCell> some;
                bcFineBarCellSums(*frame, area, columns, rows, &needed, some);
                for (size_t i = 0; i < all.size(); ++i) {
                    if (needed[i] == 0)
                        continue;
                    EXPECT_EQ(some[i].energy, all[i].energy) << i;
                    EXPECT_EQ(some[i].total, all[i].total) << i;
                    EXPECT_EQ(some[i].peaks, all[i].peaks) << i;
                }
            }
        std::vector<double> bounds;
        bcFineBarCellBounds(BcTileMoments(image, area), area, image.width(), image.height(), 0.0, bounds);
        ASSERT_EQ(bounds.size(), all.size());
        int bounded = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_GE(bounds[i], double(all[i].total)) << i;
            bounded += std::isfinite(bounds[i]);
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
