#include "readers/twod/dotcode/DotGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

KbImageGray8U filled(int width, int height, uint8_t grey) {
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, grey);
    return image;
}

TEST(DotGround, NeighbourDifferenceFollowsTheNoiseNotTheEdges) {
    // Plain ground with a few sharp edges: no noise.
    KbImageGray8U edges = filled(60, 40, 200);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 24; ++x)
            edges.setPixel(x, y, 30);
    EXPECT_EQ(kbNeighbourDifference(edges), 0);
    // Gaussian noise: the median difference of neighbours is about 0.95 standard deviations.
    for (const float deviation : {4.0f, 14.0f}) {
        std::mt19937 random(3);
        std::normal_distribution<float> noise(0, deviation);
        KbImageGray8U noisy(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                noisy.setPixel(x, y, uint8_t(std::lround(128 + noise(random))));
        EXPECT_NEAR(kbNeighbourDifference(noisy), 0.95f * deviation, 1.5f) << deviation;
    }
}

// Dots on a light label stay, even amid neighbouring dots; specks on ground no lighter
// than the given level go, for dark and, mirrored, for light dots.
TEST(DotGround, KeepsTheDotsOnClearGroundOnly) {
    for (const bool dark : {true, false}) {
        const uint8_t label = dark ? 220 : 35, ground = dark ? 170 : 85, ink = dark ? 40 : 215;
        KbImageGray8U image = filled(80, 40, ground);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                image.setPixel(x, y, label);
        // A dot and its diagonal neighbours on the label; one speck on the ground.
        for (const int at : {18, 20, 22})
            image.setPixel(at, at, ink);
        image.setPixel(60, 20, ink);
        std::vector<KbRectangle<float>> boxes = {{20, 20, 1, 1}, {18, 18, 1, 1}, {60, 20, 1, 1}, {37, 20, 1, 1}};
        const int level = dark ? 165 : 90;
        kbKeepDotsOnClearGround(image, dark, dark ? level + 10 : level - 10, 4, 1, boxes);
        ASSERT_EQ(boxes.size(), 3u) << dark;
        EXPECT_EQ(boxes[0].x, 20) << dark;
        EXPECT_EQ(boxes[1].x, 18) << dark;
        // By the label's edge: most of the window lies on the label.
        EXPECT_EQ(boxes[2].x, 37) << dark;
    }
}

} // namespace
