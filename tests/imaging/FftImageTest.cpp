/*
 * Checks the Fourier transform of gray images and the search for dominant frequencies. The
 * transform is compared with a directly summed one, examined for its padding and the place of the
 * zero frequency, and taken back through the inverse. The search gets cosine gratings whose
 * periods and directions follow from their cycle counts, and then inputs for which it must report
 * no valid result.
 */
#include "base/KbImageGray8U.h"
#include "imaging/KbFftImage.h"
#include "imaging/RandomImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Cosine gratings with whole numbers of cycles (fx, fy) across a square image.
KbImageGray8U gratings(int side, const std::vector<KbVector2<int>>& frequencies) {
    KbImageGray8U image(side, side);
    // Sharing 120 among the gratings keeps the sum between 127 - 120 = 7 and 127 + 120 = 247, so
    // it fits a byte without clipping; two gratings get 60 each.
    const double amplitude = 120.0 / static_cast<double>(frequencies.size());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double value = 127;
            for (const KbVector2<int> f : frequencies)
                value += amplitude * std::cos(kTwoPi * (f.x * x + f.y * y) / side);
            image.setPixel(x, y, static_cast<uint8_t>(std::lround(value)));
        }
    return image;
}

// Equal up to the sign, as a frequency and its mirror describe one pattern.
void expectDirection(KbVector2<float> actual, KbVector2<float> expected) {
    // A negative dot product means the two point opposite ways, so actual is flipped first: (-1,
    // 0) then matches (1, 0).
    const float sign = actual.x * expected.x + actual.y * expected.y < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(sign * actual.y, expected.y, 1e-5f);
}

}  // namespace

TEST(FftImage, MatchesANaiveTransformOfThePaddedRegion) {
    const KbImageGray8U image = randomGray(9, 7, 3);
    const KbRectangle<int> region{2, 1, 6, 5};  // padded to 8 x 8
    KbImageSpectrum spectrum;
    kbFftImageRegion(image, false, region, spectrum);
    ASSERT_EQ(spectrum.spectrum.rows(), 8u);
    ASSERT_EQ(spectrum.spectrum.cols(), 8u);
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            // Spectrum rows are vertical frequencies, columns horizontal ones. The sum covers the
            // 6 x 5 region only, since the padding adds zeros, but the phases divide by the padded
            // size 8.
            std::complex<double> sum = 0.0;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    sum += image.getPixel(2 + x, 1 + y) / 255.0 *
                           std::polar(1.0, -kTwoPi * (double(u * y) / 8 + double(v * x) / 8));
            const std::complex<float> got = spectrum.spectrum(static_cast<size_t>(u), static_cast<size_t>(v));
            EXPECT_NEAR(got.real(), sum.real(), 1e-4) << u << "," << v;
            EXPECT_NEAR(got.imag(), sum.imag(), 1e-4) << u << "," << v;
        }
}

TEST(FftImage, PaddedSizesAndTheZeroFrequency) {
    const KbImageGray8U wide = randomGray(100, 60, 1);
    KbImageSpectrum spectrum;
    kbFftImage(wide, true, spectrum);
    EXPECT_EQ(spectrum.spectrum.rows(), 64u);
    EXPECT_EQ(spectrum.spectrum.cols(), 128u);

    KbImageGray8U flat(8, 8);
    std::fill(flat.data(), flat.data() + 64, uint8_t{255});
    for (const bool centre : {false, true}) {
        KbImageSpectrum s;
        kbFftImage(flat, centre, s);
        ASSERT_EQ(s.spectrum.rows(), 8u);
        // Centring moves the zero frequency from the corner to index 8 / 2 = 4 on both axes. Its
        // value is the plain sum of the pixels scaled to 0..1, 64 x 1.0, not their mean.
        const size_t zero = centre ? 4 : 0;
        EXPECT_NEAR(std::abs(s.spectrum(zero, zero)), 64.0f, 1e-4f);
        float elsewhere = 0;
        for (size_t j = 0; j < 8; ++j)
            for (size_t k = 0; k < 8; ++k)
                if (j != zero || k != zero)
                    elsewhere += std::abs(s.spectrum(j, k));
        EXPECT_LT(elsewhere, 1e-4f) << centre;
    }
}

