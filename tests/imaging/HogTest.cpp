/*
 * Checks the path from a gray image to gradients, orientation histograms per cell, coarser
 * histogram grids and mean directions. Small helpers build synthetic images or gradient grids and
 * run the early stages, so a test can start at the stage it is about. Expected values are either
 * worked out by hand or summed again pixel by pixel in the test. Direct extraction from the
 * gradients is the reference for the grids that are built by merging finer cells. The averaging
 * tests need the gradients and the histogram made from them together, since the strongest bin
 * decides which pixels count.
 */
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "imaging/KbAggregateHog.h"
#include "imaging/KbComputeAverageGradients.h"
#include "imaging/KbComputeGradientAngles.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbExtractHOGLight.h"
#include "imaging/KbExtractHogHierarchical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <random>

namespace {

constexpr float kPi = 3.1415927f;

// A sinusoidal grating whose brightness grows along the direction `degrees`.
KbImageGray8U grating(int width, int height, float degrees, float period) {
    // The phase x * c + y * s is the distance along the direction, so brightness is constant
    // across it. Values stay between 28 and 228, which keeps the cast to a byte from overflowing.
    KbImageGray8U image(width, height);
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint8_t>(128 + 100 * std::sin(2 * kPi * (x * c + y * s) / period)));
    return image;
}

// Runs the two gradient steps in order, because the angles are computed from the signed images
// that the first step fills. Both calls take the vertical image before the horizontal one. A
// failed step is reported, but the grid is still returned and the caller goes on.
KbDescriptorGradient gradientsOf(const KbImageGray8U& image) {
    auto vertical = std::make_shared<KbImageGray8S>(image.width(), image.height());
    auto horizontal = std::make_shared<KbImageGray8S>(image.width(), image.height());
    EXPECT_TRUE(KbComputeGradients(&image, vertical.get(), horizontal.get()).run());
    KbDescriptorGradient grid;
    EXPECT_TRUE(KbComputeGradientAngles(vertical, horizontal, &grid).run());
    return grid;
}

// The header fields and the number of elements are set separately and must agree, as extraction
// refuses a grid whose header claims more pixels than it holds. Pixels lie row by row, with (x, y)
// at x + y * width.
KbDescriptorGradient uniformGrid(uint64_t width, uint64_t height, KbGradient value) {
    KbDescriptorGradient grid;
    grid.width = width;
    grid.height = height;
    grid.resize(width * height);
    std::fill(grid.begin(), grid.end(), value);
    return grid;
}

// The result has bins + 1 values per cell: the histogram, then the mean gradient magnitude. With
// normalize 0 the bins keep the raw sums of magnitudes.
KbDescriptorHog extract(const KbDescriptorGradient& grid, uint16_t bins, uint16_t cellSize, int normalize = 1) {
    KbDescriptorHog hog;
    EXPECT_TRUE(KbExtractHOGLight(&grid, bins, cellSize, &hog, normalize).run());
    return hog;
}

// The search stops before the last value, which is the mean magnitude. On a normalised histogram
// that value can be far above 1 and would win over the real bins. The first of equal bins is
// returned.
int peakBin(const KbDescriptorHog& hog, uint64_t x, uint64_t y) {
    KbVector<float> cell;
    hog.getCell(x, y, cell);
    return static_cast<int>(std::max_element(cell.begin(), cell.end() - 1) - cell.begin());
}

// The tolerance is absolute up to 1 and relative above it: 1e-4 for a bin of 0.5, but 5e-3 for a
// magnitude of 50. A failed ASSERT leaves this helper alone, so the calling test carries on.
void expectSameGrid(const KbDescriptorHog& a, const KbDescriptorHog& b) {
    ASSERT_EQ(a.cellsX, b.cellsX);
    ASSERT_EQ(a.cellsY, b.cellsY);
    ASSERT_EQ(a.cellLength, b.cellLength);
    EXPECT_EQ(a.cellSize, b.cellSize);
    for (uint64_t c = 0; c < a.cellCount(); ++c)
        for (uint64_t k = 0; k < a.cellLength; ++k)
            ASSERT_NEAR(a.value(c, k), b.value(c, k), 1e-4f * std::max(1.0f, std::fabs(b.value(c, k))))
                << "cell " << c << " value " << k;
}

}  // namespace

