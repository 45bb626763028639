/*
 * Draws axis-parallel edge lines into a blank image, lets the transform vote, and checks the
 * accumulator, the peaks and the chosen lines. Limits such as the vote threshold, the number of
 * lines and the angle range are fields that are set between construction and run. Accumulator
 * columns are angles of the normal, so a horizontal line votes in column 90 but is reported with
 * angle 0.
 */
#include "base/KbImageGray8U.h"
#include "imaging/KbHoughTransform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Segment {
    int x0, y0, x1, y1;  // axis-parallel, inclusive
};

KbImageGray8U edgesOf(int width, int height, const std::vector<Segment>& segments) {
    KbImageGray8U image(width, height);
    // The image is cleared first, since stray non-zero pixels would vote as edges.
    image.clear();
    for (const Segment& s : segments)
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                image.setPixel(x, y, 255);
    return image;
}

}  // namespace

TEST(HoughTransform, HorizontalLineIsOnePeakAtItsRow) {
    const KbImageGray8U edges = edgesOf(50, 20, {{0, 10, 49, 10}});
    KbHoughTransform hough(&edges);
    // The diagonal of 50 x 20 is 53.85, rounded up to 54. Distances run from -54 upwards, so
    // distance 10 is stored in row 10 + 54 = 64.
    EXPECT_EQ(hough.maxRho, 54u);
    EXPECT_EQ(hough.rhoBins, 108u);
    ASSERT_TRUE(hough.run());
    // A threshold that was not set is filled in by the run as half of the highest count, here 50 /
    // 2.
    EXPECT_EQ(hough.voteThreshold, 25);
    EXPECT_EQ(hough.votesAt(90, 64), 50u);
    ASSERT_EQ(hough.peaks().size(), 1u);
    ASSERT_EQ(hough.lines().size(), 1u);
    EXPECT_EQ(hough.lines()[0].angle.degrees(), 0);
    EXPECT_EQ(hough.lines()[0].point, (KbVector2<int>{0, 10}));

    const auto image = hough.accumulatorImage();
    EXPECT_EQ(image->width(), 180);
    EXPECT_EQ(image->height(), 108);
    EXPECT_EQ(image->getPixel(90, 64), 255);
    // Positions outside the accumulator read as zero votes.
    EXPECT_EQ(hough.votesAt(-1, 64), 0u);
    EXPECT_EQ(hough.votesAt(90, 108), 0u);
}

TEST(HoughTransform, VerticalLinePeaksBesideThePlateauAtTheAngleEnd) {
    // Angles 0 and 1 both collect all 20 votes at rho 7, so neither is strictly
    // the largest; angle 179 sees rho -7 with no column after it.
    const KbImageGray8U edges = edgesOf(50, 20, {{7, 0, 7, 19}});
    KbHoughTransform hough(&edges);
    ASSERT_TRUE(hough.run());
    EXPECT_EQ(hough.votesAt(0, 54 + 7), 20u);
    EXPECT_EQ(hough.votesAt(1, 54 + 7), 20u);
    ASSERT_FALSE(hough.lines().empty());
    // Column 179 is reported as 179 - 90 = 89 degrees.
    EXPECT_EQ(hough.lines()[0].angle.degrees(), 89);
    for (const KbHoughTransform::Peak& peak : hough.peaks())
        EXPECT_GT(peak.line.angle.degrees(), 80) << "no peak on the plateau";
}

TEST(HoughTransform, KeepsTheStrongestLinesAboveTheThreshold) {
    // Lines shorter than 29 pixels would tie with their neighbouring angle.
    const KbImageGray8U edges =
        edgesOf(50, 30, {{0, 2, 48, 2}, {0, 8, 45, 8}, {0, 14, 42, 14}, {0, 20, 39, 20}, {0, 26, 36, 26}});
    KbHoughTransform hough(&edges);
    // The lines collect 49, 46, 43, 40 and 37 votes, strongest first. The limit shortens lines to
    // rows 2, 8 and 14, while peaks keeps all five.
    hough.maxLines = 3;
    ASSERT_TRUE(hough.run());
    ASSERT_EQ(hough.lines().size(), 3u);
    EXPECT_EQ(hough.peaks().size(), 5u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(hough.lines()[i].point.y, static_cast<int>(2 + 6 * i)) << i;

    KbHoughTransform strict(&edges);
    // The best line has exactly 49 votes, so a count equal to the threshold is not enough.
    strict.voteThreshold = 49;
    ASSERT_TRUE(strict.run());
    EXPECT_TRUE(strict.lines().empty());

    // Five angles around the horizontal lines' normal, as callers narrow the search.
    KbHoughTransform narrow(&edges);
    narrow.angleBins = 5;
    // The range is in radians, about 80 to 100 degrees around the normal at 90. Line angles wrap
    // at 180, so nearly horizontal lines show up close to 0 or close to 180.
    narrow.angleMin = 1.4f;
    narrow.angleMax = 1.75f;
    ASSERT_TRUE(narrow.run());
    ASSERT_EQ(narrow.accumulator()->cols(), 5u);
    ASSERT_FALSE(narrow.lines().empty());
    for (const KbLine<int>& line : narrow.lines()) {
        const int degrees = line.angle.degrees();
        EXPECT_TRUE(degrees <= 5 || degrees >= 175) << degrees;
    }
}

TEST(HoughTransform, NoEdgesNoLines) {
    const KbImageGray8U edges = edgesOf(30, 10, {});
    KbHoughTransform hough(&edges);
    ASSERT_TRUE(hough.run());
    // With no votes the threshold is 0, and empty cells must still not become peaks. The picture
    // stays black although there is no highest count to scale by.
    EXPECT_EQ(hough.voteThreshold, 0);
    EXPECT_TRUE(hough.peaks().empty());
    EXPECT_TRUE(hough.lines().empty());
    EXPECT_EQ(hough.accumulatorImage()->getPixel(3, 3), 0);
}
