#include "readers/twod/dotcode/BcDotCodeCandidateFinder.h"

#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int lattice = BcFitGridOnPoints::gridSize;

// Marks every dot cell of the rectangle, skipping the rows listed.
KbBitMatrix marked(const KbRectangle<int>& r, std::initializer_list<int> emptyRows = {}) {
    KbBitMatrix marks(lattice, lattice);
    for (int row = r.y; row < r.y + r.height; ++row) {
        if (std::find(emptyRows.begin(), emptyRows.end(), row) != emptyRows.end())
            continue;
        for (int c = r.x; c < r.x + r.width; ++c)
            if (BcFitGridOnPoints::isDotCell(c, row))
                marks.set(c, row);
    }
    return marks;
}

TEST(DotCodeCandidateFinder, GrowsTheRegionAcrossSingleGapsOnly) {
    struct Case {
        KbBitMatrix marks;
        KbRectangle<int> expected;
    };
    const Case cases[] = {
        {KbBitMatrix(lattice, lattice), {74, 74, 0, 0}},
        {marked({60, 72, 40, 7}), {60, 72, 40, 7}},
        // One empty row inside the symbol is bridged, two are not.
        {marked({60, 70, 40, 12}, {78}), {60, 70, 40, 12}},
        {marked({60, 70, 40, 12}, {78, 79}), {60, 70, 40, 8}},
    };
    for (const Case& c : cases) {
        const KbRectangle<int> region = BcDotCodeCandidateFinder::growSymbolRegion(c.marks);
        EXPECT_EQ(region.x, c.expected.x);
        EXPECT_EQ(region.y, c.expected.y);
        EXPECT_EQ(region.width, c.expected.width);
        EXPECT_EQ(region.height, c.expected.height);
    }
}

TEST(DotCodeCandidateFinder, ScoresFillOffColourCellsAndQuietZone) {
    // 56 % of the dot positions of a 20 x 7 rectangle filled, the rest of the lattice empty.
    KbBitMatrix marks(lattice, lattice);
    int filled = 0;
    for (int r = 72; r < 79; ++r)
        for (int c = 65; c < 85; ++c)
            if (BcFitGridOnPoints::isDotCell(c, r) && filled < 39) {  // 39 of 70 positions
                marks.set(c, r);
                ++filled;
            }
    BcDotCodeCandidateFinder finder;
    finder.prepareTables(marks);
    const float perfect = finder.scoreCandidate(65, 72, 20, 7, 2);
    EXPECT_NEAR(perfect, 7.5f, 0.05f);

    KbBitMatrix framed = marks;
    for (int r = 70; r < 81; ++r)
        for (int c = 63; c < 87; ++c)
            if (r < 72 || r >= 79 || c < 65 || c >= 85)
                framed.set(c, r);
    finder.prepareTables(framed);
    EXPECT_NEAR(finder.scoreCandidate(65, 72, 20, 7, 2), perfect - 1.5f, 0.02f);

    // Marks on the other checkerboard colour cost up to two points.
    KbBitMatrix offColour = marks;
    for (int r = 72; r < 79; ++r)
        for (int c = 65; c < 85; ++c)
            if (!BcFitGridOnPoints::isDotCell(c, r))
                offColour.set(c, r);
    finder.prepareTables(offColour);
    EXPECT_NEAR(finder.scoreCandidate(65, 72, 20, 7, 2), perfect - 2.0f, 0.02f);
}

TEST(DotCodeCandidateFinder, SubGridKeepsTheDotColourMarksOfItsRectangle) {
    // Marks on both colours in a scatter, rows without any among them, and a mark in the
    // last column, so that words are read across their boundaries at every offset.
    KbBitMatrix marks(lattice, lattice);
    for (int row = 0; row < lattice; ++row)
        for (int c = 0; c < lattice; ++c)
            if (row % 5 != 2 && (c * 7 + row * 13) % 3 != 0)
                marks.set(c, row);
    marks.set(lattice - 1, 40);
    const KbRectangle<int> rectangles[] = {
        {0, 0, lattice, lattice}, {1, 3, 60, 7},   {31, 40, 120, 7}, {32, 41, 33, 9},
        {75, 70, 7, 60},          {90, 20, 61, 5}, {-3, -2, 40, 8},  {140, 145, 20, 10},
    };
    for (const KbRectangle<int>& r : rectangles) {
        const KbBitMatrix grid = BcDotCodeCandidateFinder::extractSubGrid(marks, r);
        ASSERT_EQ(grid.width, r.width);
        ASSERT_EQ(grid.height, r.height);
        for (int row = 0; row < r.height; ++row)
            for (int c = 0; c < r.width; ++c) {
                const int column = r.x + c, markRow = r.y + row;
                const bool inside = column >= 0 && markRow >= 0 && column < lattice && markRow < lattice;
                const bool expected =
                    inside && marks.get(column, markRow) && BcFitGridOnPoints::isDotCell(column, markRow);
                EXPECT_EQ(grid.get(c, row), expected) << r.x << "," << r.y << " " << c << "," << row;
            }
        // Nothing past the width either, as the copy a cell at a time left it.
        for (int row = 0; row < r.height; ++row)
            for (int c = r.width; c < grid.rowSize * KbBitMatrix::bitsPerWord; ++c)
                EXPECT_FALSE(grid.get(c, row));
    }
}

TEST(DotCodeCandidateFinder, ProposesTheRegionThenRankedFixedSizesPerGrid) {
    std::vector<KbVector2<float>> points;
    for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 50; ++k)
            if ((k + r) % 2 == 0)
                points.push_back({100 + 6.0f * float(k), 100 + 6.0f * float(r)});
    for (const bool secondGrid : {false, true}) {
        BcFitGridOnPoints fitter;
        fitter.setPoints(300, points, nullptr, secondGrid);
        ASSERT_TRUE(fitter.fit());
        BcDotCodeCandidateFinder finder;
        ASSERT_TRUE(finder.findCandidates(fitter, 60));
        ASSERT_EQ(finder.grids().size(), 60u);
        ASSERT_EQ(finder.corners().size(), 60u);
        // The grown region is the whole board, its corners on the corner dots' centres.
        EXPECT_EQ(finder.grids()[0].width, 50);
        EXPECT_EQ(finder.grids()[0].height, 7);
        const auto& corners = finder.corners()[0];
        EXPECT_EQ(corners[0], (KbVector2<int>{100, 100}));
        EXPECT_EQ(corners[2], (KbVector2<int>{394, 136}));
        // The ranked sizes follow the region's long side: 54 to 60 wide, 7 high.
        for (size_t i = 1; i < 30; ++i) {
            EXPECT_EQ(finder.grids()[i].height, 7);
            EXPECT_GE(finder.grids()[i].width, 54);
            EXPECT_EQ(finder.grids()[i].width % 2, 0);
        }
        // The second grid's own region follows only the dots near the anchor.
        if (secondGrid) {
            EXPECT_GT(finder.grids()[30].width, 0);
        }
    }
}

} // namespace
