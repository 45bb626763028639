/*
 * Checks the vertical and horizontal gradients that one run writes into a pair of output images.
 * The type of the outputs selects the arithmetic: unsigned bytes get absolute forward differences,
 * while signed bytes and floats get halved central differences. The remaining tests cover outputs
 * smaller than the input, colour inputs, and the combinations that have to be refused. Inputs are
 * small enough for each expected value to be worked out from two samples.
 */
#include "imaging/KbComputeGradients.h"

#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "imaging/RandomImages.h"

#include <gtest/gtest.h>

namespace {

// Columns 0..4 hold `left`, columns 5.. hold `right`.
KbImageGray8U verticalStep(int width, int height, uint8_t left, uint8_t right) {
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x <= 4 ? left : right);
    return image;
}

}  // namespace

TEST(ComputeGradients, ForwardDifferencesOfAStepEdge) {
    const KbImageGray8U input = verticalStep(10, 6, 0, 200);
    KbImageGray8U vertical(10, 6), horizontal(10, 6);
    // The vertical output comes before the horizontal one. Both have the same type, so swapping
    // them would still compile.
    KbComputeGradients gradients(&input, &vertical, &horizontal);
    ASSERT_TRUE(gradients.hasValidInput());
    ASSERT_TRUE(gradients.run());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(vertical.getPixel(x, y), 0) << x << "," << y;
            // Only column 4 has a different right neighbour: |200 - 0| = 200. The last row stays 0
            // even there, because pixels without both a right and a lower neighbour get no
            // difference in either output.
            EXPECT_EQ(horizontal.getPixel(x, y), x == 4 && y < 5 ? 200 : 0) << x << "," << y;
        }
}

TEST(ComputeGradients, SignedCentralDifferencesAreHalvedAndRoundedDown) {
    struct Case { uint8_t left, right; int8_t expected; };
    // Half of right minus left, rounded towards minus infinity: -255 gives -127.5 and so -128, 255
    // gives 127, and -1 gives -1 where truncation would give 0. Halving is also what keeps the
    // full range within a signed byte.
    for (const Case c : {Case{255, 0, -128}, {0, 255, 127}, {1, 0, -1}, {0, 1, 0}, {10, 14, 2}}) {
        KbImageGray8U input(3, 3);
        for (int y = 0; y < 3; ++y) {
            input.setPixel(0, y, c.left);
            // A central difference skips the pixel itself, so this value must not show up in the
            // result.
            input.setPixel(1, y, 77);
            input.setPixel(2, y, c.right);
        }
        KbImageGray8S vertical(3, 3), horizontal(3, 3);
        ASSERT_TRUE(KbComputeGradients(&input, &vertical, &horizontal).run());
        // Index 1 + 3 is column 1 of row 1, the only pixel of a 3 x 3 image with neighbours on all
        // sides. The other eight stay 0.
        EXPECT_EQ(horizontal.samples()[1 + 3], c.expected) << int(c.left) << " -> " << int(c.right);
        EXPECT_EQ(vertical.samples()[1 + 3], 0);
        for (const int border : {0, 1, 2, 3, 5, 6, 7, 8})
            EXPECT_EQ(horizontal.samples()[border], 0) << border;
    }
}

TEST(ComputeGradients, FloatCentralDifferences) {
    KbImageGray8U input(3, 3);
    const uint8_t column[3] = {10, 50, 250};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            input.setPixel(x, y, column[y]);
    KbImageGray32F vertical(3, 3), horizontal(3, 3);
    ASSERT_TRUE(KbComputeGradients(&input, &vertical, &horizontal).run());
    // (250 - 10) / 2 = 120; the middle row's 50 plays no part.
    EXPECT_FLOAT_EQ(vertical.samples()[4], 120.0f);
    EXPECT_FLOAT_EQ(horizontal.samples()[4], 0.0f);
    EXPECT_FLOAT_EQ(vertical.samples()[1], 0.0f);
}

TEST(ComputeGradients, SmallerOutputsSampleTheInput) {
    // Input 200 wide, outputs 100 wide: output column j reads input column 2j.
    KbImageGray8U input(200, 2);
    // The pattern repeats every 7 columns, so samples two columns apart differ by 60 or 150, but
    // adjacent ones by 30 or 180. Taking the difference at the wrong step would therefore show in
    // every column.
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 2; ++y)
            input.setPixel(x, y, static_cast<uint8_t>(x % 7 * 30));
    KbImageGray8U vertical(100, 2), horizontal(100, 2);
    ASSERT_TRUE(KbComputeGradients(&input, &vertical, &horizontal).run());
    // Stops before output column 99, whose right neighbour would be input column 200, one past the
    // end.
    for (int j = 0; j < 99; ++j)
        EXPECT_EQ(horizontal.getPixel(j, 0), std::abs(input.getPixel(2 * j + 2, 0) - input.getPixel(2 * j, 0))) << j;
}