// Ten bins over half a turn are 18 degrees apart, so 54 degrees belongs to bin 3. A direction of
// -36 degrees is the same line as 144 degrees, hence bin 8. The 65 pixels give 8 cells a side, and
// the outer ring of cells is not checked.
TEST(ExtractHOGLight, GratingsLandInTheBinOfTheirDirection) {
    struct Case { float degrees; int bin; };
    for (const Case c : {Case{0, 0}, {18, 1}, {54, 3}, {90, 5}, {126, 7}, {162, 9}, {-36, 8}}) {
        const KbDescriptorHog hog = extract(gradientsOf(grating(65, 65, c.degrees, 11.0f)), 10, 8);
        ASSERT_EQ(hog.cellsX, 8u);
        for (uint64_t y = 1; y < 7; ++y)
            for (uint64_t x = 1; x < 7; ++x)
                EXPECT_EQ(peakBin(hog, x, y), c.bin) << c.degrees << " degrees, cell " << x << "," << y;
    }
}

// Bins are centred on multiples of pi / 10 and the last half bin wraps to the first. An angle of
// 3.1 gives 3.1 / pi * 10 = 9.87, which rounds to 10 and so becomes bin 0. Negative angles gain
// half a turn first: -pi / 10 becomes 9 * pi / 10, bin 9.
TEST(ExtractHOGLight, BinsFoldTheDirectionIntoHalfATurn) {
    struct Case { float angle; int bin; };
    for (const Case c : {Case{0.0f, 0}, {kPi / 10, 1}, {-kPi / 10, 9}, {3.1f, 0}, {kPi, 0}, {-0.0f, 0}})
        EXPECT_EQ(KbExtractHOGLight::binOf(c.angle, 10), c.bin) << c.angle;
}

// The number of cells is (side - 1) / 8 rounded up. Side 17 gives 16 / 8 = 2 cells and never reads
// column 16, while side 18 gives 17 / 8, rounded up to 3, with a last cell that is 2 pixels wide.
TEST(ExtractHOGLight, CellGridLeavesTheUnreachedLastColumnOutAndDividesByRealArea) {
    struct Case { uint64_t side, cells; };
    for (const Case c : {Case{17, 2}, {18, 3}, {1, 0}, {9, 1}}) {
        const KbDescriptorGradient grid = uniformGrid(c.side, c.side, {0.3f, 2.0f});
        KbDescriptorHog hog;
        KbExtractHOGLight extractor(&grid, 10, 8, &hog, 1);
        // Before the run the descriptor is still empty and cannot match the grid. Side 1 is exempt
        // because an empty result is the right one there. After the run the same check has to
        // pass.
        EXPECT_FALSE(extractor.hasValidParameters() && c.cells > 0);
        ASSERT_TRUE(extractor.run());
        EXPECT_TRUE(extractor.hasValidParameters());
        ASSERT_EQ(hog.cellsX, c.cells) << c.side;
        ASSERT_EQ(hog.cellsY, c.cells) << c.side;
        EXPECT_EQ(hog.layout, KbHogLayout::Interleaved);
        EXPECT_EQ(hog.cellLength, 11u);
        EXPECT_EQ(hog.cellSize, 8u);
        // Every cell, the narrow last ones too, has mean magnitude 2 and all its
        // weight in bin 1 (0.3 rad).
        for (uint64_t cell = 0; cell < hog.cellCount(); ++cell) {
            // At side 18 a right-hand cell covers 2 x 8 pixels with a sum of 32. Divided by its
            // real 16 pixels that is 2, whereas dividing by the full 64 would give 0.5.
            EXPECT_FLOAT_EQ(hog.value(cell, 10), 2.0f) << c.side << " cell " << cell;
            EXPECT_FLOAT_EQ(hog.value(cell, 1), 1.0f);
        }
    }
}

