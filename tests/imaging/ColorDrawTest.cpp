/*
 * Exercises colour conversion and the segment, polygon, rectangle and circle drawers on tiny
 * images whose expected pixels can be written out by hand. A drawing test starts from a black
 * image, runs a drawer on it, and reads the result back as a set of non-black coordinates. That
 * comparison checks the exact shape but not the colour or the drawing order, so colours have a
 * test of their own that reads a pixel directly.
 */
#include "base/KbImageRGB8U.h"
#include "base/KbColorRGBA.h"
#include "imaging/KbDrawCircle.h"
#include "imaging/KbDrawPolygon.h"
#include "imaging/KbDrawRectangle.h"
#include "imaging/KbDrawSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Clears the image because drawn() treats whatever is not black as a drawn pixel.
KbImageRGB8U blank(int width, int height) {
    KbImageRGB8U image(width, height, KbImageType::RGB8U);
    image.clear();
    return image;
}

// The pixels that are not black.
Pixels drawn(const KbIImage& image) {
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is read but ignored: a pixel painted opaque black would count as not drawn, so
            // shapes have to be drawn in a visible colour.
            int r, g, b, a;
            image.getRGB(x, y, r, g, b, a);
            if (r != 0 || g != 0 || b != 0)
                pixels.insert({x, y});
        }
    return pixels;
}

std::vector<int> rgbOf(const KbColorRGBA& c) { return {c.red(), c.green(), c.blue(), c.alpha()}; }

}  // namespace

TEST(ColorRGBA, ConvertsFromHsv) {
    struct Case {
        int hue, saturation, value;
        std::vector<int> rgb;
    };
    // Channels are cut to whole numbers, not rounded: value 50 gives 127.5, stored as 127. In the
    // last case the smallest channel is 255 * 0.5 = 127.5, stored as 127, and the middle one 255 *
    // 0.75 = 191.25, stored as 191. Hue wraps around, so -60 gives the same magenta as 300.
    const Case cases[] = {
        {0, 100, 100, {255, 0, 0}},  {120, 100, 100, {0, 255, 0}}, {240, 100, 50, {0, 0, 127}},
        {60, 0, 40, {102, 102, 102}}, {300, 100, 100, {255, 0, 255}}, {-60, 100, 100, {255, 0, 255}},
        {30, 50, 100, {255, 191, 127}},
    };
    for (const Case& c : cases) {
        // The conversion replaces red, green and blue but has to leave the alpha of 77 alone.
        KbColorRGBA colour(1, 2, 3, 77);
        colour.setFromHsv(c.hue, c.saturation, c.value);
        EXPECT_EQ(rgbOf(colour), (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2], 77})) << c.hue;
    }
    EXPECT_EQ(rgbOf(KbColorRGBA()), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(rgbOf(KbColorRGBA(9, 200)), (std::vector<int>{9, 9, 9, 200}));
}

