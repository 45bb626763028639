/*
 * Checks the box filters, and the Gaussian blur composed of them, against a slow reference that
 * sums every window afresh. Images become integer planes, referenceRows filters along the rows,
 * and columns use the same code between two transpositions. The reference rounds after each box,
 * so the tests have to apply boxes and directions in the same order as the filters. Other tests
 * settle even and zero widths, empty lists, mismatched sizes and in-place use.
 */
#include "RandomImages.h"

#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "imaging/KbBoxFilter.h"
#include "imaging/KbGaussianBlurByBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Plane = std::vector<std::vector<int>>;  // [y][x]

Plane planeOf(const KbIImage& image) {
    Plane plane(size_t(image.height()), std::vector<int>(size_t(image.width())));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            plane[size_t(y)][size_t(x)] = image.getPixel(x, y);
    return plane;
}

Plane transposed(const Plane& plane) {
    // An empty plane has no first row to take the width from.
    Plane out(plane.empty() ? 0 : plane[0].size(), std::vector<int>(plane.size()));
    for (size_t y = 0; y < plane.size(); ++y)
        for (size_t x = 0; x < plane[y].size(); ++x)
            out[x][y] = plane[y][x];
    return out;
}

// The box average written out: the window sum over clamped indices, divided in
// float and rounded half away from zero.
Plane referenceRows(const Plane& plane, int w) {
    // Sums read from the untouched input plane, so results already written never enter a later
    // window.
    Plane out = plane;
    for (size_t y = 0; y < plane.size(); ++y) {
        const int n = int(plane[y].size());
        for (int x = 0; x < n; ++x) {
            int sum = 0;
            // The window starts (w - 1) / 2 samples to the left: for w = 3 it covers x - 1 to x +
            // 1, for w = 4 it covers x - 1 to x + 2.
            for (int t = x - (w - 1) / 2; t < x - (w - 1) / 2 + w; ++t)
                sum += plane[y][size_t(std::clamp(t, 0, n - 1))];
            out[y][size_t(x)] = int(std::roundf(float(sum) / float(w)));
        }
    }
    return out;
}

// Columns are filtered as rows of the transposed plane, so both directions share one rule for
// clamping and rounding.
Plane referenceColumns(const Plane& plane, int h) { return transposed(referenceRows(transposed(plane), h)); }

}  // namespace

