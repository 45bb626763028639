/*
 * Checks the image pyramid and the two local contrast functions on small synthetic gray images.
 * Flat images must keep their value through the pyramid and give zero after the high pass, and a
 * two-strength checkerboard shows whether normalization evens out contrast. The pyramid has to be
 * configured before it is built, and its levels are read afterwards.
 */
#include "base/KbImageGray8U.h"
#include "imaging/KbImagePyramid.h"
#include "imaging/KbLocalContrast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

KbImageGray8U filled(int width, int height, unsigned char value) {
    KbImageGray8U image(width, height);
    for (int i = 0; i < image.pixelCount(); ++i)
        image.data()[i] = value;
    return image;
}

// Takes half-open ranges, x0 to x1 - 1 and y0 to y1 - 1, and uses the mean of the squares minus
// the square of the mean. The region must hold at least one pixel because count is the divisor.
double standardDeviation(const KbIImage& image, int x0, int x1, int y0, int y1) {
    double sum = 0, squares = 0;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const double v = image.data()[x + y * image.stride()];
            sum += v;
            squares += v * v;
            ++count;
        }
    const double mean = sum / count;
    return std::sqrt(squares / count - mean * mean);
}

TEST(ImagePyramid, ConfiguresLevelsKernelAndSigma) {
    struct Case { float scale; int kernelSize; float sigma; };
    for (const Case& c : {Case{0.5f, 5, 1.1f}, Case{0.75f, 3, 0.8f}}) {
        KbImagePyramid pyramid;
        ASSERT_TRUE(pyramid.configure({640, 480}, 3, c.scale));
        EXPECT_EQ(pyramid.kernelSize(), c.kernelSize);
        EXPECT_FLOAT_EQ(pyramid.sigma(), c.sigma);
    }
    KbImagePyramid pyramid;
    ASSERT_TRUE(pyramid.configure({640, 480}, 3, 0.5f));
    ASSERT_EQ(pyramid.levels().size(), 3u);
    // The first level is already scaled down from the base: 640 x 480 at 0.5 gives 320, 160 and 80
    // columns.
    const int expected[3][2] = {{320, 240}, {160, 120}, {80, 60}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pyramid.levels()[i].width(), expected[i][0]);
        EXPECT_EQ(pyramid.levels()[i].height(), expected[i][1]);
    }
    const unsigned char* first = pyramid.levels()[0].data();
    ASSERT_TRUE(pyramid.configure({640, 480}, 3, 0.5f));
    EXPECT_EQ(pyramid.levels()[0].data(), first) << "same arguments must not reallocate";
    // Halving 4 gives 2, 1 and then 0, so the third of the four levels would be empty.
    EXPECT_FALSE(pyramid.configure({4, 4}, 4, 0.5f)) << "a level of zero size";
}

TEST(ImagePyramid, BuildsEveryLevelFromTheOneAbove) {
    const KbImageGray8U base = filled(64, 48, 77);
    KbImagePyramid pyramid;
    ASSERT_TRUE(pyramid.configure({64, 48}, 2, 0.5f));
    // Blur weights that do not sum to one, or borders mixed with black, would move some pixel away
    // from 77.
    EXPECT_TRUE(pyramid.build(base));
    for (const KbImageGray8U& level : pyramid.levels())
        for (int i = 0; i < level.pixelCount(); ++i)
            ASSERT_EQ(level.data()[i], 77);
}

TEST(LocalContrast, HighPassOfAFlatImageIsFlat) {
    const KbImageGray8U flat = filled(32, 16, 90);
    std::shared_ptr<KbIImage> out;
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    int zeroLevel = -1;
    kbHighPassByBoxBlur(flat, 5, 3, out, zeroLevel);
    ASSERT_TRUE(out);
    EXPECT_EQ(zeroLevel, 0);
    for (int i = 0; i < 32 * 16; ++i)
        ASSERT_EQ(out->data()[i], 0);
}

// A faint and a strong checkerboard come out with similar contrast.
TEST(LocalContrast, EqualisesFaintAndStrongMarkings) {
    KbImageGray8U image(96, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) {
            const int amplitude = x < 48 ? 6 : 60;
            image.data()[x + y * image.stride()] =
                static_cast<unsigned char>(120 + (((x / 2 + y / 2) % 2) ? amplitude : -amplitude));
        }
    std::shared_ptr<KbIImage> out;
    int zeroLevel = 0;
    kbNormalizeLocalContrast(image, 5, 9, 3, out, zeroLevel, 1.0f);
    ASSERT_TRUE(out);
    // Both 32 x 32 windows stay 8 pixels clear of the image edges and of the seam at column 48,
    // where the two amplitudes meet.
    const double faint = standardDeviation(*out, 8, 40, 8, 40);
    const double strong = standardDeviation(*out, 56, 88, 8, 40);
    EXPECT_GT(faint, 0.5 * strong);
    EXPECT_LT(faint, 2.0 * strong);
    // Before normalization the deviations are the amplitudes themselves, 6 and 60, a ratio of 0.1.
    const double faintBefore = standardDeviation(image, 8, 40, 8, 40);
    const double strongBefore = standardDeviation(image, 56, 88, 8, 40);
    EXPECT_LT(faintBefore, 0.2 * strongBefore);
}

}  // namespace