TEST(ComputeGradients, ColourKernelsTakeTheStrongestChannel) {
    uint8_t pixels[3 * 3 * 3] = {};
    // Middle row: pixel 0 (10, 100, 0), pixel 2 (30, 20, 200).
    const uint8_t left[3] = {10, 100, 0}, right[3] = {30, 20, 200};
    for (int c = 0; c < 3; ++c) {
        // Three bytes per pixel and three pixels per row: row 1 starts at byte 9 and its pixel 2
        // at byte 15.
        pixels[3 * 3 + c] = left[c];
        pixels[3 * 3 + 6 + c] = right[c];
    }
    const KbImageRGB8U input(pixels, 3, 3, false, KbImageType::RGB8U);

    KbImageGray32F vertical(3, 3), horizontal(3, 3);
    KbComputeGradients central(&input, &vertical, &horizontal);
    central.setColorGradients(true);
    ASSERT_TRUE(central.run());
    // Halved per channel: red 10, green -40, blue 100. One channel's difference is taken whole;
    // channels are not summed or averaged.
    EXPECT_FLOAT_EQ(horizontal.samples()[4], 100.0f);  // blue 200 beats green -80

    KbImageGray8U vertical8(3, 3), horizontal8(3, 3);
    KbComputeGradients forward(&input, &vertical8, &horizontal8);
    forward.setColorGradients(true);
    ASSERT_TRUE(forward.run());
    EXPECT_EQ(horizontal8.getPixel(0, 1), 100);  // |0 - 100| of green at pixel 1
    // Row 0 is black, so the differences to pixel 0 of row 1 are 10, 100 and 0, and green wins.
    EXPECT_EQ(vertical8.getPixel(0, 0), 100);

    KbImageGray8S verticalS(3, 3), horizontalS(3, 3);
    KbComputeGradients signedColour(&input, &verticalS, &horizontalS);
    // Colour gradients have no signed variant, so the run is refused. With the flag left off,
    // signed outputs do accept a colour input.
    signedColour.setColorGradients(true);
    EXPECT_FALSE(signedColour.run());
}

TEST(ComputeGradients, RefusesOutputsWithoutAKernelOrOfMixedKinds) {
    const KbImageGray8U input(4, 4);
    KbImageGray8U vertical(4, 4);
    KbImageGray32F horizontal(4, 4);
    EXPECT_FALSE(KbComputeGradients(&input, &vertical, &horizontal).run());
    uint8_t rgb[4 * 4 * 3] = {};
    // Two outputs of the same type are not enough: the type must also be one that gradients can be
    // written to.
    KbImageRGB8U colourOutput(rgb, 4, 4, false, KbImageType::RGB8U);
    KbImageRGB8U colourOutput2(rgb, 4, 4, false, KbImageType::RGB8U);
    EXPECT_FALSE(KbComputeGradients(&input, &colourOutput, &colourOutput2).run());

    KbImageGray8U larger(5, 4), same(4, 4), other(3, 4);
    // Outputs may be smaller than the input but not larger, and both must have the same size.
    EXPECT_FALSE(KbComputeGradients(&input, &larger, &larger).hasValidInput());
    EXPECT_FALSE(KbComputeGradients(&input, &same, &other).hasValidInput());
    EXPECT_TRUE(KbComputeGradients(&input, &other, &other).hasValidInput());
}

TEST(ComputeGradients, RunRefusesWhatHasValidInputRefuses) {
    const KbImageGray8U input(4, 4), empty(0, 0), noColumns(0, 4), noRows(4, 0);
    KbImageGray8U wide(4, 4), narrow(3, 4), low(4, 3), noOutputColumns(0, 4);
    // Called without asking hasValidInput() first: run() has to make the same checks itself.
    EXPECT_FALSE(KbComputeGradients(&input, &wide, &narrow).run());
    EXPECT_FALSE(KbComputeGradients(&input, &wide, &low).run());
    EXPECT_FALSE(KbComputeGradients(&empty, &wide, &wide).run());
    EXPECT_FALSE(KbComputeGradients(&noColumns, &noOutputColumns, &noOutputColumns).run());
    EXPECT_FALSE(KbComputeGradients(&noRows, &wide, &wide).run());
    // Repeated for float and signed outputs so that an input without columns is refused for each
    // of the three output types.
    KbImageGray32F floatNoColumns(0, 4);
    KbImageGray8S signedNoColumns(0, 4);
    EXPECT_FALSE(KbComputeGradients(&noColumns, &floatNoColumns, &floatNoColumns).run());
    EXPECT_FALSE(KbComputeGradients(&noColumns, &signedNoColumns, &signedNoColumns).run());
    // Outputs without columns from a valid input: nothing to fill, nothing read.
    EXPECT_TRUE(KbComputeGradients(&input, &noOutputColumns, &noOutputColumns).run());
    EXPECT_TRUE(KbComputeGradients(&input, &floatNoColumns, &floatNoColumns).run());
}

TEST(ComputeGradients, SignedDifferencesOfAGrayImageEqualThoseOfItsColourTwin) {
    // Gray inputs of the outputs' size take a row-wise path; colour ones the
    // sampled one. Both must give the same bytes.
    const KbImageGray8U gray = randomGray(37, 23, 9);
    std::vector<uint8_t> pixels(37 * 23 * 3);
    // Copies each gray value into all three channels, which gives a colour image with the same
    // differences at every pixel.
    for (int i = 0; i < 37 * 23; ++i)
        pixels[3 * i] = pixels[3 * i + 1] = pixels[3 * i + 2] = gray.data()[i];
    const KbImageRGB8U colour(pixels.data(), 37, 23, false, KbImageType::RGB8U);
    KbImageGray8S grayY(37, 23), grayX(37, 23), colourY(37, 23), colourX(37, 23);
    ASSERT_TRUE(KbComputeGradients(&gray, &grayY, &grayX).run());
    ASSERT_TRUE(KbComputeGradients(&colour, &colourY, &colourX).run());
    EXPECT_TRUE(grayY == colourY);
    EXPECT_TRUE(grayX == colourX);
}
