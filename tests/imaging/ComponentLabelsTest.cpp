/*
 * Checks the labelling of connected regions of clear bits, both with label matrices written by
 * hand and against a plain flood fill that serves as the reference. Regions connect through the
 * four direct neighbours, the outermost rows and columns belong to none, and labels count up from
 * 0 in the order in which a row-major scan first meets each region. The helpers turn results and
 * reference into the same nested vectors, and boxes are derived from the reference labels. A last
 * test covers the painting of labels into an image.
 */
#include "base/KbBitMatrix.h"
#include "imaging/KbColorizeLabels.h"
#include "imaging/KbComponentLabels.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using Labels = std::vector<std::vector<int>>;  // [y][x]

// '#' is a set bit (background), anything else a clear one.
KbBitMatrix matrixOf(const std::vector<std::string>& rows) {
    // The first row fixes the width, so the list must not be empty and no later row may be longer.
    KbBitMatrix bits(int(rows[0].size()), int(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                bits.set(int(x), int(y));
    return bits;
}

KbBitMatrix randomMatrix(int width, int height, double setShare, unsigned seed) {
    // The fixed seed makes a run repeatable, but the standard leaves the distribution's algorithm
    // open, so the bits may differ between libraries. Tests therefore compute their expected
    // labels from the matrix instead of listing them.
    std::mt19937 random(seed);
    std::bernoulli_distribution set(setShare);
    KbBitMatrix bits(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (set(random))
                bits.set(x, y);
    return bits;
}

// Flood fill from every unlabelled clear inner pixel in row-major order.
Labels floodLabels(const KbBitMatrix& bits) {
    Labels labels(size_t(bits.height), std::vector<int>(size_t(bits.width), -1));
    // Excluding the border has a second use: a foreground pixel has all four neighbours inside the
    // matrix, and the range checks come before bits.get(), so no bit outside is read.
    const auto foreground = [&](int x, int y) {
        return x > 0 && y > 0 && x < bits.width - 1 && y < bits.height - 1 && !bits.get(x, y);
    };
    int next = 0;
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x) {
            if (!foreground(x, y) || labels[size_t(y)][size_t(x)] != -1)
                continue;
            std::deque<std::pair<int, int>> queue{{x, y}};
            // A pixel is labelled when it enters the queue, not when it leaves, so that no second
            // neighbour can queue it again.
            labels[size_t(y)][size_t(x)] = next;
            while (!queue.empty()) {
                // Copied, not bound by reference, because pop_front() destroys the element.
                const auto [px, py] = queue.front();
                queue.pop_front();
                for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int qx = px + dx, qy = py + dy;
                    if (foreground(qx, qy) && labels[size_t(qy)][size_t(qx)] == -1) {
                        labels[size_t(qy)][size_t(qx)] = next;
                        queue.emplace_back(qx, qy);
                    }
                }
            }
            // Counted up only after a whole region is filled, so the labels have no gaps.
            // boxesOf() depends on that.
            ++next;
        }
    return labels;
}

std::vector<KbRectangle<float>> boxesOf(const Labels& labels) {
    std::vector<KbRectangle<float>> boxes;
    for (size_t y = 0; y < labels.size(); ++y)
        for (size_t x = 0; x < labels[y].size(); ++x) {
            const int label = labels[y][x];
            if (label < 0)
                continue;
            // In row-major order a new label is always exactly one above the highest so far, so
            // one push_back creates its box at the right index.
            if (size_t(label) >= boxes.size())
                boxes.push_back({float(x), float(y), 1, 1});
            KbRectangle<float>& b = boxes[size_t(label)];
            // The right and bottom edges are taken before x and y move, since width and height are
            // relative to the old corner. Box {3, 1, 1, 1} with pixel (1, 2) gives right 4 and
            // bottom 3, then x = 1, and the box becomes {1, 1, 3, 2}.
            const float right = std::max(b.x + b.width, float(x + 1));
            const float bottom = std::max(b.y + b.height, float(y + 1));
            b.x = std::min(b.x, float(x));
            b.y = std::min(b.y, float(y));
            b.width = right - b.x;
            b.height = bottom - b.y;
        }
    return boxes;
}

Labels labelsOf(const KbComponentLabels& result) {
    // The matrix is indexed row first, labels(y, x), unlike the bit matrix, which takes x first.
    Labels labels(result.labels.rows(), std::vector<int>(result.labels.cols()));
    for (size_t y = 0; y < result.labels.rows(); ++y)
        for (size_t x = 0; x < result.labels.cols(); ++x)
            labels[y][x] = result.labels(y, x);
    return labels;
}

}  // namespace