TEST(ExtractHOGLight, NormalisedBinsSumToOneAndEmptyCellsStayZero) {
    const KbDescriptorGradient grid = gradientsOf(grating(41, 33, 30, 7.0f));
    for (const int normalize : {0, 1}) {
        const KbDescriptorHog hog = extract(grid, 10, 8, normalize);
        // This is cell (1, 1), a whole cell of 64 pixels, so the raw bins must add up to its mean
        // magnitude times 64.
        const uint64_t cell = 1 + hog.cellsX;
        // The pointer arithmetic relies on the interleaved layout, where the 11 values of a cell
        // lie next to each other. The range stops after 10 so that the mean magnitude stays out of
        // the sum.
        const float sum = std::accumulate(hog.data() + cell * 11, hog.data() + cell * 11 + 10, 0.0f);
        if (normalize)
            EXPECT_NEAR(sum, 1.0f, 1e-5f);
        else
            EXPECT_NEAR(sum, hog.value(cell, 10) * 64, 1e-2f);
    }
    // A 9 x 9 grid holds one cell, with four bins and the mean. Its magnitudes are zero, so
    // normalising has no sum to divide by and must leave zeros instead of NaN.
    for (const int normalize : {0, 1}) {
        const KbDescriptorHog hog = extract(uniformGrid(9, 9, {1.0f, 0.0f}), 4, 8, normalize);
        for (uint64_t k = 0; k < 5; ++k)
            EXPECT_EQ(hog.value(0, k), 0.0f);
    }
    // Zero bins, a zero cell size and a header one row taller than the data are refused, and a
    // refused run must not give the descriptor a size.
    KbDescriptorHog untouched;
    EXPECT_FALSE(KbExtractHOGLight(&grid, 0, 8, &untouched, 1).run());
    EXPECT_FALSE(KbExtractHOGLight(&grid, 10, 0, &untouched, 1).run());
    KbDescriptorGradient claimsMore = grid;
    claimsMore.height += 1;
    EXPECT_FALSE(KbExtractHOGLight(&claimsMore, 10, 8, &untouched, 1).run());
    EXPECT_EQ(untouched.cellsX, 0u);
}

TEST(DescriptorHog, GetCellReadsEitherLayout) {
    // The arguments are values per cell, cells across and cells down. A new descriptor is planar:
    // value 0 of both cells comes first, then value 1, then value 2.
    KbDescriptorHog planar(3, 2, 1);
    const float values[] = {1, 2, 3, 4, 5, 6};  // value k of cell c at c + 2k
    std::copy(std::begin(values), std::end(values), planar.begin());
    KbVector<float> cell;
    planar.getCell(1, 0, cell);
    EXPECT_EQ(std::vector<float>(cell.begin(), cell.end()), (std::vector<float>{2, 4, 6}));
    // Changing the layout field moves no data, it only changes how the same six numbers are read.
    // Cell 1 now starts at index 1 * 3 and reads 4, 5, 6.
    KbDescriptorHog interleaved = planar;
    interleaved.layout = KbHogLayout::Interleaved;
    interleaved.getCell(1, 0, cell);
    EXPECT_EQ(std::vector<float>(cell.begin(), cell.end()), (std::vector<float>{4, 5, 6}));
}

// The histograms are normalised, so a coarse cell equals a direct extraction only if the fine
// histograms are weighted by their mean magnitudes. A plain average would let a nearly flat cell
// count as much as a strong one.
TEST(AggregateHog, EqualsDirectExtractionOnAlignedGrids) {
    // 96 and 64 pixels hold whole cells of 8, 16 and 32.
    std::mt19937 random(5);
    KbImageGray8U image = grating(97, 65, 70, 9.0f);
    // Noise on every third pixel gives neighbouring cells different histograms and magnitudes, so
    // a wrong weighting shows. The fixed seed makes a failure repeatable.
    for (int i = 0; i < 97 * 65; i += 3)
        image.data()[i] = static_cast<uint8_t>(random() % 256);
    const KbDescriptorGradient grid = gradientsOf(image);
    KbDescriptorHog level = extract(grid, 10, 8);
    for (const uint16_t size : {16, 32}) {
        KbDescriptorHog coarse;
        ASSERT_TRUE(KbAggregateHog(2).aggregate(level, coarse));
        expectSameGrid(coarse, extract(grid, 10, size));
        // The result of one pass is the input of the next, so level goes from cells of 8 to 16 and
        // then to 32. Writing in place must not overwrite fine cells that are still to be read.
        ASSERT_TRUE(KbAggregateHog(2).aggregate(level, level));  // in place
        expectSameGrid(level, coarse);
    }
}

