/*
 * Checks contrast normalisation, thresholding and a seven-tap smoothing filter on small byte
 * images and profiles. Tiny inputs have results worked out by hand, and random ones are compared
 * with a plain reference computed in the test. Degenerate input is covered too: constant or empty
 * data, unsuitable destinations, and output written over the input.
 */
#include "RandomImages.h"

#include "base/KbImageGray32F.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbVector.h"
#include "imaging/KbNormalizeImage.h"
#include "imaging/KbSmoothGaussian7Tap.h"
#include "imaging/KbThresholdImageOtsu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes normalized(const KbImageGray8U& source, int mode) {
    KbImageGray8U out(source.width(), source.height());
    EXPECT_TRUE(KbNormalizeImage(&source, &out, mode).run());
    return bytesOf(out);
}

// Between-class variance of a split after intensity t, in double, from its
// definition: w0 * w1 * (mean0 - mean1)^2.
double betweenClassVariance(const Bytes& pixels, int t) {
    double n0 = 0, n1 = 0, s0 = 0, s1 = 0;
    for (const unsigned char v : pixels) {
        // A value equal to t belongs to the lower class, just as the binary image turns white only
        // above the threshold.
        if (v <= t) {
            ++n0;
            s0 += v;
        } else {
            ++n1;
            s1 += v;
        }
    }
    // A split with an empty side has no mean on that side, so it scores 0 instead of dividing by
    // zero.
    if (n0 == 0 || n1 == 0)
        return 0;
    const double total = n0 + n1;
    return (n0 / total) * (n1 / total) * std::pow(s0 / n0 - s1 / n1, 2);
}

Bytes bytesOf(const KbVector<unsigned char>& v) { return {v.begin(), v.end()}; }

}  // namespace

TEST(NormalizeImage, WorkedExamples) {
    // Mode 0 stretches the range and truncates: (100 - 50) * 255 / 100 = 127.5 becomes 127.
    EXPECT_EQ(normalized(grayOf(3, 1, {50, 100, 150}), 0), (Bytes{0, 127, 255}));
    // Mode 1 equalises and rounds. Half of the pixels are 10 and three quarters are at most 20, so
    // 20 maps to (0.75 - 0.5) / 0.5 * 255 = 127.5, which becomes 128.
    EXPECT_EQ(normalized(grayOf(4, 1, {10, 10, 20, 30}), 1), (Bytes{0, 0, 128, 255}));
    // A constant image has no range to divide by in either mode and comes out black.
    for (const int mode : {0, 1})
        EXPECT_EQ(normalized(grayOf(3, 2, Bytes(6, 99)), mode), Bytes(6, 0)) << "mode " << mode;
}

TEST(NormalizeImage, AgreesWithTheReferenceOnRandomImages) {
    const KbImageGray8U source = randomLevels(23, 17, {31, 32, 60, 100, 101, 102, 180, 201}, 70);
    const Bytes pixels = bytesOf(source);
    const auto [lo, hi] = std::minmax_element(pixels.begin(), pixels.end());
    Bytes stretched;
    for (const unsigned char v : pixels)
        stretched.push_back(static_cast<unsigned char>((v - *lo) * 255 / (*hi - *lo)));
    EXPECT_EQ(normalized(source, 0), stretched);

    // Each pixel adds one to the entries from its own value upwards, which gives the cumulative
    // histogram directly. Dividing by the pixel count makes the last entry 1.
    std::array<float, 256> cdf{};
    for (const unsigned char v : pixels)
        for (int k = v; k < 256; ++k)
            cdf[size_t(k)] += 1.0f;
    for (float& c : cdf)
        c /= float(pixels.size());
    // Subtracting the share of the darkest level maps that level to 0, while the brightest still
    // reaches 255.
    const float cmin = cdf[*lo];
    Bytes equalised;
    for (const unsigned char v : pixels)
        equalised.push_back(static_cast<unsigned char>(std::round((cdf[v] - cmin) / (1.0f - cmin) * 255.0f)));
    const Bytes result = normalized(source, 1);
    ASSERT_EQ(result.size(), equalised.size());
    for (size_t i = 0; i < result.size(); ++i)
        EXPECT_NEAR(result[i], equalised[i], 1) << i;  // the cdf is summed in another order here
    EXPECT_EQ(*std::min_element(result.begin(), result.end()), 0);
    EXPECT_EQ(*std::max_element(result.begin(), result.end()), 255);
}

TEST(NormalizeImage, WorksInPlaceAndRefusesBadModesAndDestinations) {
    KbImageGray8U image = grayOf(3, 1, {50, 100, 150});
    ASSERT_TRUE(KbNormalizeImage(&image, &image, 0).run());
    EXPECT_EQ(bytesOf(image), (Bytes{0, 127, 255}));
    // Mode 2 does not exist. The refusal must come before any write, so the destination keeps its
    // bytes.
    KbImageGray8U untouched = grayOf(3, 1, {1, 2, 3});
    EXPECT_FALSE(KbNormalizeImage(&image, &untouched, 2).run());
    EXPECT_EQ(bytesOf(untouched), (Bytes{1, 2, 3}));
    KbImageGray32F floats(3, 1);
    EXPECT_FALSE(KbNormalizeImage(&image, &floats, 0).hasValidInput());
    EXPECT_FALSE(KbNormalizeImage(&image, &floats, 0).run());
    // A destination of another size is refused even though its pixel type is right.
    KbImageGray8U shorter(2, 1);
    EXPECT_FALSE(KbNormalizeImage(&image, &shorter, 1).run());
}