TEST(FftImage, InverseRestoresTheRegionAndZeroPadding) {
    const KbImageGray8U image = randomGray(13, 6, 8);
    for (const bool centre : {false, true}) {
        KbImageSpectrum spectrum;
        kbFftImage(image, centre, spectrum);
        // The inverse sizes its output itself, to the padded 16 x 8. It is not told about
        // centring, so the spectrum has to carry that.
        KbImageGray8U restored(0, 0);
        kbInverseFftToImage(spectrum, restored);
        ASSERT_EQ(restored.width(), 16);
        ASSERT_EQ(restored.height(), 8);
        // Equality is exact: the round trip must land on the same bytes.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(restored.getPixel(x, y), x < 13 && y < 6 ? image.getPixel(x, y) : 0) << x << "," << y;
    }
}

TEST(FindDominantFrequencies, PerpendicularGratings) {
    struct Case { KbVector2<int> first, second; };
    for (const Case c : {Case{{8, 0}, {0, 4}}, {{3, 4}, {-8, 6}}}) {
        const KbImageGray8U image = gratings(64, {c.first, c.second});
        // Built anew for each case because the call writes to it: the maximum period comes back as
        // 64, the side of the region.
        KbDominantFrequencyParameters parameters{0.0f, -3.0f, 500.0f, 10.0f};
        const KbDominantFrequencies found = kbFindDominantFrequencies(parameters, image, {0, 0, 64, 64});
        EXPECT_EQ(parameters.minPeriod, 0.0f);
        EXPECT_EQ(parameters.maxPeriod, 64.0f);
        ASSERT_TRUE(found.valid);
        // Either grating may come first.
        const bool inOrder = std::fabs(found.period1 - 64.0f / std::hypot(c.first.x, c.first.y)) < 1e-3f;
        // The two periods of a case differ, 8 and 16 or 12.8 and 6.4 (64 / 5 and 64 / 10), so the
        // first one found is enough to tell the order.
        const KbVector2<int> first = inOrder ? c.first : c.second, second = inOrder ? c.second : c.first;
        const auto unit = [](KbVector2<int> v) {
            const float n = std::hypot(float(v.x), float(v.y));
            return KbVector2<float>{v.x / n, v.y / n};
        };
        EXPECT_NEAR(found.period1, 64.0f / std::hypot(first.x, first.y), 1e-3f);
        EXPECT_NEAR(found.period2, 64.0f / std::hypot(second.x, second.y), 1e-3f);
        expectDirection(found.direction1, unit(first));
        expectDirection(found.direction2, unit(second));
        EXPECT_GT(found.strength1, 100.0f);
    }
}

TEST(FindDominantFrequencies, InvalidForOddSpectraAndWithoutAPerpendicularPair) {
    KbDominantFrequencyParameters parameters{0.0f, 0.0f, 64.0f, 10.0f};
    // A 64 x 20 region pads to 64 x 32, which is not square; 2 x 2 is square but too small, and
    // the third region lies wholly outside its 8 x 8 image.
    EXPECT_FALSE(kbFindDominantFrequencies(parameters, randomGray(64, 20, 2), {0, 0, 64, 20}).valid);
    EXPECT_FALSE(kbFindDominantFrequencies(parameters, randomGray(2, 2, 2), {0, 0, 2, 2}).valid);
    EXPECT_FALSE(kbFindDominantFrequencies(parameters, randomGray(8, 8, 2), {20, 20, 8, 8}).valid);
    // Four gratings at most 37 degrees apart: no pair is near perpendicular.
    const KbImageGray8U fan = gratings(32, {{8, 0}, {8, 2}, {8, 4}, {8, 6}});
    EXPECT_FALSE(kbFindDominantFrequencies(parameters, fan, {0, 0, 32, 32}).valid);
}