TEST(AggregateHog, PartialBlocksAtTheEndsAverageWhatTheyHold) {
    // A 5 x 3 grid of one-bin cells; cell c has histogram {1} and magnitude c + 1.
    KbDescriptorHog fine(2, 5, 3);
    fine.layout = KbHogLayout::Interleaved;
    fine.cellSize = 4;
    for (uint64_t c = 0; c < 15; ++c) {
        fine.value(c, 0) = 1.0f;
        fine.value(c, 1) = static_cast<float>(c + 1);
    }
    KbDescriptorHog coarse(7, 1, 1);  // any previous header is replaced
    // Five cells by three merge in pairs into three by two, rounded up, so cells at the right and
    // bottom ends are kept.
    ASSERT_TRUE(KbAggregateHog(2).aggregate(fine, coarse));
    ASSERT_EQ(coarse.cellsX, 3u);
    ASSERT_EQ(coarse.cellsY, 2u);
    EXPECT_EQ(coarse.cellLength, 2u);
    EXPECT_EQ(coarse.cellSize, 8u);
    EXPECT_EQ(coarse.layout, KbHogLayout::Interleaved);
    // Coarse cell 0 takes fine cells 0, 1, 5 and 6, whose magnitudes 1, 2, 6 and 7 average to 4.
    EXPECT_FLOAT_EQ(coarse.value(0, 1), (1 + 2 + 6 + 7) / 4.0f);
    // Coarse cell 2 holds fine cells 4 and 9 and averages to 7.5. Dividing by a full block of four
    // would give 3.75.
    EXPECT_FLOAT_EQ(coarse.value(2, 1), (5 + 10) / 2.0f);  // right column: 1 x 2 cells
    EXPECT_FLOAT_EQ(coarse.value(5, 1), 15.0f);            // corner: one cell
    EXPECT_FLOAT_EQ(coarse.value(5, 0), 1.0f);

    // A grid without cells is valid input and gives an empty result, while a merge factor of 0 is
    // refused.
    KbDescriptorHog empty(2, 0, 0), out;
    ASSERT_TRUE(KbAggregateHog(2).aggregate(empty, out));
    EXPECT_EQ(out.cellCount(), 0u);
    EXPECT_FALSE(KbAggregateHog(0).aggregate(fine, out));
}

