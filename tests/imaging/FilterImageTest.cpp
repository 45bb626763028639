/*
 * Compares two image filters with a slow reference that follows the definition of a correlation.
 * borderIndex brings a coordinate outside the image back into it, referenceCorrelation sums the
 * kernel over such samples, and truncated turns the sums into bytes for 8-bit outputs. The general
 * filter is run over several kernel shapes, image kinds and border modes; the Gaussian one is
 * checked as a row pass followed by a column pass. Further tests pin down which inputs
 * hasValidInput() and run() refuse.
 */
#include "RandomImages.h"

#include "base/KbImageGray32F.h"
#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbMatrix.h"
#include "base/KbMatrixMN.h"
#include "imaging/KbFilterGaussian.h"
#include "imaging/KbFilterImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The border table written out: clamp, mirror at the low end only, wrap.
int borderIndex(int i, int n, int mode) {
    // For n = 5, index -2 becomes 0 when clamped, 2 when mirrored and 3 when wrapped; index 6
    // becomes 4, 4 and 1. The mirror does not repeat the border pixel, and it needs -i < n, so a
    // kernel must not reach further out than the image is wide or high.
    if (i >= 0 && i < n)
        return i;
    switch (mode) {
    case 0:
        return i < 0 ? 0 : n - 1;
    case 1:
        return i < 0 ? -i : n - 1;
    default:
        // In C++ the remainder keeps the sign of i, so n is added before the second one: -2 % 5 is
        // -2, which becomes 3.
        return ((i % n) + n) % n;
    }
}

using Sample = std::function<float(int x, int y)>;

// out(x, y) = sum over r, c of K(r, c) * in(x - (kc - 1) / 2 + c, y - (kr - 1) / 2 + r).
std::vector<float> referenceCorrelation(int width, int height, const KbIMatrix<float>& kernel, int mode,
                                        const Sample& in) {
    std::vector<float> out;
    // An even side has no middle, and (k - 1) / 2 rounds down: 4 rows cover y - 1 to y + 2, and 2
    // columns cover x and x + 1.
    const int kr = int(kernel.rows());
    const int kc = int(kernel.cols());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Tests compare these float sums for equality, so the order of the additions, row by
            // row through the kernel, matters.
            float sum = 0.0f;
            for (int r = 0; r < kr; ++r)
                for (int c = 0; c < kc; ++c)
                    sum += kernel(size_t(r), size_t(c)) * in(borderIndex(x - (kc - 1) / 2 + c, width, mode),
                                                             borderIndex(y - (kr - 1) / 2 + r, height, mode));
            out.push_back(sum);
        }
    return out;
}

KbMatrix<float> randomKernel(size_t rows, size_t cols, unsigned seed, float low, float high) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    KbMatrix<float> kernel(rows, cols);
    for (size_t i = 0; i < rows * cols; ++i)
        kernel[i] = value(random);
    return kernel;
}

std::vector<unsigned char> truncated(const std::vector<float>& sums) {
    std::vector<unsigned char> bytes;
    // The cast drops the fraction before the clamp: 12.9 gives 12, -0.5 gives 0 and 300.2 gives
    // 255.
    for (const float s : sums)
        bytes.push_back(static_cast<unsigned char>(std::clamp(int(s), 0, 255)));
    return bytes;
}

struct Shape {
    size_t rows, cols;
};
constexpr Shape kShapes[] = {{1, 3}, {3, 1}, {1, 1}, {3, 3}, {2, 5}, {4, 2}};

}  // namespace

TEST(FilterImage, GradientKernelOnARow) {
    const KbImageGray8U row = grayOf(3, 1, {0, 10, 20});
    KbImageGray32F out(3, 1);
    // Element (0, 1) is never set, so the result relies on a new KbMatrixMN holding zeros.
    // Clamping gives 10 - 0, 20 - 0 and 20 - 10.
    KbMatrixMN<float, 1, 3> kernel;
    kernel(0, 0) = -1;
    kernel(0, 2) = 1;
    KbFilterImage filter(&row, &out, &kernel, KbBorderMode::Clamp);
    ASSERT_TRUE(filter.hasValidInput());
    ASSERT_TRUE(filter.run());
    EXPECT_EQ(valuesOf(out), (std::vector<float>{10, 20, 10}));
}