TEST(ComponentLabels, LabelsAFilledSquareInsideItsFrame) {
    KbComponentLabels result;
    // A new matrix has all bits clear, so the frame of -1 comes from the border rule alone and not
    // from set bits.
    ASSERT_TRUE(kbLabelConnectedComponents(KbBitMatrix(5, 5), result, 10, true));
    EXPECT_EQ(result.labelLimit, 10u);
    EXPECT_EQ(labelsOf(result), (Labels{{-1, -1, -1, -1, -1},
                                        {-1, 0, 0, 0, -1},
                                        {-1, 0, 0, 0, -1},
                                        {-1, 0, 0, 0, -1},
                                        {-1, -1, -1, -1, -1}}));
    EXPECT_EQ(result.boxes, (std::vector<KbRectangle<float>>{{1, 1, 3, 3}}));
}

// A region that the scan meets as two and joins on a later row, after one of
// the two was itself joined to a third: one region, one label.
TEST(ComponentLabels, GivesOneLabelPerConnectedRegion) {
    // Pixel (2, 3) has set bits above and to its left, so the scan cannot yet know that it belongs
    // to the region on the right. Row 4 links it through (2, 4) and (3, 4) to (4, 4). The labels
    // must still come out as 0 and 1 without a gap.
    const KbBitMatrix bits = matrixOf({
        "######",
        "#.#..#",
        "###..#",
        "##.#.#",
        "#....#",
        "#..#.#",
        "######",
    });
    KbComponentLabels result;
    ASSERT_TRUE(kbLabelConnectedComponents(bits, result, 100, true));
    EXPECT_EQ(labelsOf(result), (Labels{{-1, -1, -1, -1, -1, -1},
                                        {-1, 0, -1, 1, 1, -1},
                                        {-1, -1, -1, 1, 1, -1},
                                        {-1, -1, 1, -1, 1, -1},
                                        {-1, 1, 1, 1, 1, -1},
                                        {-1, 1, 1, -1, 1, -1},
                                        {-1, -1, -1, -1, -1, -1}}));
    // Boxes may overlap: the second one contains the lone pixel (1, 1) of the first region.
    EXPECT_EQ(result.boxes, (std::vector<KbRectangle<float>>{{1, 1, 1, 1}, {1, 1, 4, 5}}));
}

TEST(ComponentLabels, AgreesWithAFloodFillOnRandomMatrices) {
    unsigned seed = 1;
    for (const double setShare : {0.3, 0.45, 0.6})
        for (int round = 0; round < 4; ++round) {
            // The limit of 45 * 38 allows one label per pixel, so this test can never run out of
            // labels. The width of 45 makes each row span two 32-bit words.
            const KbBitMatrix bits = randomMatrix(45, 38, setShare, seed++);
            KbComponentLabels result;
            ASSERT_TRUE(kbLabelConnectedComponents(bits, result, 45 * 38, true));
            const Labels expected = floodLabels(bits);
            // Equality is exact, so the numbering has to agree with the flood fill and not just
            // the grouping.
            ASSERT_EQ(labelsOf(result), expected) << "seed " << seed - 1;
            EXPECT_EQ(result.boxes, boxesOf(expected));
            // Reused, as the readers reuse their records; the boxes alone come out the same.
            result.boxes.clear();
            ASSERT_TRUE(kbLabelComponentBoxes(bits, result, 45 * 38));
            EXPECT_EQ(result.boxes, boxesOf(expected)) << "seed " << seed - 1;
        }
}

