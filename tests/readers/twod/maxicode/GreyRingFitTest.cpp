#include "readers/twod/maxicode/GreyRingFit.h"

#include "base/KbImageGray8U.h"
#include "readers/twod/maxicode/GreyRingCentres.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

namespace {

using zxing::maxicode::BullsEye;
using zxing::maxicode::findRingCentresInGrey;
using zxing::maxicode::fitBullsEyeInGrey;
using zxing::maxicode::fitBullsEyeInGreyAt;
using zxing::maxicode::ringRadius;

// The bull's-eye's dark rings (inner and outer radius in modules) round centre, at so many
// pixels a module, stretched by (sx, sy) along axes turned by degrees; each pixel averages
// 4 x 4 samples, as a camera's pixel does. With print, about every third module of the
// hexagonal grid beyond the rings is a dark dot.
KbImageGray8U rings(KbVector2<float> centre, float pixelsPerModule, float sx, float sy, float degrees,
                    bool print = false) {
    constexpr float edges[3][2] = {{0.577f, 1.362f}, {2.146f, 2.931f}, {3.715f, 4.5f}};
    const float c = std::cos(degrees * float(M_PI) / 180), s = std::sin(degrees * float(M_PI) / 180);
    KbImageGray8U image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            int dark = 0;
            for (int sub = 0; sub < 16; ++sub) {
                const float dx = float(x) + (float(sub % 4) + 0.5f) / 4 - centre.x;
                const float dy = float(y) + (float(sub / 4) + 0.5f) / 4 - centre.y;
                const float u = (c * dx + s * dy) / sx, v = (-s * dx + c * dy) / sy;
                const float r = std::hypot(u, v) / pixelsPerModule;
                for (const auto& ring : edges)
                    dark += r >= ring[0] && r < ring[1] ? 1 : 0;
                if (print && r > 5.2f) {
                    const int row = int(std::lround(v / pixelsPerModule / 0.866f));
                    const float shift = float(row % 2) * 0.5f;
                    const int column = int(std::lround(u / pixelsPerModule - shift));
                    const float du = u / pixelsPerModule - float(column) - shift;
                    const float dv = v / pixelsPerModule - float(row) * 0.866f;
                    dark += (column * 7 + row * 13 + 100) % 3 == 0 && std::hypot(du, dv) < 0.45f ? 1 : 0;
                }
            }
            image.setPixel(x, y, uint8_t(230 - dark * 190 / 16));
        }
    return image;
}

// Grey without rings: one level, and stripes two pixels wide.
KbImageGray8U flat(uint8_t level) {
    KbImageGray8U image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            image.setPixel(x, y, level);
    return image;
}

// The picture with a sensor's noise of the given deviation added; an even grey gives noise alone.
KbImageGray8U noisy(KbImageGray8U image, float deviation) {
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0, deviation);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint8_t(std::clamp(float(image.getPixel(x, y)) + noise(random), 0.0f, 255.0f)));
    return image;
}

// Smooth waves under a little grain, as of a printed surface.
KbImageGray8U waves() {
    std::mt19937 random(7);
    std::normal_distribution<float> grain(0, 6);
    KbImageGray8U image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const float wave = 40 * std::sin(float(x) * 0.2f) * std::cos(float(y) * 0.15f);
            image.setPixel(x, y, uint8_t(std::clamp(150 + wave + grain(random), 0.0f, 255.0f)));
        }
    return image;
}

KbImageGray8U verticalStripes() {
    KbImageGray8U image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            image.setPixel(x, y, (x / 2) % 2 ? 40 : 220);
    return image;
}

