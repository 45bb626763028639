/*
 * Runs four edge detectors on small painted images whose edges are known in advance and checks
 * which pixels they mark. Each test paints an input, gives the detector pointers to its images,
 * calls run() and reads the result back. Three detectors mark edges with 255 in an image supplied
 * by the caller, which edgesIn counts; KbExtractSobelEdges instead returns two maps of its own,
 * marked with 1.
 */
#include "base/KbImageGray8U.h"
#include "imaging/KbDetectEdgesCanny.h"
#include "imaging/KbDetectEdgesSobel.h"
#include "imaging/KbDetectOrientedEdgesCanny.h"
#include "imaging/KbExtractSobelEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Painter = std::function<uint8_t(int x, int y)>;

KbImageGray8U paint(int width, int height, const Painter& painter) {
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, painter(x, y));
    return image;
}

// Columns from 20 on are brighter.
KbImageGray8U verticalStep() {
    return paint(40, 30, [](int x, int) { return x < 20 ? 50 : 200; });
}

// Both ends of each range are inclusive, so a whole 40 x 30 image is 0, 39, 0, 29. Only the exact
// value 255 counts.
int edgesIn(const KbImageGray8U& edges, int x0, int x1, int y0, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += edges.getPixel(x, y) == 255;
    return count;
}

}  // namespace

TEST(DetectEdgesCanny, UniformImageHasNoEdgesAndTheLowestThreshold) {
    const KbImageGray8U input = paint(20, 20, [](int, int) { return 90; });
    KbImageGray8U edges(20, 20);
    KbDetectEdgesCanny canny(&input, &edges);
    ASSERT_TRUE(canny.run());
    EXPECT_EQ(edgesIn(edges, 0, 19, 0, 19), 0);
    // run() writes the thresholds it chose back into the object; the low one is 0.4 of the high
    // one.
    EXPECT_FLOAT_EQ(canny.highThreshold, 1.0f / 64);
    EXPECT_FLOAT_EQ(canny.lowThreshold, 0.4f / 64);
}

TEST(DetectEdgesCanny, StepEdgeIsOneContinuousLineInsideTheBorder) {
    const KbImageGray8U input = verticalStep();
    KbImageGray8U edges(40, 30);
    ASSERT_TRUE(KbDetectEdgesCanny(&input, &edges).run());
    for (int y = 1; y < 29; ++y) {
        EXPECT_EQ(edgesIn(edges, 18, 21, y, y), 1) << "row " << y;
        EXPECT_EQ(edgesIn(edges, 0, 17, y, y) + edgesIn(edges, 22, 39, y, y), 0) << "row " << y;
    }
    // The border rows stay empty although the step runs through them, which is why the loop above
    // covers rows 1 to 28.
    EXPECT_EQ(edgesIn(edges, 0, 39, 0, 0) + edgesIn(edges, 0, 39, 29, 29), 0);

    KbImageGray8U smaller(39, 30);
    EXPECT_FALSE(KbDetectEdgesCanny(&input, &smaller).run());
}

TEST(DetectOrientedEdgesCanny, KeepsOnlyTheAskedOrientation) {
    const KbImageGray8U input = verticalStep();
    struct Case { int32_t orientation; bool marks; };
    for (const Case c : {Case{-1, true}, {0, true}, {90, false}, {45, true}}) {
        KbImageGray8U edges(40, 30);
        KbDetectOrientedEdgesCanny canny(&input, &edges);
        canny.orientation = c.orientation;
        ASSERT_TRUE(canny.run());
        // A complete line has 28 pixels here, one per row; more than 20 counts as found.
        EXPECT_EQ(edgesIn(edges, 0, 39, 1, 28) > 20, c.marks) << c.orientation;
    }
}

TEST(DetectOrientedEdgesCanny, WeakEdgesSurviveOnlyWhenConnectedToStrongOnes) {
    // Column 20: a step fading from 200 at the top to 60 at the bottom, strong
    // above and weak below; column 50: a weak step of 60 on its own.
    const KbImageGray8U input = paint(70, 40, [](int x, int y) {
        // From row 30 down the left step is 250 - 140 - 50 = 60, the same contrast as the step at
        // column 50, so only the link to the strong part can tell them apart.
        if (x < 35)
            return x < 20 ? 50 : 250 - 140 * std::clamp(y - 5, 0, 25) / 25;
        return x < 50 ? 50 : 110;
    });
    KbImageGray8U edges(70, 40);
    KbDetectOrientedEdgesCanny canny(&input, &edges);
    canny.highThreshold = 0.6f;
    canny.lowThreshold = 0.1f;
    ASSERT_TRUE(canny.run());
    EXPECT_FLOAT_EQ(canny.highThreshold, 0.6f);  // set ones are kept
    EXPECT_EQ(edgesIn(edges, 18, 21, 30, 38), 9) << "weak part joined to the strong one";
    EXPECT_EQ(edgesIn(edges, 40, 69, 0, 39), 0) << "isolated weak step";
}

TEST(DetectEdgesSobel, ThresholdsTheMagnitude) {
    const KbImageGray8U flat = paint(10, 10, [](int, int) { return 77; });
    KbImageGray8U edges(10, 10);
    ASSERT_TRUE(KbDetectEdgesSobel(&flat, &edges).run());
    EXPECT_EQ(edgesIn(edges, 0, 9, 0, 9), 0);

    const KbImageGray8U input = verticalStep();
    KbImageGray8U stepEdges(40, 30);
    ASSERT_TRUE(KbDetectEdgesSobel(&input, &stepEdges).run());
    // The magnitude is 75 on columns 19 and 20 and 0 elsewhere.
    EXPECT_EQ(edgesIn(stepEdges, 19, 20, 0, 29), 60);
    EXPECT_EQ(edgesIn(stepEdges, 0, 39, 0, 29), 60);

    // This run reuses stepEdges, so it must also clear the 60 pixels marked before. A magnitude
    // equal to the threshold is no edge: 75 does not exceed 75.
    KbDetectEdgesSobel strict(&input, &stepEdges);
    strict.threshold = 75.0f;
    ASSERT_TRUE(strict.run());
    EXPECT_EQ(edgesIn(stepEdges, 0, 39, 0, 29), 0);
}

TEST(ExtractSobelEdges, InteriorMapsOfEachDerivative) {
    const KbImageGray8U tiny = paint(3, 3, [](int x, int) { return x == 0 ? 10 : 20; });
    KbExtractSobelEdges small(&tiny, 0.0f);
    ASSERT_TRUE(small.run());
    ASSERT_EQ(small.verticalEdges()->width(), 1);
    EXPECT_EQ(small.verticalEdges()->getPixel(0, 0), 1);
    // The derivative is 0 and so is the threshold: it has to be exceeded, not just reached.
    EXPECT_EQ(small.horizontalEdges()->getPixel(0, 0), 0);

    const KbImageGray8U input = verticalStep();
    KbExtractSobelEdges sobel(&input, 0.1f);  // 204: the step gives 4 x 150 = 600
    ASSERT_TRUE(sobel.run());
    ASSERT_EQ(sobel.verticalEdges()->width(), 38);
    ASSERT_EQ(sobel.verticalEdges()->height(), 28);
    for (int x = 0; x < 38; ++x) {
        // The maps lack the one-pixel border, so map column x is image column x + 1: 18 and 19 are
        // the columns 19 and 20 beside the step.
        EXPECT_EQ(sobel.verticalEdges()->getPixel(x, 5), x == 18 || x == 19 ? 1 : 0) << x;
        EXPECT_EQ(sobel.horizontalEdges()->getPixel(x, 5), 0) << x;
    }
}