TEST(ThresholdImageOtsu, WorkedExamples) {
    const KbImageGray8U halves = grayOf(4, 2, {0, 0, 255, 255, 0, 0, 255, 255});
    // Splits from 0 to 254 separate these two levels equally well, and the first one wins.
    EXPECT_EQ(KbThresholdImageOtsu::computeThreshold(halves), 0.0f);
    KbImageGray8U binary(4, 2);
    ASSERT_TRUE(KbThresholdImageOtsu(&halves, &binary).run());
    EXPECT_EQ(bytesOf(binary), bytesOf(halves));
    // For one level, or no pixels, no split has any variance and the threshold stays 0.
    EXPECT_EQ(KbThresholdImageOtsu::computeThreshold(grayOf(3, 3, Bytes(9, 140))), 0.0f);
    EXPECT_EQ(KbThresholdImageOtsu::computeThreshold(KbImageGray8U(0, 0)), 0.0f);
}

TEST(ThresholdImageOtsu, MaximisesTheBetweenClassVarianceOnRandomImages) {
    unsigned seed = 80;
    const std::vector<Bytes> levelSets = {{10, 60, 61, 200, 220}, {0, 255}, {5, 9, 120, 121, 122, 250}};
    for (const Bytes& levels : levelSets) {
        const KbImageGray8U source = randomLevels(33, 21, levels, seed++);
        const Bytes pixels = bytesOf(source);
        double best = 0;
        for (int t = 0; t < 256; ++t)
            best = std::max(best, betweenClassVariance(pixels, t));
        const int threshold = int(KbThresholdImageOtsu::computeThreshold(source));
        // The small relative margin allows for rounding, since the reference works in double and
        // need not agree to the last digit.
        EXPECT_GE(betweenClassVariance(pixels, threshold), best * (1 - 1e-5));
        // The first of the best splits: the levels below the chosen one split worse.
        for (int t = 0; t < threshold; ++t)
            EXPECT_LT(betweenClassVariance(pixels, t), best * (1 - 1e-5)) << t;

        KbImageGray8U binary(33, 21);
        ASSERT_TRUE(KbThresholdImageOtsu(&source, &binary).run());
        const Bytes result = bytesOf(binary);
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(result[i], pixels[i] > threshold ? 255 : 0) << i;
    }
}

TEST(ThresholdImageOtsu, ReadsColourThroughIntensitiesAndRefusesFloatSources) {
    KbImageRGB8U colour(2, 1, KbImageType::RGB8U);
    // The two pixels have intensities 0 and 200, so threshold 0 leaves the first black and turns
    // the second white.
    colour.setRGB(0, 0, 0, 0, 0, 255);
    colour.setRGB(1, 0, 200, 200, 200, 255);
    KbImageGray8U binary(2, 1);
    ASSERT_TRUE(KbThresholdImageOtsu(&colour, &binary).run());
    EXPECT_EQ(bytesOf(binary), (Bytes{0, 255}));
    KbImageGray32F floats(2, 1);
    EXPECT_FALSE(KbThresholdImageOtsu(&floats, &binary).run());
}

TEST(SmoothGaussian7Tap, WorkedExamplesAndTheReference) {
    KbVector<unsigned char> out;
    // The weights 2, 9, 19, 25, 19, 9, 2 add up to 85, so a single sample of 85 returns the
    // weights themselves.
    smoothGaussian7Tap(byteVector({0, 0, 0, 85, 0, 0, 0}), out);
    EXPECT_EQ(bytesOf(out), (Bytes{2, 9, 19, 25, 19, 9, 2}));
    // With one sample the repeated ends fill the whole window, and 100 * 85 / 85 is 100 again.
    smoothGaussian7Tap(byteVector({100}), out);
    EXPECT_EQ(out[0], 100);
    KbVector<unsigned char> untouched = byteVector({7});
    // Empty input must leave the output as it was, not clear it.
    smoothGaussian7Tap(KbVector<unsigned char>(), untouched);
    EXPECT_EQ(bytesOf(untouched), (Bytes{7}));

    // Short profiles too, where the repeated ends overlap.
    for (const int n : {2, 5, 6, 7, 8, 50}) {
        const Bytes samples = bytesOf(randomGray(n, 1, 90 + n));
        const int taps[] = {2, 9, 19, 25, 19, 9, 2};
        Bytes expected;
        for (int i = 0; i < n; ++i) {
            int sum = 0;
            // Positions beyond the ends repeat the end sample. With two samples, the window at 0
            // reads indices 0, 0, 0, 0, 1, 1, 1.
            for (int k = -3; k <= 3; ++k)
                sum += taps[k + 3] * samples[size_t(std::clamp(i + k, 0, n - 1))];
            expected.push_back(static_cast<unsigned char>(sum / 85));
        }
        KbVector<unsigned char> smoothed = byteVector(samples);
        // Source and destination are the same vector, so the filter must not read neighbours it
        // has already replaced.
        smoothGaussian7Tap(smoothed, smoothed);  // in place
        EXPECT_EQ(bytesOf(smoothed), expected) << n << " samples";
    }
}