// Each ring point, taken from the matrix back to the picture (matrix pixels of `scale` picture
// pixels from `origin`) and unstretched, lies on the ring border within a quarter module.
void expectOnRingBorder(const BullsEye& fitted, float scale, KbVector2<float> origin, KbVector2<float> centre,
                        float pixelsPerModule, float sx, float sy, float degrees) {
    const float c = std::cos(degrees * float(M_PI) / 180), s = std::sin(degrees * float(M_PI) / 180);
    for (const KbVector2<float> p : fitted.ring) {
        const KbVector2<float> d = (p + KbVector2<float>{0.5f, 0.5f}) * scale + origin - centre;
        const float u = (c * d.x + s * d.y) / sx, v = (-s * d.x + c * d.y) / sy;
        EXPECT_NEAR(std::hypot(u, v) / pixelsPerModule, ringRadius, 0.25f) << pixelsPerModule << " " << degrees;
    }
}

// From a rough bull's-eye a pixel or so off, with a ring a fifth too small, the fit finds the
// centre and puts the ring points on the stretched ring border, in the matrix's coordinates
// (the view's origin and scale taken back).
TEST(MaxiCodeGreyRingFitTest, FindsTheRingsAtTwoPixelsAModule) {
    struct Case {
        float pixelsPerModule, sx, sy, degrees;
        KbVector2<float> roughOffset;
    };
    const KbVector2<float> centre{30.3f, 29.6f};
    for (const Case k : {Case{2, 1, 1, 0, {1.2f, -0.8f}}, Case{1.8f, 1, 0.85f, 30, {-1, 1}},
                         Case{2.4f, 0.85f, 1, 110, {0.5f, 1.3f}}}) {
        const KbImageGray8U image = rings(centre, k.pixelsPerModule, k.sx, k.sy, k.degrees);
        // The matrix is the picture enlarged twice from (4, 2) on.
        const BcGrayView view{&image, {4, 2}, 0.5f};
        const auto inMatrix = [&](KbVector2<float> p) { return (p - view.origin) * 2.0f - KbVector2<float>{0.5f, 0.5f}; };
        const KbVector2<float> rough = inMatrix(centre + k.roughOffset);
        const float r = 0.8f * ringRadius * k.pixelsPerModule * 2;
        const BullsEye roughEye{rough, {rough + KbVector2<float>{r, 0}, rough + KbVector2<float>{0, r},
                                        rough + KbVector2<float>{-r, 0}, rough + KbVector2<float>{0, -r}}};
        const auto fitted = fitBullsEyeInGrey(view, roughEye);
        ASSERT_TRUE(fitted) << k.pixelsPerModule << " " << k.degrees;
        EXPECT_NEAR(fitted->centre.x, inMatrix(centre).x, 0.6f) << k.degrees;
        EXPECT_NEAR(fitted->centre.y, inMatrix(centre).y, 0.6f) << k.degrees;
        ASSERT_EQ(fitted->ring.size(), 4u);
        expectOnRingBorder(*fitted, 0.5f, view.origin, centre, k.pixelsPerModule, k.sx, k.sy, k.degrees);
    }
}

// Grey that shows no rings gives no bull's-eye: a blank picture, stripes, rings seen from
// well off their centre, and a view without a picture.
TEST(MaxiCodeGreyRingFitTest, NoFitWithoutRings) {
    const BullsEye rough{{30, 30}, {{36, 30}, {30, 36}, {24, 30}, {30, 24}}};
    const KbImageGray8U blank = flat(200);
    const KbImageGray8U stripes = verticalStripes();
    EXPECT_FALSE(fitBullsEyeInGrey({&blank, {0, 0}, 1}, rough));
    EXPECT_FALSE(fitBullsEyeInGrey({&stripes, {0, 0}, 1}, rough));
    const KbImageGray8U offCentre = rings({30 + 6, 30 - 4}, 2, 1, 1, 0);
    EXPECT_FALSE(fitBullsEyeInGrey({&offCentre, {0, 0}, 1}, rough));
    EXPECT_FALSE(fitBullsEyeInGrey({}, rough));
}

