/*
 * Draws on small images and compares single pixels with values worked out by hand. A canvas paints
 * straight into the image it was created for, so the tests read the image after each drawing
 * without a closing step. The path test needs no canvas and checks the flattened points and bounds
 * instead. Coordinates start at the top left with y growing downwards, and a pixel's centre lies
 * half a unit inside it.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace korvane::platform;

const Color red{1, 0, 0, 1};

struct Probe {
    uint32_t x, y;
    bool painted;
};

// The comparison is exact and a bare pixel must be white, so the image has to start out white and
// the paint must be opaque.
void expectProbes(const Image& image, const std::vector<Probe>& probes, const Color& paint) {
    for (const Probe& p : probes)
        EXPECT_EQ(image.colorAt(p.x, p.y), p.painted ? paint : Color::white()) << p.x << "," << p.y;
}

TEST(Canvas, StrokesCoverThePixelsWithinHalfTheWidthWithRoundEnds) {
    const auto image = Image::create(20, 20, Color::white());
    auto canvas = Canvas::create(image);
    Path line;
    line.moveTo({2, 10});
    line.lineTo({18, 10});
    canvas->setStrokeColor(red);
    // Width 4 around y = 10 covers rows 8 to 11. At the left cap, the centre of pixel (0, 10) is
    // about 1.58 from the end point (2, 10) and is painted; that of (0, 8) is about 2.12 away,
    // beyond the radius 2.
    canvas->setLineWidth(4);
    canvas->strokePath(line);
    expectProbes(*image,
                 {{10, 8, true}, {10, 11, true}, {10, 7, false}, {10, 12, false},
                  // Round caps reach 2 beyond the ends, straight out but not into the corner.
                  {0, 10, true}, {19, 9, true}, {0, 8, false}},
                 red);

    // A circle by arcs, scaled by the transform: the width scales with it.
    const auto ring = Image::create(40, 40, Color::white());
    canvas = Canvas::create(ring);
    canvas->scale(2, 2);
    canvas->setLineWidth(1);
    canvas->setStrokeColor(red);
    Path circle;
    circle.addArc({10, 10}, 8, 0, 2 * std::numbers::pi, true);
    canvas->strokePath(circle);
    const double d = 16 / std::numbers::sqrt2;
    expectProbes(*ring,
                 {{36, 20, true}, {20, 4, true}, {uint32_t(20 + d), uint32_t(20 + d), true}, {20, 20, false},
                  {38, 20, false}, {34, 20, false}},
                 red);
}

TEST(Canvas, FillRulesDecideTheHoleOfNestedShapes) {
    for (const auto& [rule, holePainted] : {std::pair{FillRule::nonZero, true}, std::pair{FillRule::evenOdd, false}}) {
        const auto image = Image::create(10, 10, Color::white());
        auto canvas = Canvas::create(image);
        canvas->setFillColor(red);
        Path nested = Path::rect(makeRect(1, 1, 8, 8));
        // Both rectangles run the same way, so a point in the inner one has winding number 2: not
        // zero, hence painted, but even, hence a hole under the other rule.
        nested.append(Path::rect(makeRect(3, 3, 4, 4)));
        canvas->fillPath(nested, rule);
        expectProbes(*image, {{1, 1, true}, {8, 8, true}, {0, 0, false}, {9, 5, false}, {5, 5, holePainted}}, red);
    }
    // The clip keeps a fill inside it; restore brings the whole canvas back.
    const auto image = Image::create(10, 10, Color::white());
    auto canvas = Canvas::create(image);
    canvas->setFillColor(red);
    // The save has to come before the clip. Otherwise restore would not lift the clip, and the
    // second fill would stop at x = 5 and miss pixel (9, 9).
    canvas->save();
    canvas->clipToRect(makeRect(0, 0, 5, 10));
    canvas->fillRect(makeRect(0, 0, 10, 1));
    canvas->restore();
    canvas->fillRect(makeRect(0, 9, 10, 1));
    expectProbes(*image, {{4, 0, true}, {5, 0, false}, {9, 9, true}}, red);
}

TEST(Canvas, BlendModesCombineSourceAndBackdrop) {
    struct Case {
        BlendMode mode;
        Color backdrop, source;
        uint8_t expected[4];
    };
    const Color halfBlue{0, 0, 1, 0.5};
    // Results are stored with alpha kept apart from the colour: copying half-transparent blue
    // gives 255 for blue and 128 for alpha. Normal blending over white gives 0.5 * 255 = 127.5 for
    // red, and destinationOut leaves 1 - 0.25 of the alpha, about 191.
    const Case cases[] = {
        {BlendMode::normal, Color::white(), halfBlue, {128, 128, 255, 255}},
        {BlendMode::copy, Color::white(), halfBlue, {0, 0, 255, 128}},
        {BlendMode::clear, Color::white(), red, {0, 0, 0, 0}},
        {BlendMode::multiply, {0.5, 1, 1, 1}, {1, 0.5, 0, 1}, {128, 128, 0, 255}},
        {BlendMode::sourceIn, Color::white(0.5), red, {255, 0, 0, 128}},
        {BlendMode::destinationIn, red, Color::white(0.25), {255, 0, 0, 64}},
        {BlendMode::destinationOut, red, Color::white(0.25), {255, 0, 0, 191}},
        // The backdrop's hue with the source's luminance: white's luminance on red.
        {BlendMode::luminosity, red, Color::white(), {255, 255, 255, 255}},
        {BlendMode::luminosity, Color::white(), Color::black(), {0, 0, 0, 255}},
        // Grey of luminance 0.3 keeps pure red exactly.
        {BlendMode::luminosity, red, {0.3, 0.3, 0.3, 1}, {255, 0, 0, 255}},
        {BlendMode::luminosity, Color::clear(), red, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const auto image = Image::create(1, 1, c.backdrop);
        auto canvas = Canvas::create(image);
        canvas->setBlendMode(c.mode);
        canvas->setFillColor(c.source);
        canvas->fillRect(makeRect(0, 0, 1, 1));
        const uint8_t* pixel = image->pixel(0, 0);
        // One step of tolerance allows for halves such as 127.5 being rounded either way.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "component " << i;
    }
}

TEST(Canvas, ImagesAreScaledFlippedAndTinted) {
    const auto quarters = Image::create(2, 2, Color::white());
    const Color colors[] = {red, {0, 1, 0, 1}, {0, 0, 1, 1}, Color::black()};
    for (uint32_t i = 0; i < 4; ++i) {
        uint8_t* p = quarters->pixel(i % 2, i / 2);
        // Only the colour bytes are written; alpha keeps the 255 of the white image. The order is
        // red and green on top, blue and black below.
        p[0] = colorByte(colors[i].red), p[1] = colorByte(colors[i].green), p[2] = colorByte(colors[i].blue);
    }
    const auto image = Image::create(8, 8, Color::white());
    auto canvas = Canvas::create(image);
    // Upside down, as a mirrored preview draws: y scale -1 about the middle.
    canvas->translate(0, 8);
    // With the translation made first, y lands on 8 - y, so the drawing stays on the image. In the
    // other order it would end up above it. Pixels (3, 3) and (7, 4) lie beside the seams and
    // still have pure colours, so scaling does not mix neighbours.
    canvas->scale(1, -1);
    canvas->drawImage(*quarters, makeRect(0, 0, 8, 8));
    EXPECT_EQ(image->colorAt(0, 7), red);
    EXPECT_EQ(image->colorAt(7, 4), colors[1]);
    EXPECT_EQ(image->colorAt(3, 3), colors[2]);
    EXPECT_EQ(image->colorAt(7, 0), colors[3]);

    const auto shape = Image::create(2, 1, Color::clear());
    shape->pixel(0, 0)[3] = 255;
    // Tinting multiplies the alphas: 51 / 255 * 0.5 = 0.1, which is 25.5 and is stored as 26.
    shape->pixel(1, 0)[3] = 51;
    const auto tinted = shape->tinted({0, 0, 1, 0.5});
    EXPECT_EQ(tinted->colorAt(0, 0), (Color{0, 0, 1, 128 / 255.0}));
    EXPECT_EQ(tinted->pixel(1, 0)[3], 26);
}

TEST(Path, SubpathsContinueFromTheClosedStartAndArcsStayOnTheCircle) {
    Path path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({10, 10});
    path.close();
    // Closing twice must not add an empty subpath; the next line starts a second one at (0, 0),
    // where the closed one began.
    path.close();
    path.lineTo({0, 10});
    const auto lines = path.flatten();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].closed);
    EXPECT_EQ(lines[0].points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    EXPECT_EQ(lines[1].points, (std::vector<Point>{{0, 0}, {0, 10}}));

    // A clockwise quarter from 12 o'clock to 3 o'clock, then the long way back.
    for (const auto& [clockwise, maxX] : {std::pair{true, 5.0}, std::pair{false, 5.0}}) {
        Path arc;
        arc.addArc({0, 0}, 5, -std::numbers::pi / 2, 0, clockwise);
        for (const Path::Polyline& line : arc.flatten(0.01))
            for (const Point& p : line.points)
                EXPECT_NEAR(std::hypot(p.x, p.y), 5, 0.02);
        // Both arcs end at 3 o'clock, so they share the right edge at 5. Only the left edge tells
        // them apart: 0 for the quarter, -5 for the long way.
        const Rect bounds = arc.bounds();
        EXPECT_NEAR(bounds.maxX(), maxX, 1e-9);
        // Clockwise stays in the upper right quarter; the other way sweeps three.
        EXPECT_EQ(bounds.minX() < -1, !clockwise);
    }
}

// The literal is split because a "b" right after \xA9 would be read as another hex digit.
TEST(Canvas, TextBecomesOneBoxPerCharacter) {
    const auto image = Image::create(40, 10, Color::white());
    auto canvas = Canvas::create(image);
    canvas->setFillColor(red);
    // Font size 10: advance 6, boxes 4.8 wide from 0.6 into each advance.
    canvas->drawTextBoxes("a \xC3\xA9" "b", makeRect(0, 0, 40, 10), 10);
    // Boxes start at 0.6, 12.6 and 18.6; the space paints nothing but still advances. The two
    // bytes of the accented letter count as one character, since otherwise a further box from 24.6
    // would cover pixel (26, 5).
    expectProbes(*image, {{2, 5, true}, {8, 5, false}, {14, 5, true}, {20, 5, true}, {26, 5, false}}, red);
}

} // namespace