TEST(ExtractHogHierarchical, LevelsMatchDirectExtractionWhicheverLevelTheyComeFrom) {
    const KbDescriptorGradient grid = gradientsOf(grating(97, 97, 25, 13.0f));
    // The sizes are given unsorted on purpose, and results come back in ascending order, with
    // descriptors and cellSizes sharing an index. Size 24 is a multiple of 8 but not of 16, so the
    // next smaller level cannot serve as its source.
    KbExtractHogHierarchical pyramid(&grid, 10, {48, 8, 24, 16});
    ASSERT_TRUE(pyramid.run());
    ASSERT_EQ(pyramid.cellSizes(), (std::vector<uint16_t>{8, 16, 24, 48}));
    ASSERT_EQ(pyramid.descriptors().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        expectSameGrid(pyramid.descriptors()[i], extract(grid, 10, pyramid.cellSizes()[i]));

    // Cells of 12 cannot be put together from whole cells of 8, yet the level must still equal a
    // direct extraction. After sorting it is at index 1.
    KbExtractHogHierarchical unaligned(&grid, 10, {12, 8});
    ASSERT_TRUE(unaligned.run());
    expectSameGrid(unaligned.descriptors()[1], extract(grid, 10, 12));
    EXPECT_FALSE(KbExtractHogHierarchical(&grid, 10, {8, 0}).run());
}

TEST(ComputeAverageGradients, MeanDirectionAcrossTheWrapAndFolding) {
    const float degree = kPi / 180;
    // An angle of 179 degrees rounds to bin 0 of 10, next to the wrap. It is averaged as -1
    // degree, and the negative mean then gains half a turn and becomes 179 again.
    KbDescriptorGradient grid = uniformGrid(17, 9, {179 * degree, 3.0f});
    for (uint64_t y = 0; y < 9; ++y)
        for (uint64_t x = 8; x < 17; ++x)
            grid[x + y * 17] = {-1.5f * degree, 0.0f};  // second cell: no magnitude
    KbDescriptorHog hog = extract(grid, 10, 8);
    KbComputeAverageGradients average;
    average.setInput(&grid, &hog);
    EXPECT_EQ(average.orientationBinCount(), 10u);
    const KbComputeAverageGradients::Entry& wrapped = average.averageGradientAt(0, 0);
    EXPECT_TRUE(wrapped.computed);
    EXPECT_NEAR(wrapped.angle, 179 * degree, 1e-5f);
    EXPECT_FLOAT_EQ(wrapped.weight, 64 * 3.0f);
    // With no weight there is nothing to divide by, so the entry reads zero rather than NaN.
    const KbComputeAverageGradients::Entry& empty = average.averageGradientAt(1, 0);
    EXPECT_EQ(empty.angle, 0.0f);
    EXPECT_EQ(empty.weight, 0.0f);

    // 2D codes: 100 degrees folds onto 10 degrees of a half-pi period.
    grid = uniformGrid(9, 9, {100 * degree, 1.0f});
    hog = extract(grid, 8, 8);
    // Both fields are set before setInput, and they belong together: fold 2 merges the 8 bins into
    // 4, which now span a period of a quarter turn.
    average.fold = 2;
    average.period = kPi / 2;
    average.setInput(&grid, &hog);
    EXPECT_NEAR(average.averageGradientAt(0, 0).angle, 10 * degree, 1e-5f);

    float angle = 1.7f;
    int bin = -1;
    // The angle is passed by reference and reduced into the period: 1.7 - 1.571 = 0.129. That is
    // 0.33 of a bin, which rounds to bin 0.
    average.angleToBin(angle, bin, 4);
    EXPECT_NEAR(angle, 1.7f - kPi / 2, 1e-6f);
    EXPECT_EQ(bin, 0);
    angle = 1.0f;
    // Bin 0 of 4 lies at the border, and 1.0 is above half the period (0.785), so the angle moves
    // down by one period to about -0.571. Bin 2 is not at the border, so the same angle stays put.
    average.wrapBorderAngle(angle, 0, 4, 1);
    EXPECT_NEAR(angle, 1.0f - kPi / 2, 1e-6f);
    angle = 1.0f;
    average.wrapBorderAngle(angle, 2, 4, 1);
    EXPECT_EQ(angle, 1.0f);
}

namespace {

// Gradients of every direction, a few flat, a few past half a turn, on a grid whose cells end
// on every offset of four.
KbDescriptorGradient mixedGrid(uint64_t width, uint64_t height) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(-kPi, kPi);
    std::uniform_real_distribution<float> magnitude(0.0f, 255.0f);
    KbDescriptorGradient grid = uniformGrid(width, height, {});
    for (size_t i = 0; i < grid.size(); ++i) {
        // The braces fix the order of the two random draws, angle first. Flat pixels draw no
        // magnitude, and the fixed seed gives the same grid on each call.
        grid[i] = {angle(random), i % 7 == 3 ? 0.0f : magnitude(random)};
        // Angles of 4 and -4 lie outside half a turn on either side, which checks that fast paths
        // and binOf treat such input alike.
        if (i % 29 == 5)
            grid[i].angle = i % 2 ? 4.0f : -4.0f;
    }
    return grid;
}

}  // namespace

TEST(ExtractHOGLight, SumsEachCellsMagnitudesIntoTheBinsOfBinOfInPixelOrder) {
    for (const uint16_t cellSize : {8, 6, 5}) {
        // The 38 x 21 pixels divide unevenly. Cells of 8 end in one 6 wide and 5 high, cells of 6
        // in one 2 wide and 3 high, and cells of 5 leave row 20 out.
        const KbDescriptorGradient grid = mixedGrid(38, 21);
        const KbDescriptorHog hog = extract(grid, 10, cellSize, 0);
        for (uint64_t cy = 0; cy < hog.cellsY; ++cy)
            for (uint64_t cx = 0; cx < hog.cellsX; ++cx) {
                // The comparison below is exact. Float sums depend on the order of their terms, so
                // the extractor has to add the pixels of a cell row by row, as done here.
                float bins[10] = {};
                for (uint64_t y = cy * cellSize; y < std::min<uint64_t>(grid.height, (cy + 1) * cellSize); ++y)
                    for (uint64_t x = cx * cellSize; x < std::min<uint64_t>(grid.width, (cx + 1) * cellSize); ++x)
                        if (grid.at(x, y).magnitude != 0.0f)
                            bins[KbExtractHOGLight::binOf(grid.at(x, y).angle, 10)] += grid.at(x, y).magnitude;
                KbVector<float> cell;
                hog.getCell(cx, cy, cell);
                for (size_t k = 0; k < 10; ++k)
                    ASSERT_EQ(cell[k], bins[k]) << "cell size " << cellSize << ", cell " << cx << "," << cy << " bin " << k;
            }
    }
}

