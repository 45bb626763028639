/*
 * Checks point-to-segment distance and ray-segment intersection against values worked out by hand,
 * where the ray counts as a full line through its origin.
 */
#include "base/KbSegmentGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SegmentGeometryTest, DistanceToASegmentClampsToItsEnds) {
    const KbSegment segment{{0, 0}, {10, 0}};
    EXPECT_FLOAT_EQ(distancePointToSegment(segment, {5, 3}), 3.0f);
    // The foot of the perpendicular falls before the start, so the distance runs to (0, 0): sqrt(9
    // + 16) = 5.
    EXPECT_FLOAT_EQ(distancePointToSegment(segment, {-3, 4}), 5.0f);
    EXPECT_FLOAT_EQ(distancePointToSegment(segment, {13, -4}), 5.0f);
    // The point projects onto (2, 2), which gives sqrt(4 + 4).
    EXPECT_FLOAT_EQ(distancePointToSegment({{0, 0}, {4, 4}}, {0, 4}), std::sqrt(8.0f));
    // A segment of zero length is its point.
    EXPECT_FLOAT_EQ(distancePointToSegment({{2, 2}, {2, 2}}, {5, 6}), 5.0f);
}

TEST(SegmentGeometryTest, RayMeetsSegmentAtOnePointOrAlongIt) {
    const KbSegment vertical{{10, 0}, {10, 20}};
    KbRaySegmentIntersection hit = intersectRayWithSegment({{0, 5}, {1.0f, 0.0f}}, vertical);
    ASSERT_EQ(hit.kind, KbRaySegmentIntersection::crossing);
    EXPECT_FLOAT_EQ(hit.point.x, 10.0f);
    EXPECT_FLOAT_EQ(hit.point.y, 5.0f);
    // Behind the origin counts too; the segment's ends are included.
    hit = intersectRayWithSegment({{30, 20}, {1.0f, 0.0f}}, vertical);
    ASSERT_EQ(hit.kind, KbRaySegmentIntersection::crossing);
    EXPECT_FLOAT_EQ(hit.point.y, 20.0f);
    // Beyond the segment's end.
    EXPECT_EQ(intersectRayWithSegment({{0, 21}, {1.0f, 0.0f}}, vertical).kind, KbRaySegmentIntersection::none);
    // Parallel apart, and along the segment's line.
    EXPECT_EQ(intersectRayWithSegment({{0, 0}, {0.0f, 1.0f}}, vertical).kind, KbRaySegmentIntersection::none);
    // The origin (10, 40) is off the segment but on its line, and that is enough for collinear.
    EXPECT_EQ(intersectRayWithSegment({{10, 40}, {0.0f, -1.0f}}, vertical).kind, KbRaySegmentIntersection::collinear);
    // Gives the direction unit length; the lines y = x and x + y = 10 meet at (5, 5).
    const float d = std::sqrt(0.5f);
    hit = intersectRayWithSegment({{0, 0}, {d, d}}, {{0, 10}, {10, 0}});
    ASSERT_EQ(hit.kind, KbRaySegmentIntersection::crossing);
    EXPECT_NEAR(hit.point.x, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-4f);
}

} // namespace