TEST(BoxFilter, GaussianBoxWidthsFollowTheKernelSize) {
    struct Case {
        int kernelSize, boxCount;
        std::vector<int> widths;
    };
    // With three boxes the radii add up to the kernel's radius: 9 gives {3, 3, 5}, and 1 + 1 + 2 =
    // 4. This does not hold for other counts, as one box for a kernel of 5 has width 3.
    const Case cases[] = {
        {3, 3, {1, 1, 3}}, {5, 3, {1, 3, 3}}, {7, 3, {3, 3, 3}}, {9, 3, {3, 3, 5}},
        {5, 1, {3}},       {21, 2, {9, 9}},   {5, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kbGaussianBoxWidths(c.kernelSize, c.boxCount), c.widths) << c.kernelSize << " " << c.boxCount;
}

TEST(BoxFilter, EvenBoxesReachOneSampleFurtherRight) {
    const KbImageGray8U row = grayOf(3, 1, {10, 11, 30});
    Bytes out(3);
    // A width of 2 averages each sample with its right neighbour. The last sample is paired with
    // itself by clamping, so 30 stays 30.
    ASSERT_TRUE(kbBoxFilterRow(0, 2, row, out));
    EXPECT_EQ(out, (Bytes{11, 21, 30}));  // 10.5 and 20.5 round away from zero
    ASSERT_TRUE(kbBoxFilterRow(0, 1, row, out));
    EXPECT_EQ(out, (Bytes{10, 11, 30}));
    // Refused are, in turn, a width of zero, a row index past the only row, and an output shorter
    // than the row.
    EXPECT_FALSE(kbBoxFilterRow(0, 0, row, out));
    EXPECT_FALSE(kbBoxFilterRow(1, 2, row, out));
    Bytes tooShort(2);
    EXPECT_FALSE(kbBoxFilterRow(0, 2, row, tooShort));
}

TEST(BoxFilter, AgreesWithTheWindowSumOnRandomImages) {
    struct Case {
        int width, height, boxWidth, boxHeight;
    };
    // The sizes include even boxes, boxes in one direction only, an image one pixel wide, and
    // boxes of 12 by 15 on a 5 by 7 image, where windows reach past both edges at once.
    const Case cases[] = {{37, 23, 5, 5}, {37, 23, 4, 1}, {37, 23, 1, 6}, {16, 9, 3, 8}, {5, 7, 12, 15}, {1, 9, 3, 3}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        const KbImageGray8U source = randomGray(c.width, c.height, seed++);
        KbImageGray8U out(c.width, c.height);
        ASSERT_TRUE(kbBoxFilter(source, c.boxWidth, c.boxHeight, out));
        Plane expected = planeOf(source);
        // Rows go before columns; since each pass rounds, the other order could give different
        // values.
        if (c.boxWidth > 1)
            expected = referenceRows(expected, c.boxWidth);
        if (c.boxHeight > 1)
            expected = referenceColumns(expected, c.boxHeight);
        EXPECT_EQ(planeOf(out), expected) << c.width << "x" << c.height << " box " << c.boxWidth << "x" << c.boxHeight;
    }
}

TEST(BoxFilter, LeavesTheOutputAloneWithoutABoxAboveOne) {
    const KbImageGray8U source = randomGray(8, 8, 7);
    KbImageGray8U out = grayOf(8, 8, Bytes(64, 42));
    // The call succeeds but does not copy the source, so the 42s stay. A caller that may pass 1 by
    // 1 cannot rely on the output being written.
    ASSERT_TRUE(kbBoxFilter(source, 1, 1, out));
    EXPECT_EQ(bytesOf(out), Bytes(64, 42));
    KbImageGray8U wrongSize(8, 7);
    EXPECT_FALSE(kbBoxFilter(source, 3, 3, wrongSize));
    // One zero side is refused even though the other is a usable box.
    EXPECT_FALSE(kbBoxFilter(source, 0, 3, out));
}

TEST(BoxFilter, ReadsColourSourcesThroughTheirIntensities) {
    KbImageRGB8U colour(6, 4, KbImageType::RGB8U);
    KbImageGray8U intensities(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            colour.setRGB(x, y, 40 * x, 30 * y, 7 * x * y, 255);
            // The gray image is filled with what the colour image itself reports, so the test does
            // not depend on how the channels are weighted.
            intensities.setPixel(x, y, colour.getPixel(x, y));
        }
    KbImageGray8U fromColour(6, 4);
    KbImageGray8U fromGray(6, 4);
    ASSERT_TRUE(kbBoxFilter(colour, 3, 3, fromColour));
    ASSERT_TRUE(kbBoxFilter(intensities, 3, 3, fromGray));
    EXPECT_EQ(bytesOf(fromColour), bytesOf(fromGray));
}

TEST(BoxBlurRows, RoundsEveryBoxBeforeTheNextAndWorksInPlace) {
    const KbImageGray8U source = randomGray(29, 11, 3);
    const int widths[] = {3, 4, 7};
    Plane expected = planeOf(source);
    // Each box works on the rounded result of the one before; carrying fractions from box to box
    // could differ by a step.
    for (const int w : widths)
        expected = referenceRows(expected, w);
    KbImageGray8U out(29, 11);
    ASSERT_TRUE(kbBoxBlurRows(source, widths, out));
    EXPECT_EQ(planeOf(out), expected);
    KbImageGray8U inPlace = source;
    // Source and output are the same image, so the filter must not read samples it has already
    // overwritten.
    ASSERT_TRUE(kbBoxBlurRows(inPlace, widths, inPlace));
    EXPECT_EQ(planeOf(inPlace), expected);
}

TEST(BoxBlurRows, EmptyListsWriteNothingAndNarrowSourcesPassUnchanged) {
    const KbImageGray8U source = randomGray(5, 3, 4);
    KbImageGray8U out = grayOf(5, 3, Bytes(15, 9));
    // Like a 1 by 1 box, an empty list counts as success and leaves the 9s in place.
    ASSERT_TRUE(kbBoxBlurRows(source, {}, out));
    EXPECT_EQ(bytesOf(out), Bytes(15, 9));

    const KbImageGray8U column = randomGray(1, 6, 5);
    KbImageGray8U columnOut(1, 6);
    const int widths[] = {5};
    // In a one-pixel row every window clamps to the same sample, so the values do not change, but
    // unlike the empty list this does write the output.
    ASSERT_TRUE(kbBoxBlurRows(column, widths, columnOut));
    EXPECT_EQ(bytesOf(columnOut), bytesOf(column));
}

TEST(GaussianBlurByBoxes, AgreesWithItsBoxesAlongRowsThenColumns) {
    unsigned seed = 20;
    for (const int kernelSize : {3, 5, 9, 21}) {
        const KbImageGray8U source = randomGray(41, 30, seed++);
        Plane expected = planeOf(source);
        // The widths come from the function under test elsewhere, so this test covers only how the
        // boxes are combined: all of them along the rows, then all along the columns.
        const std::vector<int> widths = kbGaussianBoxWidths(kernelSize, 3);
        for (const int w : widths)
            expected = referenceRows(expected, w);
        for (const int w : widths)
            expected = referenceColumns(expected, w);
        KbImageGray8U out(41, 30);
        ASSERT_TRUE(kbGaussianBlurByBoxes(source, kernelSize, out, 3));
        EXPECT_EQ(planeOf(out), expected) << "kernel " << kernelSize;
        KbImageGray8U inPlace = source;
        ASSERT_TRUE(kbGaussianBlurByBoxes(inPlace, kernelSize, inPlace, 3));
        EXPECT_EQ(planeOf(inPlace), expected) << "kernel " << kernelSize << " in place";
    }
}

TEST(GaussianBlurByBoxes, KeepsConstantImagesConstant) {
    const KbImageGray8U flat = grayOf(13, 7, Bytes(91, 77));
    KbImageGray8U blurred(13, 7);
    ASSERT_TRUE(kbGaussianBlurByBoxes(flat, 9, blurred, 3));
    // Clamping at the edges keeps every window at w samples of 77, whose average is exactly 77;
    // padding with zeros would darken the border.
    EXPECT_EQ(bytesOf(blurred), Bytes(91, 77));
    KbImageGray8U boxed(13, 7);
    ASSERT_TRUE(kbBoxFilter(flat, 4, 6, boxed));
    EXPECT_EQ(bytesOf(boxed), Bytes(91, 77));
    // A box count of zero is refused here, whereas kbBoxBlurRows accepts an empty list of widths.
    EXPECT_FALSE(kbGaussianBlurByBoxes(flat, 9, blurred, 0));
}
