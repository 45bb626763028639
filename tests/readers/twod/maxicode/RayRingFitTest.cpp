#include "readers/twod/maxicode/RayRingFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zxing::BitMatrix;
using zxing::maxicode::fitRingBorderFromRays;

// Rings round (80, 80) in a frame whose axes are stretched by (sx, sy) and then turned by
// degrees: light centre, dark 4-7, light 7-10, dark 10-13, light 13-16, dark from 16 out to
// 40 (print joined to the outer ring). With slits, light cuts of two pixels every 40
// degrees run from the light ring outwards through that dark, as print beside a ring
// leaves gaps where a traced border escapes.
BitMatrix rings(float sx, float sy, float degrees, bool slits) {
    BitMatrix image(200, 200);
    const float c = std::cos(degrees * float(M_PI) / 180), s = std::sin(degrees * float(M_PI) / 180);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const float dx = float(x) - 80, dy = float(y) - 80;
            const float u = (c * dx + s * dy) / sx, v = (-s * dx + c * dy) / sy;
            const float r = std::hypot(u, v);
            bool dark = (r >= 4 && r < 7) || (r >= 10 && r < 13) || (r >= 16 && r < 40);
            const float turn = std::atan2(v, u) * 180 / float(M_PI) + 180;
            if (slits && r >= 15 && std::fmod(turn + 5, 40.0f) * r * float(M_PI) / 180 < 2)
                dark = false;
            if (dark)
                image.set(x, y);
        }
    return image;
}

// The fit finds the border of the light ring inside the outer dark one (radius 16 in the
// unstretched frame) as an ellipse with its axes where the stretch put them, whether the
// rings are whole or cut by slits, out through which the rays along them run.
TEST(MaxiCodeRayRingFitTest, FitsTheRingBorderAsAnEllipse) {
    struct Case {
        float sx, sy, degrees;
        bool slits;
    };
    for (const Case k : {Case{1, 1, 0, false}, Case{1, 1, 0, true}, Case{1, 0.7f, 0, false}, Case{0.9f, 0.65f, 30, true},
                         Case{1.2f, 0.8f, 125, true}}) {
        const auto ring = fitRingBorderFromRays(rings(k.sx, k.sy, k.degrees, k.slits), {80, 80}, 5, 60);
        ASSERT_TRUE(ring) << k.sx << " " << k.sy << " " << k.degrees;
        ASSERT_EQ(ring->size(), 4u);
        // Each end lies on the ellipse of radius 16 in the stretched frame, and the ends of
        // one axis lie opposite each other.
        const float c = std::cos(k.degrees * float(M_PI) / 180), s = std::sin(k.degrees * float(M_PI) / 180);
        for (const KbVector2<float> p : *ring) {
            const float dx = p.x - 80, dy = p.y - 80;
            const float u = (c * dx + s * dy) / k.sx, v = (-s * dx + c * dy) / k.sy;
            EXPECT_NEAR(std::hypot(u, v), 16, 1.2) << k.sx << " " << k.sy << " " << k.degrees;
        }
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_NEAR((*ring)[i].x + (*ring)[i + 2].x, 160, 0.01);
            EXPECT_NEAR((*ring)[i].y + (*ring)[i + 2].y, 160, 0.01);
        }
        // The stretched axes: the longer one lies along the larger stretch.
        if (k.sx != k.sy) {
            const auto length = [&](size_t i) { return std::hypot((*ring)[i].x - 80, (*ring)[i].y - 80); };
            EXPECT_NEAR(std::max(length(0), length(1)), 16 * std::max(k.sx, k.sy), 1.2);
            EXPECT_NEAR(std::min(length(0), length(1)), 16 * std::min(k.sx, k.sy), 1.2);
        }
    }
}

// Rays that cross no rings of about even width do not count: stripes, a blank frame and
// rings seen from off their centre give no ring.
TEST(MaxiCodeRayRingFitTest, NoRingWhereRaysCrossNoEvenRings) {
    BitMatrix stripes(200, 200);
    for (int x = 0; x < 200; x += 6)
        stripes.setRegion(x, 0, 3, 200);
    EXPECT_FALSE(fitRingBorderFromRays(stripes, {100, 100}, 5, 60));
    EXPECT_FALSE(fitRingBorderFromRays(BitMatrix(200, 200), {100, 100}, 5, 60));
    EXPECT_FALSE(fitRingBorderFromRays(rings(1, 1, 0, false), {71, 80}, 5, 60));
}

} // namespace
