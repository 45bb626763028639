#include "platform/MainRunLoop.h"
#include "platform/ShapeLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace korvane::platform;

const Color red{1, 0, 0, 1};
const Color blue{0, 0, 1, 1};

Path square(double x, double y, double side) {
    Path path;
    path.moveTo({x, y});
    path.lineTo({x + side, y});
    path.lineTo({x + side, y + side});
    path.lineTo({x, y + side});
    path.close();
    return path;
}

// The x of a square path's first corner as the layer shows it now.
double shownX(const ShapeLayer& layer) {
    return layer.presentationPath().elements().front().points[0].x;
}

class ShapeLayerTest : public ::testing::Test {
protected:
    void SetUp() override { MainRunLoop::resetForTests(clock); }
    void TearDown() override { MainRunLoop::resetForTests(kbSteadyClock()); }
    KbManualClock clock;
};

TEST_F(ShapeLayerTest, FillsThenStrokesItsPath) {
    const auto layer = ShapeLayer::create();
    layer->setFrame(makeRect(0, 0, 20, 20));
    layer->setPath(square(4, 4, 12));
    layer->setFillColor(red);
    layer->setStrokeColor(blue);
    layer->setLineWidth(2);
    const auto image = Image::create(20, 20, Color::white());
    layer->render(*Canvas::create(image));
    EXPECT_EQ(image->colorAt(10, 10), red);
    EXPECT_EQ(image->colorAt(10, 4), blue);
    EXPECT_EQ(image->colorAt(1, 1), Color::white());

    // No fill: the inside stays as it was.
    layer->setFillColor(std::nullopt);
    const auto outline = Image::create(20, 20, Color::white());
    layer->render(*Canvas::create(outline));
    EXPECT_EQ(outline->colorAt(10, 10), Color::white());
    EXPECT_EQ(outline->colorAt(4, 10), blue);
}

TEST_F(ShapeLayerTest, PathAnimationsFollowTheirTimingAndFillMode) {
    // The ease-in curve's control points, (0.42, 0) and (1, 1), solved here by scanning t.
    double t = 0;
    while (3 * (1 - t) * (1 - t) * t * 0.42 + 3 * (1 - t) * t * t + t * t * t < 0.5)
        t += 1e-6;
    const double easeInAtHalf = 3 * (1 - t) * t * t + t * t * t;
    EXPECT_NEAR(timingProgress(TimingFunction::easeIn, 0.5), easeInAtHalf, 1e-4);
    EXPECT_DOUBLE_EQ(timingProgress(TimingFunction::linear, 0.25), 0.25);

    const auto layer = ShapeLayer::create();
    layer->setPath(square(0, 0, 10));
    layer->addAnimation({square(0, 0, 10), square(100, 0, 10), 2.0, TimingFunction::easeIn, FillMode::both, false},
                        "path");
    EXPECT_NEAR(shownX(*layer), 0, 1e-9);
    clock.advanceSeconds(1);
    EXPECT_NEAR(shownX(*layer), 100 * easeInAtHalf, 0.01);
    clock.advanceSeconds(2);
    EXPECT_DOUBLE_EQ(shownX(*layer), 100) << "kept at the end, not removed";
    EXPECT_DOUBLE_EQ(layer->path().elements().front().points[0].x, 0) << "the layer's own path stays";

    // A new animation under the key starts from what is shown; a removed one ends on
    // the layer's own path.
    layer->addAnimation({layer->presentationPath(), square(50, 0, 10), 1.0}, "path");
    clock.advanceSeconds(0.5);
    EXPECT_DOUBLE_EQ(shownX(*layer), 75);
    clock.advanceSeconds(1);
    EXPECT_DOUBLE_EQ(shownX(*layer), 0);
    EXPECT_EQ(layer->animationForKey("path"), nullptr);

    // Outlines of different elements cannot move point by point.
    Path triangle;
    triangle.moveTo({5, 5});
    triangle.lineTo({9, 9});
    triangle.close();
    layer->addAnimation({square(0, 0, 10), triangle, 1.0}, "path");
    EXPECT_DOUBLE_EQ(shownX(*layer), 5);
}

} // namespace
