/*
 * Checks resizing, sampling through a homography and rotation. Resizing is compared with a plain
 * reference that works one output pixel at a time: position maps an output index into the source,
 * nearest or bilinear turns that into a value, and referenceResize collects the bytes in row
 * order. The reference reads its source through a callback, so the same code serves gray images,
 * colour intensities and single colour channels. Warping and rotation are checked against small
 * results worked out by hand.
 */
#include "RandomImages.h"

#include "base/KbBitMatrix.h"
#include "base/KbHomography.h"
#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "imaging/KbResizeImage.h"
#include "imaging/KbRotateImage.h"
#include "imaging/KbSampleWarpedPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Sample = std::function<float(int x, int y)>;

// Index 0 maps to 0, with no half-pixel offset. The ratio is formed before the multiplication, and
// changing that order could alter the float rounding and tip a pixel to its neighbour.
float position(int source, int destination, int index) { return (float(source) / float(destination)) * float(index); }

// Mode 0 rounds and the other nearest mode rounds down. The limit matters when enlarging: from 2
// to 4 pixels, index 3 lies at 1.5, rounds to 2 and is brought back to 1.
int nearest(int source, int destination, int index, int mode) {
    const float p = position(source, destination, index);
    return std::min(int(mode == 0 ? std::round(p) : std::floor(p)), source - 1);
}

// Bilinear interpolation written out from its definition: the pixel at or
// before the position and the one after it, or before it at the last pixel.
int bilinear(int sw, int sh, int dw, int dh, int j, int i, const Sample& p) {
    const float fx = position(sw, dw, j);
    const float fy = position(sh, dh, i);
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    // Positions beyond the last pixel are pulled back onto it, so the edge value is repeated and
    // not extrapolated.
    const float x = std::min(fx, float(sw - 1));
    const float y = std::min(fy, float(sh - 1));
    // At the last pixel the neighbour is the one before. Then x equals x0, the weights are x1 - x
    // = -1 and x - x0 = 0, and dividing by sx = -1 leaves exactly the last pixel.
    const int x1 = x0 + 1 < sw ? x0 + 1 : x0 - 1;
    const int y1 = y0 + 1 < sh ? y0 + 1 : y0 - 1;
    const float sx = x0 + 1 < sw ? 1.0f : -1.0f;
    const float sy = y0 + 1 < sh ? 1.0f : -1.0f;
    // In a source one pixel wide or high the neighbour has index -1. Its weight is 0, and reading
    // it as 0 avoids an access outside the image.
    const auto at = [&](int u, int v) { return u >= 0 && u < sw && v >= 0 && v < sh ? p(u, v) : 0.0f; };
    const float value = (at(x0, y0) * (x1 - x) * (y1 - y) + at(x1, y0) * (x - x0) * (y1 - y) +
                         at(x0, y1) * (x1 - x) * (y - y0) + at(x1, y1) * (x - x0) * (y - y0)) /
                        (sx * sy);
    return std::clamp(int(std::round(value)), 0, 255);
}

Bytes referenceResize(int sw, int sh, int dw, int dh, int mode, const Sample& p) {
    Bytes out;
    for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j)
            out.push_back(static_cast<unsigned char>(
                mode == 2 ? bilinear(sw, sh, dw, dh, j, i, p) : p(nearest(sw, dw, j, mode), nearest(sh, dh, i, mode))));
    return out;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one.
Bytes resized(const KbIImage& source, int width, int height, int mode) {
    KbImageGray8U destination(width, height);
    EXPECT_TRUE(KbResizeImage(&source, &destination, mode).run());
    return bytesOf(destination);
}

// A gray image three times as wide supplies one random byte per channel. The copy relies on three
// bytes per pixel and on rows without padding in both images.
KbImageRGB8U randomColour(int width, int height, unsigned seed) {
    const KbImageGray8U noise = randomGray(width * 3, height, seed);
    KbImageRGB8U colour(width, height, KbImageType::RGB8U);
    std::copy_n(noise.data(), width * height * 3, colour.data());
    return colour;
}

}  // namespace

