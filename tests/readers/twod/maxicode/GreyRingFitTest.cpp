#include "readers/twod/maxicode/GreyRingFit.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zxing::maxicode::BullsEye;
using zxing::maxicode::fitBullsEyeInGrey;
using zxing::maxicode::ringRadius;

// The bull's-eye's dark rings (inner and outer radius in modules) round centre, at so many
// pixels a module, stretched by (sx, sy) along axes turned by degrees; each pixel averages
// 4 x 4 samples, as a camera's pixel does.
KbImageGray8U rings(KbVector2<float> centre, float pixelsPerModule, float sx, float sy, float degrees) {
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
            }
            image.setPixel(x, y, uint8_t(230 - dark * 190 / 16));
        }
    return image;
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
        const float c = std::cos(k.degrees * float(M_PI) / 180), s = std::sin(k.degrees * float(M_PI) / 180);
        for (const KbVector2<float> p : fitted->ring) {
            // Back in the picture and unstretched, each point lies on the ring border.
            const KbVector2<float> d = (p + KbVector2<float>{0.5f, 0.5f}) * 0.5f + view.origin - centre;
            const float u = (c * d.x + s * d.y) / k.sx, v = (-s * d.x + c * d.y) / k.sy;
            EXPECT_NEAR(std::hypot(u, v) / k.pixelsPerModule, ringRadius, 0.25f) << k.degrees;
        }
    }
}

// Grey that shows no rings gives no bull's-eye: a blank picture, stripes, rings seen from
// well off their centre, and a view without a picture.
TEST(MaxiCodeGreyRingFitTest, NoFitWithoutRings) {
    const BullsEye rough{{30, 30}, {{36, 30}, {30, 36}, {24, 30}, {30, 24}}};
    KbImageGray8U blank(60, 60);
    KbImageGray8U stripes(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            blank.setPixel(x, y, 200);
            stripes.setPixel(x, y, (x / 2) % 2 ? 40 : 220);
        }
    EXPECT_FALSE(fitBullsEyeInGrey({&blank, {0, 0}, 1}, rough));
    EXPECT_FALSE(fitBullsEyeInGrey({&stripes, {0, 0}, 1}, rough));
    const KbImageGray8U offCentre = rings({30 + 6, 30 - 4}, 2, 1, 1, 0);
    EXPECT_FALSE(fitBullsEyeInGrey({&offCentre, {0, 0}, 1}, rough));
    EXPECT_FALSE(fitBullsEyeInGrey({}, rough));
}

} // namespace
