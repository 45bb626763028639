#include "readers/twod/aztec/AztecBullsEyeDetector.h"

#include "readers/twod/BitMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ring = zxing::aztec::AztecBullsEyeDetector::Ring;

// A plane projective map written out on its own: (x, y) to
// ((a x + b y + c) / w, (d x + e y + f) / w), w = g x + h y + 1.
struct Projection {
    float a, b, c, d, e, f, g, h;

    KbVector2<float> operator()(float x, float y) const {
        const float w = g * x + h * y + 1.0f;
        return {(a * x + b * y + c) / w, (d * x + e * y + f) / w};
    }

    // The square of half side r about the module grid's origin, seen through the map.
    Ring square(float r) const { return {(*this)(-r, -r), (*this)(r, -r), (*this)(r, r), (*this)(-r, r)}; }
};

// Growing the traced ring three modules out to the mode-message ring five modules out
// must land where the symbol's own perspective puts it: under a keystone the far side
// shrinks faster than a scaling about the centre would have it.
TEST(AztecBullsEyeDetector, GrowsARingUnderTheSymbolsPerspective) {
    struct Case {
        const char* name;
        Projection map;
    };
    const Case cases[] = {
        {"upright", {4, 0, 50, 0, 4, 60, 0, 0}},
        {"turned and sheared", {3.5f, -1.2f, 80, 1.0f, 3.8f, 40, 0, 0}},
        {"keystone", {4, 0, 50, 0, 4, 60, 0.015f, 0}},
        {"keystone, turned", {3.4f, -2.0f, 70, 2.0f, 3.4f, 55, 0.012f, -0.006f}},
    };
    for (const Case& c : cases) {
        const Ring grown = zxing::aztec::AztecBullsEyeDetector::growRing(c.map.square(3), 5.0f / 3.0f);
        const Ring expected = c.map.square(5);
        ASSERT_EQ(grown.size(), 4u) << c.name;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(grown[i].x, expected[i].x, 0.01f) << c.name << " corner " << i;
            EXPECT_NEAR(grown[i].y, expected[i].y, 0.01f) << c.name << " corner " << i;
        }
    }
}

// The centre module's border is traced; the border of a long run of print that comes as near
// the point, as the data of another symbol's middle does, is refused before it is walked round.
TEST(AztecBullsEyeDetector, TracesACentreModuleButNotALongPatchAsNear) {
    zxing::BitMatrix image(1200, 100);
    // A dark module of 6 pixels about (50, 50), and a dark bar 1100 pixels long whose top edge
    // lies 3 pixels below (250, 47).
    image.setRegion(47, 47, 6, 6);
    image.setRegion(60, 50, 1100, 6);
    struct Case {
        KbVector2<float> point;
        bool traced;
    };
    for (const Case& c : {Case{{50, 50}, true}, Case{{250, 47}, false}}) {
        const zxing::aztec::AztecBullsEyeDetector detector(image, c.point);
        EXPECT_EQ(detector.findInnermostContour(c.point).has_value(), c.traced) << c.point.x;
    }
}

}  // namespace

// Blurred and seen obliquely, the centre module can binarize to a few pixels whose mean lies just
// above the row it mostly fills. Its colour is the colour of the pixel the ring rays start from,
// not of the light pixel above it.
TEST(AztecBullsEyeDetector, TakesTheCentresColourWhereItsRaysStart) {
    // Full-range rings two pixels wide about a dark centre module of two pixels in one row, with
    // a third pixel above the right one.
    zxing::BitMatrix image(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const int distance = std::max(std::abs(2 * x - 101) / 2, std::abs(y - 50));
            const int ring = (distance + 1) / 2;
            if (ring <= 6 && ring % 2 == 0)
                image.set(x, y);
        }
    image.set(51, 49);
    zxing::aztec::AztecBullsEyeDetector detector(image, {50, 50});
    ASSERT_TRUE(detector.detect());
    EXPECT_FALSE(detector.centreIsLight);
    EXPECT_FALSE(detector.compact);
}

// At under two pixels a module, noise can break the second dark ring of a compact bull's-eye: the
// light ring inside it runs out into the data and gives no border of its own. The first dark
// ring's outer edge still places the mode-message ring.
TEST(AztecBullsEyeDetector, PlacesTheModeRingWhenTheSecondLightRingLeaks) {
    // Compact rings of three pixels about (60, 60), the second dark ring broken below the centre.
    zxing::BitMatrix image(120, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const int ring = (std::max(std::abs(x - 60), std::abs(y - 60)) + 1) / 3;
            if (ring <= 4 && ring % 2 == 0 && !(ring == 4 && x == 60 && y > 60))
                image.set(x, y);
        }
    zxing::aztec::AztecBullsEyeDetector detector(image, {60, 60});
    ASSERT_TRUE(detector.detect());
    EXPECT_TRUE(detector.compact);
    ASSERT_EQ(detector.ring.size(), 4u);
    // The mode-message ring's middle lies five modules, fifteen pixels, from the centre.
    for (const auto& corner : detector.ring) {
        EXPECT_NEAR(std::abs(corner.x - 60), 15, 1.5f);
        EXPECT_NEAR(std::abs(corner.y - 60), 15, 1.5f);
    }
}