// Runs are read a word at a time: regions that end on, start on or cross the
// boundaries of the 32-bit words, and rows that end inside a word.
TEST(ComponentLabels, FollowsRunsAcrossWordBoundaries) {
    // One bit more than a word, exactly two words, and one or two bits into a further word.
    for (const int width : {33, 64, 65, 97, 130}) {
        KbBitMatrix bits(width, 5);
        // Sets columns 0, 30, 32, 61, 64, 92, 96 and so on. The clear runs between them include
        // column 31 alone and columns 62 to 63, both ending on the last bit of a word.
        for (int x = 0; x < width; ++x)
            if (x % 31 == 30 || x % 32 == 0)
                for (int y = 0; y < 5; ++y)
                    bits.set(x, y);
        KbComponentLabels result;
        ASSERT_TRUE(kbLabelConnectedComponents(bits, result, 100, true)) << width;
        const Labels expected = floodLabels(bits);
        EXPECT_EQ(labelsOf(result), expected) << width;
        EXPECT_EQ(result.boxes, boxesOf(expected)) << width;
    }
}

TEST(ComponentLabels, ReportsRunningOutOfLabels) {
    const KbBitMatrix twoRegions = matrixOf({
        "#######",
        "#..#..#",
        "#######",
    });
    KbComponentLabels result;
    // A leftover box from earlier use: a failed call has to empty the list and reset every label
    // to -1, so that no partial or old result remains.
    result.boxes = {{9, 9, 9, 9}};
    EXPECT_FALSE(kbLabelConnectedComponents(twoRegions, result, 1, true));
    EXPECT_EQ(labelsOf(result), Labels(3, std::vector<int>(7, -1)));
    EXPECT_TRUE(result.boxes.empty());
    result.boxes = {{9, 9, 9, 9}};
    EXPECT_FALSE(kbLabelComponentBoxes(twoRegions, result, 1));
    EXPECT_TRUE(result.boxes.empty());
    // One provisional label is enough for a region the scan never sees twice.
    ASSERT_TRUE(kbLabelConnectedComponents(KbBitMatrix(6, 4), result, 1, true));
    EXPECT_EQ(result.boxes.size(), 1u);
    // The limit is inclusive: two regions fit into exactly two labels.
    EXPECT_TRUE(kbLabelConnectedComponents(twoRegions, result, 2, true));
}

TEST(ComponentLabels, NarrowMatricesHaveNoRegionsAndBoxesStayWhenNotCollected) {
    // With a width or height of 2 or less every pixel lies on the border. That counts as success
    // with no regions, also for an empty matrix.
    for (const auto& [width, height] : {std::pair{2, 9}, {9, 2}, {0, 0}}) {
        KbComponentLabels result;
        ASSERT_TRUE(kbLabelConnectedComponents(KbBitMatrix(width, height), result, 10, true));
        EXPECT_EQ(labelsOf(result), Labels(size_t(height), std::vector<int>(size_t(width), -1)));
        EXPECT_TRUE(result.boxes.empty());
    }
    KbComponentLabels kept;
    kept.boxes = {{1, 2, 3, 4}};
    // With the last argument false the boxes are neither filled nor cleared.
    ASSERT_TRUE(kbLabelConnectedComponents(KbBitMatrix(5, 5), kept, 10, false));
    EXPECT_EQ(kept.boxes, (std::vector<KbRectangle<float>>{{1, 2, 3, 4}}));
}

TEST(ColorizeLabels, PaintsBackgroundBlackAndEachLabelItsColour) {
    // Rows come first here: a matrix of 1 row and 3 columns becomes an image 3 wide and 1 high.
    KbMatrix<int> labels(1, 3);
    labels(0, 0) = -1;
    labels(0, 1) = 0;
    labels(0, 2) = 1;
    const auto image = kbColorizeLabels(labels);
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 1);
    const std::vector<std::vector<int>> expected = {{0, 0, 0}, {50, 99, 104}, {100, 152, 156}};
    for (int x = 0; x < 3; ++x) {
        int r, g, b, a;
        image->getRGB(x, 0, r, g, b, a);
        EXPECT_EQ((std::vector<int>{r, g, b}), expected[size_t(x)]) << x;
    }
}
