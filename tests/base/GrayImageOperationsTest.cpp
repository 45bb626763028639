/*
 * Runs the gray image operations on one-row images small enough to work out by hand and compares
 * the output bytes. Several operations also write into one of their own inputs, which must give
 * the same bytes as a separate output. Results are scaled to 0..255 with halves rounded up, and
 * operations that can yield negative values also report the gray level that stands for zero.
 */
#include "base/KbGrayImageOperations.h"
#include "base/KbImageGray8U.h"
#include "base/KbMatrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A one-row gray image owning a copy of the values.
KbImageGray8U row(const Bytes& values) {
    KbImageGray8U image(int(values.size()), 1);
    std::copy(values.begin(), values.end(), image.data());
    return image;
}

Bytes bytesOf(const KbIImage& image) { return {image.data(), image.data() + image.byteSize()}; }

}  // namespace

TEST(GrayImageOperations, LevelOperationsRoundHalvesUp) {
    struct Case {
        const char* name;
        // The four operations share this signature, so one table can drive them all.
        void (*operation)(const KbIImage&, int, KbIImage&);
        int level;
        Bytes input, expected;
    };
    // Halves come from values such as (100 - 50) * 255 / 100 = 127.5, which gives 128. Level 0 for
    // the lower ramp and 255 for the upper one leave no range to divide by, and the output is all
    // 0. For the absolute deviation from 55 the largest distance is 200, so input 0 gives 55 * 255
    // / 200 = 70.1, stored as 70.
    const Case cases[] = {
        {"ramp below", kbRampBelow, 100, {0, 50, 100, 200}, {255, 128, 0, 0}},
        {"ramp below black", kbRampBelow, 0, {0, 50}, {0, 0}},
        {"ramp above", kbRampAbove, 155, {255, 205, 155, 0}, {255, 128, 0, 0}},
        {"ramp above white", kbRampAbove, 255, {0, 255}, {0, 0}},
        {"squared deviation", kbSquaredDeviation, 0, {255, 128, 0}, {255, 64, 0}},
        {"absolute deviation", kbAbsoluteDeviation, 55, {255, 155, 55, 0}, {255, 128, 0, 70}},
    };
    for (const Case& c : cases) {
        KbImageGray8U image = row(c.input);
        KbImageGray8U out(image.width(), 1);
        c.operation(image, c.level, out);
        EXPECT_EQ(bytesOf(out), c.expected) << c.name;
        // This overwrites the input, so it has to follow the run with a separate output.
        c.operation(image, c.level, image);  // in place
        EXPECT_EQ(bytesOf(image), c.expected) << c.name << " in place";
    }
}

TEST(GrayImageOperations, PairsAverageAndMaximum) {
    KbImageGray8U a = row({3, 200, 0});
    const KbImageGray8U b = row({4, 100, 255});
    KbImageGray8U out(3, 1);
    kbMaxImages(a, b, out);
    EXPECT_EQ(bytesOf(out), (Bytes{4, 200, 255}));
    // The average goes into a, so the maximum, which needs the old values, is taken first. 3 and 4
    // average to 3.5 and round to 4.
    kbAverageImages(a, b, a);
    EXPECT_EQ(bytesOf(a), (Bytes{4, 150, 128}));
}

TEST(GrayImageOperations, NormalizedDifferenceReportsTheZeroLevel) {
    struct Case {
        Bytes a, b, expected;
        int zeroLevel;
    };
    // Equal images have no range and give 0 throughout. In the last case the differences are -10
    // and 10, so a difference of zero lies at 10 * 255 / 20 = 127.5, reported as 128.
    const Case cases[] = {
        {{7, 7}, {7, 7}, {0, 0}, 0},
        {{10, 10, 5}, {0, 0, 5}, {255, 255, 0}, 0},
        {{0, 10}, {10, 0}, {0, 255}, 128},
    };
    for (const Case& c : cases) {
        KbImageGray8U a = row(c.a);
        // Starting from -1, a value outside the gray range, reveals a call that never sets the
        // level.
        int zeroLevel = -1;
        kbNormalizedDifference(a, row(c.b), a, zeroLevel);  // into its own input
        EXPECT_EQ(bytesOf(a), c.expected);
        EXPECT_EQ(zeroLevel, c.zeroLevel);
    }
}