TEST(DrawSegment, StepsAlongTheLongerAxis) {
    struct Case {
        KbVector2<int> from, to;
        Pixels pixels;
    };
    // One pixel is set per step of the longer axis and the other coordinate is rounded: from (0,
    // 0) to (3, 1), y is 1/3 at x = 1 and 2/3 at x = 2, giving 0 and 1. From (1, 4) to (2, 0) the
    // tie x = 1.5 at y = 2 becomes 2. A segment of zero length succeeds but draws nothing, and
    // parts outside the 6 x 5 image are skipped.
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {{3, 1}, {0, 0}, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {{1, 4}, {2, 0}, {{1, 4}, {1, 3}, {2, 2}, {2, 1}, {2, 0}}},
        {{2, 2}, {2, 2}, {}},
        {{-2, 1}, {9, 1}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
        {{-100000, -100000}, {100000, 100000}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        KbImageRGB8U image = blank(6, 5);
        KbDrawSegment segment(&image, c.from, c.to);
        ASSERT_TRUE(segment.run());
        EXPECT_EQ(drawn(image), c.pixels) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(DrawSegment, UsesItsColour) {
    KbImageRGB8U image = blank(2, 1);
    KbDrawSegment segment(&image, {0, 0}, {1, 0});
    EXPECT_EQ(rgbOf(segment.color()), (std::vector<int>{255, 0, 0, 255}));
    // The low alpha does not blend with the black below: the pixel must hold exactly 1, 2, 3.
    segment.setColor(KbColorRGBA(1, 2, 3, 4));
    ASSERT_TRUE(segment.run());
    int r, g, b, a;
    image.getRGB(1, 0, r, g, b, a);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(KbDrawSegment(nullptr, {0, 0}, {1, 0}).run());
}

TEST(DrawPolygon, ClosesTheOutline) {
    KbImageRGB8U image = blank(5, 5);
    ASSERT_TRUE(KbDrawPolygon(&image, {{0, 0}, {4, 0}, {4, 4}}).run());
    Pixels expected;
    for (int i = 0; i < 5; ++i) {
        // Top edge, right edge, and the closing diagonal from (4, 4) back to (0, 0), which the
        // vertex list does not repeat.
        expected.insert({i, 0});
        expected.insert({4, i});
        expected.insert({i, i});
    }
    EXPECT_EQ(drawn(image), expected);
    KbImageRGB8U single = blank(5, 5);
    // A single vertex closes onto itself as a segment of zero length, so it leaves no pixel, just
    // like an empty list.
    ASSERT_TRUE(KbDrawPolygon(&single, {{2, 2}}).run());
    ASSERT_TRUE(KbDrawPolygon(&single, {}).run());
    EXPECT_TRUE(drawn(single).empty());
}

TEST(DrawRectangle, DrawsTheOutlineOfRectanglesInsideTheImage) {
    KbImageRGB8U image = blank(6, 5);
    // The fields are x, y, width and height, and the size counts pixels: columns 1 to 4 and rows 1
    // to 3.
    KbDrawRectangle rectangle(&image, {1, 1, 4, 3});
    ASSERT_TRUE(rectangle.hasValidInput());
    ASSERT_TRUE(rectangle.run());
    EXPECT_EQ(drawn(image), (Pixels{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 2}, {4, 2}}));

    // In turn: 3 + 4 = 7 exceeds the width 6, the height 6 exceeds 5, x is negative, and the width
    // is negative. Such rectangles are refused whole rather than clipped as segments are.
    const KbRectangle<int> outside[] = {{3, 1, 4, 3}, {0, 0, 6, 6}, {-1, 0, 2, 2}, {0, 0, -1, 2}};
    for (const KbRectangle<int>& r : outside) {
        KbImageRGB8U untouched = blank(6, 5);
        KbDrawRectangle bad(&untouched, r);
        EXPECT_FALSE(bad.hasValidInput());
        EXPECT_FALSE(bad.run());
        EXPECT_TRUE(drawn(untouched).empty());
    }
}

TEST(DrawCircle, PlacesPointsOnTheArc) {
    KbImageRGB8U image = blank(20, 20);
    const float quarter = std::numbers::pi_v<float> / 2;
    ASSERT_TRUE(KbDrawCircle(&image, {10, 10, 6, 0.0f, quarter}).run());
    const Pixels pixels = drawn(image);
    EXPECT_TRUE(pixels.count({16, 10}));
    EXPECT_TRUE(pixels.count({10, 16}));
    for (const auto& [x, y] : pixels) {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 10);
        // Rounding moves a point by at most half a pixel on each axis, so its distance from the
        // true arc is at most sqrt(0.5), about 0.708.
        EXPECT_NEAR(std::hypot(x - 10, y - 10), 6.0, 0.71) << x << "," << y;
    }

    KbImageRGB8U centre = blank(3, 3);
    ASSERT_TRUE(KbDrawCircle(&centre, {1, 1, 0, 0.0f, 2 * std::numbers::pi_v<float>}).run());
    EXPECT_EQ(drawn(centre), (Pixels{{1, 1}}));
    // Angles so large that a step no longer changes them end the arc.
    ASSERT_TRUE(KbDrawCircle(&centre, {1, 1, 1, 1e9f, 2e9f}).run());
}