TEST(FilterImage, GrayIntoFloatAgreesWithTheCorrelationInEveryMode) {
    const KbImageGray8U source = randomGray(17, 13, 11);
    unsigned seed = 100;
    for (const Shape shape : kShapes)
        for (const int mode : {0, 1, 2}) {
            const KbMatrix<float> kernel = randomKernel(shape.rows, shape.cols, seed++, -2.0f, 2.0f);
            KbImageGray32F out(17, 13);
            KbFilterImage filter(&source, &out, &kernel, KbBorderMode(mode));
            ASSERT_TRUE(filter.run());
            EXPECT_EQ(valuesOf(out),
                      referenceCorrelation(17, 13, kernel, mode, [&](int x, int y) { return float(source.getPixel(x, y)); }))
                << shape.rows << "x" << shape.cols << " mode " << mode;
        }
}

TEST(FilterImage, SameKindFiltersEveryChannel) {
    unsigned seed = 200;
    for (const Shape shape : kShapes)
        for (const int mode : {0, 1, 2}) {
            // Small taps keep the sums near the byte range: the largest kernel has 10 of them, so
            // the weights add up to 1.2 at most and a sum to about 306 before the clamp.
            const KbMatrix<float> kernel = randomKernel(shape.rows, shape.cols, seed++, 0.0f, 0.12f);
            const KbImageGray8U gray = randomGray(9, 8, seed);
            KbImageGray8U grayOut(9, 8);
            ASSERT_TRUE(KbFilterImage(&gray, &grayOut, &kernel, KbBorderMode(mode)).run());
            EXPECT_EQ(bytesOf(grayOut),
                      truncated(referenceCorrelation(9, 8, kernel, mode, [&](int x, int y) { return float(gray.getPixel(x, y)); })));

            KbImageGray32F floats(9, 8);
            // Dividing by 7 leaves fractions, so a float result cut to whole numbers would be
            // noticed.
            for (int i = 0; i < 72; ++i)
                floats.samples()[i] = float(gray.data()[i]) / 7.0f;
            KbImageGray32F floatOut(9, 8);
            ASSERT_TRUE(KbFilterImage(&floats, &floatOut, &kernel, KbBorderMode(mode)).run());
            EXPECT_EQ(valuesOf(floatOut),
                      referenceCorrelation(9, 8, kernel, mode, [&](int x, int y) { return floats.getValue(x, y); }));

            KbImageRGB8U colour(9, 8, KbImageType::RGBA8U);
            for (int i = 0; i < 9 * 8 * 4; ++i)
                colour.data()[i] = static_cast<unsigned char>(i * 37 + seed);
            KbImageRGB8U colourOut(9, 8, KbImageType::RGBA8U);
            ASSERT_TRUE(KbFilterImage(&colour, &colourOut, &kernel, KbBorderMode(mode)).run());
            for (int channel = 0; channel < 4; ++channel) {
                // Channels are interleaved with no padding between rows: channel 2 of pixel (3, 1)
                // is byte 2 + 4 x (3 + 9) = 50. The fourth channel is filtered like the others.
                const auto sample = [&](const KbIImage& image, int x, int y) {
                    return image.data()[channel + 4 * (x + y * 9)];
                };
                const std::vector<unsigned char> expected = truncated(referenceCorrelation(
                    9, 8, kernel, mode, [&](int x, int y) { return float(sample(colour, x, y)); }));
                for (int i = 0; i < 72; ++i)
                    ASSERT_EQ(sample(colourOut, i % 9, i / 9), expected[size_t(i)]) << "channel " << channel;
            }
        }
}

TEST(FilterImage, RefusesWhatItCannotFilter) {
    KbImageGray8U gray = randomGray(4, 4, 1);
    KbImageGray32F floats(4, 4);
    KbImageGray32F smallFloats(4, 3);
    KbImageGray8S signedGray(4, 4);
    KbImageGray8S signedOut(4, 4);
    const KbMatrixMN<float, 3, 3> kernel;
    // Source and target may not be the same image here, whereas KbFilterGaussian accepts that.
    EXPECT_FALSE(KbFilterImage(&gray, &gray, &kernel, KbBorderMode::Clamp).hasValidInput());
    EXPECT_FALSE(KbFilterImage(&gray, &gray, &kernel, KbBorderMode::Clamp).run());
    EXPECT_FALSE(KbFilterImage(&gray, &smallFloats, &kernel, KbBorderMode::Clamp).hasValidInput());
    EXPECT_FALSE(KbFilterImage(&floats, &gray, &kernel, KbBorderMode::Clamp).run());
    EXPECT_FALSE(KbFilterImage(&gray, &floats, nullptr, KbBorderMode::Clamp).run());
    EXPECT_FALSE(KbFilterImage(&gray, &floats, &kernel, KbBorderMode(3)).run());
    // Signed gray passes the checks (one kind) but is not a kind the filter handles.
    EXPECT_TRUE(KbFilterImage(&signedGray, &signedOut, &kernel, KbBorderMode::Clamp).hasValidInput());
    EXPECT_FALSE(KbFilterImage(&signedGray, &signedOut, &kernel, KbBorderMode::Clamp).run());
}