TEST(GrayImageOperations, StretchesContrastBySquareRoot) {
    KbImageGray8U image = row({0, 100, 25});
    kbStretchContrast(image, image);
    // 25 is a quarter of the range 0..100; its square root is 0.5, and 0.5 * 255 = 127.5 rounds to
    // 128.
    EXPECT_EQ(bytesOf(image), (Bytes{0, 255, 128}));
    KbImageGray8U flat = row({9, 9});
    kbStretchContrast(flat, flat);
    EXPECT_EQ(bytesOf(flat), (Bytes{0, 0}));

    int maximum = -1, minimum = -1;
    // An image without pixels leaves the maximum below the minimum, so callers must not take the
    // pair as a valid range.
    kbMinMaxGray(KbImageGray8U(0, 0), maximum, minimum);
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(minimum, 255);
}

TEST(GrayImageOperations, NormalizesFloatMapsAndLocalScale) {
    // The matrix takes rows before columns while the image takes width before height, so (1, 3)
    // and (3, 1) describe the same shape.
    KbMatrix<float> map(1, 3);
    map(0, 0) = -1.0f;
    map(0, 1) = 0.0f;
    map(0, 2) = 1.0f;
    KbImageGray8U out(3, 1);
    int zeroLevel = -1;
    kbNormalizeFloatMap(map, out, zeroLevel);
    EXPECT_EQ(bytesOf(out), (Bytes{0, 128, 255}));
    EXPECT_EQ(zeroLevel, 128);

    map(0, 0) = map(0, 1) = map(0, 2) = 4.0f;
    kbNormalizeFloatMap(map, out, zeroLevel);
    EXPECT_EQ(bytesOf(out), (Bytes{0, 0, 0}));
    EXPECT_EQ(zeroLevel, 0);

    KbImageGray8U quotient(2, 1);
    // The deviations from 20 are -10 and 10, with local scales 0 and 10. The zero level of 0 shows
    // that the pixel with scale 0 counts as quotient 0 and not as a negative one.
    kbDivideByLocalScale(row({10, 30}), 20, row({0, 10}), quotient, zeroLevel, 0.0f);
    EXPECT_EQ(bytesOf(quotient), (Bytes{0, 255}));
    EXPECT_EQ(zeroLevel, 0);
}

TEST(GrayImageOperations, BitMatrixAndInversion) {
    KbBitMatrix bits(2, 1);
    bits.set(0, 0);
    const auto picture = kbBitMatrixToImage(bits);
    EXPECT_EQ(picture->type(), KbImageType::RGB8U);
    EXPECT_EQ(bytesOf(*picture), (Bytes{255, 255, 255, 0, 0, 0}));

    std::shared_ptr<KbIImage> inverted;
    ASSERT_TRUE(kbInvertImage(KbColorModel::Gray, row({0, 200}), inverted));
    EXPECT_EQ(inverted->type(), KbImageType::Gray8U);
    EXPECT_EQ(bytesOf(*inverted), (Bytes{255, 55}));
    // The output pointer is reused across calls, and the image it ends up with follows the colour
    // model asked for: here three bytes per pixel become one.
    ASSERT_TRUE(kbInvertImage(KbColorModel::Gray, *picture, inverted));
    EXPECT_EQ(bytesOf(*inverted), (Bytes{0, 255}));

    unsigned char argb[4] = {77, 10, 20, 30};
    const KbImageRGB8U colour(argb, 1, 1, false, KbImageType::ARGB8U);
    ASSERT_TRUE(kbInvertImage(KbColorModel::Rgba, colour, inverted));
    EXPECT_EQ(inverted->type(), KbImageType::RGBA8U);
    // Alpha moves from the first byte to the last and keeps its value 77, while the colours become
    // 255 - 10, 255 - 20 and 255 - 30.
    EXPECT_EQ(bytesOf(*inverted), (Bytes{245, 235, 225, 77}));
    ASSERT_TRUE(kbInvertImage(KbColorModel::Rgb, colour, inverted));
    EXPECT_EQ(bytesOf(*inverted), (Bytes{245, 235, 225}));
}