// Amid print, seen obliquely, the rings' edges point at their centre from well away from the
// hint; about that centre the fit finds the rings without knowing their size.
TEST(MaxiCodeGreyRingFitTest, FindsTheRingsCentreAmongPrint) {
    struct Case {
        float pixelsPerModule, sx, sy, degrees;
        KbVector2<float> hintOffset;
        float noise;
    };
    const KbVector2<float> centre{30.3f, 29.6f};
    // The sensor's noise over small rings does not pass for noise alone.
    for (const Case k : {Case{1.6f, 1, 0.8f, 20, {6, -5}, 0}, Case{2, 0.85f, 1, 0, {-8, 3}, 0},
                         Case{2.8f, 1, 0.9f, 75, {2, 7}, 0}, Case{2, 0.85f, 1, 0, {-8, 3}, 14}}) {
        const KbImageGray8U image = noisy(rings(centre, k.pixelsPerModule, k.sx, k.sy, k.degrees, true), k.noise);
        const auto centres = findRingCentresInGrey(image, centre + k.hintOffset, 10, 16, 2);
        ASSERT_FALSE(centres.empty()) << k.pixelsPerModule;
        EXPECT_LT(std::hypot(centres[0].x - centre.x, centres[0].y - centre.y), 1.0f) << k.pixelsPerModule;
        const BcGrayView view{&image, {0, 0}, 1};
        const auto fitted = fitBullsEyeInGreyAt(view, centres[0]);
        ASSERT_TRUE(fitted) << k.pixelsPerModule;
        EXPECT_NEAR(fitted->centre.x + 0.5f, centre.x, 0.6f) << k.pixelsPerModule;
        EXPECT_NEAR(fitted->centre.y + 0.5f, centre.y, 0.6f) << k.pixelsPerModule;
        expectOnRingBorder(*fitted, 1, {0, 0}, centre, k.pixelsPerModule, k.sx, k.sy, k.degrees);
    }
}

// Where no rings are, no centre is found, or none whose rings fit: blank grey, noise, stripes,
// print alone, and rings beyond the search's reach.
TEST(MaxiCodeGreyRingFitTest, NoRingCentreWithoutRings) {
    const KbImageGray8U blank = flat(200);
    EXPECT_TRUE(findRingCentresInGrey(noisy(flat(128), 60), {30, 30}, 10, 16, 2).empty());
    const KbImageGray8U stripes = verticalStripes();
    const KbImageGray8U farRings = rings({48, 48}, 2, 1, 1, 0, true);
    // Rings whose centre lies far off the picture leave only print in it.
    const KbImageGray8U print = rings({-200, -200}, 2, 1, 1, 0, true);
    EXPECT_TRUE(findRingCentresInGrey(blank, {30, 30}, 10, 16, 2).empty());
    for (const KbImageGray8U* image : std::initializer_list<const KbImageGray8U*>{&stripes, &print, &farRings})
        for (const KbVector2<float> centre : findRingCentresInGrey(*image, {20, 20}, 10, 16, 2))
            EXPECT_FALSE(fitBullsEyeInGreyAt({image, {0, 0}, 1}, centre)) << centre.x << ", " << centre.y;
}

// Where many votes are asked of a centre, small rings under a sensor's noise still give theirs;
// the waves and grain of a printed surface, which pass the relative test, give none.
TEST(MaxiCodeGreyRingFitTest, ManyVotesAskedKeepRingsAndDropSurfaces) {
    const KbImageGray8U ringsUnderNoise = noisy(rings({30.3f, 29.6f}, 2, 0.85f, 1, 0, true), 14);
    const auto centres = findRingCentresInGrey(ringsUnderNoise, {22, 33}, 10, 16, 2, 300);
    ASSERT_FALSE(centres.empty());
    EXPECT_LT(std::hypot(centres[0].x - 30.3f, centres[0].y - 29.6f), 1.0f);
    const KbImageGray8U surface = waves();
    EXPECT_FALSE(findRingCentresInGrey(surface, {30, 30}, 10, 16, 2).empty());
    EXPECT_TRUE(findRingCentresInGrey(surface, {30, 30}, 10, 16, 2, 300).empty());
}

} // namespace