TEST(ResizeImage, WorkedExamples) {
    // Going from 4 to 3 pixels puts the positions at 0, 1.33 and 2.67. Mode 0 rounds them to
    // pixels 0, 1 and 3, mode 1 rounds down to 0, 1 and 2.
    const KbImageGray8U four = grayOf(4, 1, {10, 20, 30, 40});
    EXPECT_EQ(resized(four, 2, 1, 0), (Bytes{10, 30}));
    EXPECT_EQ(resized(four, 3, 1, 0), (Bytes{10, 20, 40}));
    EXPECT_EQ(resized(four, 3, 1, 1), (Bytes{10, 20, 30}));
    // The positions are 0, 0.5, 1 and 1.5. The second blends to 50 and the last is held at the
    // final pixel.
    EXPECT_EQ(resized(grayOf(2, 1, {0, 100}), 4, 1, 2), (Bytes{0, 50, 100, 100}));
    EXPECT_EQ(resized(grayOf(1, 1, {77}), 3, 2, 2), Bytes(6, 77));

    KbImageGray32F floats(2, 1);
    floats.setValue(0, 0, 0.25f);
    floats.setValue(1, 0, 300.0f);
    // Even at equal size and with float output, bilinear results are rounded and limited to a
    // byte: 0.25 becomes 0 and 300 becomes 255.
    KbImageGray32F floatsOut(2, 1);
    ASSERT_TRUE(KbResizeImage(&floats, &floatsOut, 2).run());
    EXPECT_EQ(valuesOf(floatsOut), (std::vector<float>{0.0f, 255.0f}));
}

TEST(ResizeImage, GrayAgreesWithTheReferenceInEveryMode) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // The cases shrink by whole and by fractional factors, enlarge, keep the size, and include a
    // source one column wide, where bilinear has no horizontal neighbour.
    const Case cases[] = {{64, 48, 32, 24}, {37, 23, 15, 11}, {13, 9, 40, 31}, {20, 20, 20, 20}, {1, 7, 5, 3},
                          {204, 8, 51, 2}};
    unsigned seed = 40;
    for (const Case& c : cases) {
        const KbImageGray8U source = randomGray(c.sw, c.sh, seed++);
        const Sample p = [&](int x, int y) { return float(source.getPixel(x, y)); };
        for (const int mode : {0, 1, 2})
            EXPECT_EQ(resized(source, c.dw, c.dh, mode), referenceResize(c.sw, c.sh, c.dw, c.dh, mode, p))
                << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " mode " << mode;
    }
}

TEST(ResizeImage, ColourIntoGrayReadsIntensities) {
    const KbImageRGB8U colour = randomColour(31, 17, 50);
    // The reference sees intensities, so the colour must be turned into gray before interpolation.
    // Interpolating the channels first could round differently.
    const Sample p = [&](int x, int y) { return float(colour.getPixel(x, y)); };
    KbImageGray8U destination(12, 40);
    for (const int mode : {0, 2}) {
        KbResizeImage resize(&colour, &destination, mode);
        ASSERT_TRUE(resize.hasValidInput());
        ASSERT_TRUE(resize.run());
        EXPECT_EQ(bytesOf(destination), referenceResize(31, 17, 12, 40, mode, p)) << "mode " << mode;
    }
}

TEST(ResizeImage, ColourIntoColourResizesEveryChannel) {
    const KbImageRGB8U colour = randomColour(19, 14, 60);
    for (const int mode : {0, 1, 2}) {
        KbImageRGB8U destination(7, 23, KbImageType::RGB8U);
        ASSERT_TRUE(KbResizeImage(&colour, &destination, mode).run());
        for (int channel = 0; channel < 3; ++channel) {
            // Channels are interleaved, three bytes per pixel with 19 pixels per row. Each must
            // come out as if it were a gray image of its own.
            const Sample p = [&](int x, int y) { return float(colour.data()[channel + 3 * (x + 19 * y)]); };
            const Bytes expected = referenceResize(19, 14, 7, 23, mode, p);
            for (int i = 0; i < 7 * 23; ++i)
                ASSERT_EQ(destination.data()[channel + 3 * i], expected[size_t(i)]) << "mode " << mode;
        }
    }
}

TEST(ResizeImage, RefusesUnknownModesAndMismatchedImages) {
    const KbImageGray8U gray = randomGray(4, 4, 5);
    KbImageGray8U out(2, 2);
    EXPECT_FALSE(KbResizeImage(&gray, &out, 3).run());
    EXPECT_FALSE(KbResizeImage(&gray, &out, -1).run());
    KbImageRGB8U colourOut(2, 2, KbImageType::RGB8U);
    EXPECT_FALSE(KbResizeImage(&gray, &colourOut, 0).hasValidInput());
    EXPECT_FALSE(KbResizeImage(&gray, &colourOut, 0).run());
    KbImageGray8U empty(0, 0);
    // An empty source has nothing to read and is refused, whereas an empty destination has nothing
    // to fill and succeeds.
    EXPECT_FALSE(KbResizeImage(&empty, &out, 0).run());
    EXPECT_TRUE(KbResizeImage(&gray, &empty, 2).run());

    // Signed gray takes the general path, byte by byte.
    KbImageGray8S signedGray(4, 1);
    const signed char values[] = {-100, -1, 0, 120};
    std::copy_n(values, 4, signedGray.samples());
    // Going from 4 to 2 pixels picks indices 0 and 2. The -100 must survive as it is, without
    // being limited to the unsigned range.
    KbImageGray8S signedOut(2, 1);
    ASSERT_TRUE(KbResizeImage(&signedGray, &signedOut, 0).run());
    EXPECT_EQ(signedOut.samples()[0], -100);
    EXPECT_EQ(signedOut.samples()[1], 0);
}