TEST(ComputeAverageGradients, MeansEqualThePixelByPixelSumsOfEveryCell) {
    // The mean of each cell, summed one pixel at a time in row order after the definition.
    for (const uint32_t fold : {1u, 2u})
        for (const uint16_t cellSize : {8, 6}) {
            KbDescriptorGradient grid = mixedGrid(38, 21);
            for (KbGradient& g : grid)
                g.angle = std::fmod(g.angle, kPi);  // averaging takes angles in (-pi, pi] only
            const KbDescriptorHog hog = extract(grid, 16, cellSize);
            KbComputeAverageGradients average;
            average.fold = fold;
            average.period = kPi / static_cast<float>(fold);
            average.setInput(&grid, &hog);
            const int folded = 16 / static_cast<int>(fold);
            for (uint64_t cy = 0; cy < hog.cellsY; ++cy)
                for (uint64_t cx = 0; cx < hog.cellsX; ++cx) {
                    KbVector<float> cell;
                    hog.getCell(cx, cy, cell);
                    // Bins a whole period apart are merged: with fold 2, bin 9 is added to bin 1.
                    // With fold 1 the loop does not run. The mean magnitude at index 16 is never
                    // touched.
                    for (int i = folded; i < 16; ++i)
                        cell[static_cast<size_t>(i % folded)] += cell[static_cast<size_t>(i)];
                    int peak = 0;
                    // The >= makes the last of several equal bins the peak. With > a tie would
                    // select other pixels and change the mean.
                    for (int i = 1; i < folded; ++i)
                        if (cell[static_cast<size_t>(i)] >= cell[static_cast<size_t>(peak)])
                            peak = i;
                    float weight = 0.0f;
                    float sum = 0.0f;
                    for (uint64_t y = cy * cellSize; y < std::min<uint64_t>(grid.height, (cy + 1) * cellSize); ++y)
                        for (uint64_t x = cx * cellSize; x < std::min<uint64_t>(grid.width, (cx + 1) * cellSize); ++x) {
                            const KbGradient& g = grid.at(x, y);
                            float theta = g.angle < 0.0f ? g.angle + kPi : g.angle;
                            while (theta > average.period)
                                theta -= average.period;
                            // Angles just below the period round up to the number of bins, and the
                            // remainder brings them back to bin 0, as in the histogram.
                            const int bin = kbRoundHalfAway(static_cast<float>(folded) * theta / average.period) % folded;
                            // The distance is taken around the circle. Bins 15 and 1 of 16 are 14
                            // apart one way but 2 the other, so the pixel counts. Pixels three or
                            // more bins away are left out of both sums.
                            const int apart = std::abs(bin - peak);
                            if (std::min(apart, folded - apart) >= 3)
                                continue;
                            // Near the wrap, angles in the upper half become negative. Otherwise
                            // 178 and 2 degrees would average to 90 instead of 0.
                            if (theta > average.period / 2 && (peak <= 1 || peak >= folded - 2))
                                theta -= average.period;
                            weight += g.magnitude;
                            sum += theta * g.magnitude;
                        }
                    ASSERT_EQ(average.averageGradientAt(cx, cy).weight, weight) << fold << " " << cellSize << " " << cx << "," << cy;
                    float mean = weight != 0.0f ? sum / weight : 0.0f;
                    if (mean < 0.0f)
                        mean += average.period;
                    // Adding the period to a tiny negative mean can round to the period itself,
                    // which stands for the same direction as 0. Mapping it to 0 keeps the result
                    // below the period.
                    ASSERT_EQ(average.averageGradientAt(cx, cy).angle, mean == average.period ? 0.0f : mean)
                        << fold << " " << cellSize << " " << cx << "," << cy;
                }
        }
}