TEST(FilterImage, EmptyKernelsGiveZero) {
    const KbImageGray8U gray = randomGray(3, 2, 2);
    KbImageGray32F out(3, 2);
    const KbMatrix<float> empty(0, 3);
    // With no rows there is nothing to sum, so the run succeeds and writes 0 to each pixel; an
    // empty kernel is not an error, unlike a null one.
    ASSERT_TRUE(KbFilterImage(&gray, &out, &empty, KbBorderMode::Wrap).run());
    EXPECT_EQ(valuesOf(out), std::vector<float>(6, 0.0f));
}

TEST(FilterGaussian, BuildsNormalisedTaps) {
    const KbFilterGaussian filter(5, 3, KbBorderMode::Clamp, 1.0f, 1.0f);
    // The weights exp(-d * d / 2) for d = 2, 1, 0 are 0.1353, 0.6065 and 1; divided by their sum
    // over the five taps, 2.4837, they give these values.
    const float expected[] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(filter.horizontalKernel()[i], expected[i], 5e-5) << i;
    float sum = 0;
    for (const float tap : filter.verticalKernel())
        sum += tap;
    EXPECT_EQ(filter.verticalKernel().size(), 3u);
    EXPECT_NEAR(sum, 1.0f, 1e-6);
}

TEST(FilterGaussian, AgreesWithTwoPassesAndTruncatesBytes) {
    unsigned seed = 300;
    for (const int mode : {0, 1, 2}) {
        KbFilterGaussian filter(5, 3, KbBorderMode(mode), 1.0f, 0.7f);
        const KbImageGray8U source = randomGray(14, 9, seed++);
        KbMatrix<float> row(1, 5);
        KbMatrix<float> column(3, 1);
        for (size_t i = 0; i < 5; ++i)
            row[i] = filter.horizontalKernel()[i];
        for (size_t i = 0; i < 3; ++i)
            column[i] = filter.verticalKernel()[i];
        // The first pass stays in floating point and only the final sums are cut to bytes.
        // Truncating in between would lose up to one level per pixel and change the result.
        const std::vector<float> horizontal =
            referenceCorrelation(14, 9, row, mode, [&](int x, int y) { return float(source.getPixel(x, y)); });
        const std::vector<unsigned char> expected = truncated(
            referenceCorrelation(14, 9, column, mode, [&](int x, int y) { return horizontal[size_t(x + 14 * y)]; }));

        KbImageGray8U out(14, 9);
        filter.setImages(&source, &out);
        ASSERT_TRUE(filter.hasValidInput());
        ASSERT_TRUE(filter.run());
        EXPECT_EQ(bytesOf(out), expected) << "mode " << mode;

        // Writing over the source must give the same bytes, so no pass may read a pixel it has
        // already replaced.
        KbImageGray8U inPlace = source;
        filter.setImages(&inPlace, &inPlace);
        ASSERT_TRUE(filter.run());
        EXPECT_EQ(bytesOf(inPlace), expected) << "mode " << mode << " in place";
    }
}

TEST(FilterGaussian, RefusesMismatchedImagesAndUnusableKernels) {
    KbImageGray8U gray(6, 6);
    KbImageGray32F floats(6, 6);
    KbFilterGaussian filter(5, 5, KbBorderMode::Clamp, 1.0f, 1.0f);
    EXPECT_FALSE(filter.run());  // no images yet
    filter.setImages(&gray, &floats);
    EXPECT_FALSE(filter.hasValidInput());
    EXPECT_FALSE(filter.run());

    // A sigma of 0 gives no usable kernel. hasValidParameters() reports this separately from the
    // state of the images, and run() refuses it too.
    KbFilterGaussian flat(5, 5, KbBorderMode::Clamp, 0.0f, 1.0f);
    flat.setImages(&gray, &gray);
    EXPECT_FALSE(flat.hasValidParameters());
    EXPECT_FALSE(flat.run());

    KbFilterGaussian badMode(3, 3, KbBorderMode(7), 1.0f, 1.0f);
    badMode.setImages(&gray, &gray);
    EXPECT_FALSE(badMode.run());
}