TEST(SampleWarpedPatch, SamplesThroughTheHomography) {
    KbBitMatrix source(4, 4);
    source.set(1, 0);
    source.set(3, 2);
    // Destination (c, r) reads source (c - 2, r - 1), pixel centres kept.
    const KbHomography shift(1, 0, -2, 0, 1, -1, 0, 0, 1);
    KbBitMatrix destination(8, 8);
    // This pixel lies outside the window that gets sampled and must still be set afterwards.
    destination.set(0, 0);
    ASSERT_TRUE(kbSampleWarpedPatch({false, 2, 1}, source, 4, 4, shift, destination));
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The 4 x 4 window starts at column 2, row 1. Source pixel (1, 0) therefore appears at
            // (3, 1), and (3, 2) at (5, 3).
            const bool inWindow = c >= 2 && c < 6 && r >= 1 && r < 5;
            const bool expected = inWindow ? source.get(c - 2, r - 1) : (c == 0 && r == 0);
            EXPECT_EQ(destination.get(c, r), expected) << c << "," << r;
        }
}

TEST(SampleWarpedPatch, OutsidePointsAndSingularMaps) {
    KbBitMatrix source(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.set(x, y);
    // Every point lands 100 columns to the right, outside the 4 x 4 source. With the flag false,
    // the call succeeds and clears the pixels; with it true, the same map is a failure.
    const KbHomography farAway(1, 0, 100, 0, 1, 0, 0, 0, 1);
    KbBitMatrix destination(3, 3);
    destination.set(1, 1);
    EXPECT_TRUE(kbSampleWarpedPatch({false, 0, 0}, source, 3, 3, farAway, destination));
    EXPECT_FALSE(destination.get(1, 1));
    EXPECT_FALSE(kbSampleWarpedPatch({true, 0, 0}, source, 3, 3, farAway, destination));

    // The bottom row is all zero, so the divisor is 0 for every point and no position exists.
    const KbHomography toInfinity(1, 0, 0, 0, 1, 0, 0, 0, 0);
    EXPECT_FALSE(kbSampleWarpedPatch({false, 0, 0}, source, 3, 3, toInfinity, destination));

    const KbHomography identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    // Three columns from offset 1 would need a fourth column in a destination of three.
    EXPECT_FALSE(kbSampleWarpedPatch({false, 1, 0}, source, 3, 3, identity, destination));
    EXPECT_FALSE(kbSampleWarpedPatch({false, 0, 0}, source, -1, 3, identity, destination));
}

TEST(RotateImage, TurnsByQuarterTurnsAndCopiesOtherAngles) {
    const KbImageGray8U source = grayOf(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        int angle;
        int width, height;
        Bytes pixels;
    };
    // Positive angles turn counterclockwise: at 90 the right column 3, 6 becomes the top row.
    // Negative angles go the other way, so -270 equals 90, and 45 and 360 give an unchanged copy.
    const Case cases[] = {
        {90, 2, 3, {3, 6, 2, 5, 1, 4}},   {-270, 2, 3, {3, 6, 2, 5, 1, 4}}, {180, 3, 2, {6, 5, 4, 3, 2, 1}},
        {270, 2, 3, {4, 1, 5, 2, 6, 3}},  {-90, 2, 3, {4, 1, 5, 2, 6, 3}},  {45, 3, 2, {1, 2, 3, 4, 5, 6}},
        {360, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<KbIImage> result;
        ASSERT_TRUE(kbRotateImage(3, c.angle, source, result));
        ASSERT_EQ(result->width(), c.width) << c.angle;
        ASSERT_EQ(result->height(), c.height) << c.angle;
        EXPECT_EQ(bytesOf(static_cast<const KbImageGray8U&>(*result)), c.pixels) << c.angle;
    }
}

TEST(RotateImage, ColourResultsKeepTheColours) {
    KbImageRGB8U source(2, 1, KbImageType::RGBA8U);
    source.setRGB(0, 0, 10, 20, 30, 40);
    source.setRGB(1, 0, 50, 60, 70, 80);
    std::shared_ptr<KbIImage> result;
    ASSERT_TRUE(kbRotateImage(0, 180, source, result));
    EXPECT_EQ(result->type(), KbImageType::RGBA8U);
    int r, g, b, a;
    result->getRGB(0, 0, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{50, 60, 70, 80}));
    // With 1 as first argument the result is RGB8U, where 0 kept the source's RGBA8U. The quarter
    // turn makes the row a column, with the left pixel at the bottom.
    ASSERT_TRUE(kbRotateImage(1, 90, source, result));
    EXPECT_EQ(result->type(), KbImageType::RGB8U);
    result->getRGB(0, 1, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
}
