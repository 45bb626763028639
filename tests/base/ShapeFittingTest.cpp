/*
 * Checks shape fitting against results known in advance: a 2x2 singular value decomposition, boxes
 * built from axes, convex hulls, polygon, line and ellipse fits, and a minimum-width rectangle.
 * Many inputs are sampled from a known shape, turned or slightly disturbed, and the fit must give
 * that shape back within a tolerance. Hulls are also compared with a brute-force search over point
 * pairs. Where expectCorners is used the order of corners matters; the rotated square and
 * rectangle tests match corners by distance instead. Random data comes from fixed seeds, so
 * failures repeat.
 */
#include "base/KbFitEllipse.h"
#include "base/KbFitLine.h"
#include "base/KbFitPolygon.h"
#include "base/KbMinimumWidthRectangle.h"
#include "base/KbOrientedBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using Point = KbVector2<float>;

void expectNear(Point actual, Point expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Compares index by index, so the starting corner and the direction of travel count too. The size
// check comes first because polygon[i] would otherwise run past the end of a shorter polygon. A
// failed ASSERT leaves this helper, not the calling test.
void expectCorners(const KbPolygon<float>& polygon, const std::vector<Point>& expected, float tolerance) {
    ASSERT_EQ(polygon.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(polygon[i], expected[i], tolerance);
    }
}

KbMatrixMN<float, 2, 2> matrix(float a, float b, float c, float d) {
    KbMatrixMN<float, 2, 2> m;
    m(0, 0) = a;
    m(0, 1) = b;
    m(1, 0) = c;
    m(1, 1) = d;
    return m;
}

// Brute-force hull: an ordered pair (i, j) is a hull edge when no point lies
// on its right and every point on its line lies between its ends.
bool isHullEdge(const std::vector<Point>& points, Point a, Point b) {
    const Point edge = b - a;
    // Without this, a point paired with itself would pass when no other test rejects it: side,
    // along and the squared length are all 0, so even an interior point would become a corner.
    if (edge == Point{})
        return false;
    for (const Point& p : points) {
        const float side = kbCross(edge, p - a);
        if (side < 0)
            return false;
        if (side == 0) {
            // The projection is scaled by the edge length, so the far end lies at the squared
            // length. For an edge (10, 0), a point 5 along it gives 50 of 100 and passes; one 12
            // along it gives 120 and shows that the edge stops short of the true corner.
            const float along = kbDot(p - a, edge);
            if (along < 0 || along > kbSquaredLength(edge))
                return false;
        }
    }
    return true;
}

std::set<std::pair<float, float>> bruteForceHullCorners(const std::vector<Point>& points) {
    std::set<std::pair<float, float>> corners;
    for (const Point& a : points)
        for (const Point& b : points)
            if (isHullEdge(points, a, b)) {
                corners.insert({a.x, a.y});
                corners.insert({b.x, b.y});
            }
    return corners;
}

void expectBruteForceHull(const std::vector<Point>& points) {
    KbPolygon<float> hull;
    ASSERT_TRUE(KbFitPolygon::convexHull(points, hull));
    std::set<std::pair<float, float>> corners;
    for (const Point& corner : hull.corners())
        corners.insert({corner.x, corner.y});
    EXPECT_EQ(corners.size(), hull.size()) << "a corner repeats";
    EXPECT_EQ(corners, bruteForceHullCorners(points));
    // Equal corner sets say nothing about order. Testing consecutive pairs, with the modulo
    // joining the last corner to the first, shows that the corners are listed around the hull with
    // the points on their left.
    for (std::size_t k = 0; k < hull.size(); ++k)
        EXPECT_TRUE(isHullEdge(points, hull[k], hull[(k + 1) % hull.size()])) << "edge " << k;
}

}  // namespace

TEST(Svd2x2, ReconstructsTheMatrix) {
    KbMatrixMN<float, 2, 2> u, v;
    KbVectorN<float, 2> s;
    kbSvd2x2(matrix(1, 0, 0, 1), u, s, v);
    EXPECT_EQ(s[0], 1.0f);
    EXPECT_EQ(s[1], 1.0f);
    for (const auto* m : {&u, &v})
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ((*m)[i], i == 0 || i == 3 ? 1.0f : 0.0f);

    // M = R(alpha) diag(s0, s1) R(beta)^T with s0 >= s1 > 0, the shape of
    // every scatter matrix: the decomposition must give back s0 and s1.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> angle(-3.14f, 3.14f), singular(0.1f, 10.0f);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const float alpha = angle(random), beta = angle(random);
        // s0 lies between about 1.1 and 11, and s1 is at most s0 - 1, so the two values stay about
        // 1 or more apart and their order is clear.
        const float s0 = singular(random) + 1, s1 = std::min(s0 - 1, singular(random));
        const float ca = std::cos(alpha), sa = std::sin(alpha), cb = std::cos(beta), sb = std::sin(beta);
        const KbMatrixMN<float, 2, 2> m = matrix(ca * s0 * cb + sa * s1 * sb, ca * s0 * sb - sa * s1 * cb,
                                                 sa * s0 * cb - ca * s1 * sb, sa * s0 * sb + ca * s1 * cb);
        kbSvd2x2(m, u, s, v);
        EXPECT_NEAR(s[0], s0, 1e-4f * s0);
        EXPECT_NEAR(s[1], s1, 1e-3f * s0);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col) {
                // The product U diag(s) V^T is compared instead of u and v themselves, because
                // flipping the sign of matching columns in both leaves it unchanged.
                const float rebuilt = u(r, 0) * s[0] * v(col, 0) + u(r, 1) * s[1] * v(col, 1);
                EXPECT_NEAR(rebuilt, m(r, col), 1e-4f * s0);
            }
    }

    // A scatter matrix: its singular values are its eigenvalues.
    kbSvd2x2(matrix(5, 2, 2, 2), u, s, v);
    EXPECT_NEAR(s[0], 6.0f, 1e-5f);
    EXPECT_NEAR(s[1], 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(v(1, 0) / v(0, 0)), 0.5f, 1e-5f);  // eigenvector (2, 1)
}

TEST(Svd2x2, ParallelogramFromAxesPutsTheLongerSideFirst) {
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    const KbMatrixMN<float, 2, 2> axes = matrix(c, -s, s, c);
    // Maps box coordinates (u, v) into the plane; the columns of axes are the directions of u and
    // v.
    const auto at = [&](float u, float v) { return Point{c * u - s * v, s * u + c * v}; };
    KbQuadrilateral<float> box;
    EXPECT_TRUE(kbParallelogramFromAxes({1, 2}, {9, 4}, axes, box));
    expectCorners(box, {at(1, 2), at(9, 2), at(9, 4), at(1, 4)}, 1e-5f);
    // Now the sides are 2 and 6, so the box starts at (3, 2), from where the longer edge, along v,
    // comes first. The direction of travel stays the same as above.
    EXPECT_TRUE(kbParallelogramFromAxes({1, 2}, {3, 8}, axes, box));
    expectCorners(box, {at(3, 2), at(3, 8), at(1, 8), at(1, 2)}, 1e-5f);
}

TEST(ConvexHull, KeepsEveryCornerWhenTheFirstLowestPointIsInsideTheBottomEdge) {
    KbPolygon<float> hull;
    // (4, 0) is the first lowest point but lies between (2, 0) and (6, 0), so it is no corner. The
    // list starts one corner before (2, 0).
    const std::vector<Point> points = {{4, 0}, {0, 3}, {2, 0}, {5, 4}, {6, 0}};
    ASSERT_TRUE(KbFitPolygon::convexHull(points, hull));
    expectCorners(hull, {{0, 3}, {2, 0}, {6, 0}, {5, 4}}, 0);
    // The first lowest point at the right end of the bottom edge stays the pivot.
    const std::vector<Point> rightFirst = {{6, 0}, {0, 3}, {2, 0}, {5, 4}};
    ASSERT_TRUE(KbFitPolygon::convexHull(rightFirst, hull));
    expectCorners(hull, {{2, 0}, {6, 0}, {5, 4}, {0, 3}}, 0);
}

TEST(ConvexHull, StartsAtTheSentinelAndDropsCollinearPoints) {
    KbPolygon<float> hull;
    const std::vector<Point> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}};
    ASSERT_TRUE(KbFitPolygon::convexHull(square, hull));
    // The lowest point that comes first in the input, (0, 0), is second here, after the corner
    // that precedes it; the interior point (5, 5) is gone.
    expectCorners(hull, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}, 0);

    const std::vector<Point> line = {{0, 0}, {5, 0}, {10, 0}};
    ASSERT_TRUE(KbFitPolygon::convexHull(line, hull));
    expectCorners(hull, {{10, 0}, {0, 0}}, 0);

    EXPECT_FALSE(KbFitPolygon::convexHull(std::vector<Point>{{1, 1}}, hull));
    const std::vector<Point> withNan = {{0, 0}, {1, std::numeric_limits<float>::quiet_NaN()}, {2, 2}};
    EXPECT_FALSE(KbFitPolygon::convexHull(withNan, hull));
}

TEST(ConvexHull, EqualsTheBruteForceHull) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Point> points(3 + random() % 40);
        for (Point& p : points)
            p = {coordinate(random), coordinate(random)};
        expectBruteForceHull(points);
    }
    // Distinct points on a small grid: many collinear and equal-angle points.
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::set<std::pair<int, int>> cells;
        const std::size_t count = 3 + random() % 20;
        // At most 22 of the 36 grid cells are asked for, so there are enough distinct ones for the
        // loop to end.
        while (cells.size() < count)
            cells.insert({static_cast<int>(random() % 6), static_cast<int>(random() % 6)});
        std::vector<Point> points;
        for (const auto& [x, y] : cells)
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
        // The set hands out its cells sorted; shuffling varies which point comes first and the
        // order of ties.
        std::shuffle(points.begin(), points.end(), random);
        expectBruteForceHull(points);
    }
}

TEST(FitPolygon, ReducesTheHullByItsShortestEdge) {
    // The hull has five corners, and its shortest edge runs from (1, 10) to (0, 9), sqrt(2) long.
    // Dropping it extends the neighbouring edges x = 0 and y = 10 until they meet in (0, 10).
    const std::vector<Point> cutCorner = {{0, 9}, {0, 0}, {10, 0}, {10, 10}, {1, 10}, {5, 5}};
    KbPolygon<float> polygon;
    ASSERT_TRUE(KbFitPolygon::fitToConvexHull(cutCorner, polygon, 4));
    expectCorners(polygon, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}, 1e-4f);
    ASSERT_TRUE(KbFitPolygon::fitToConvexHull(cutCorner, polygon, 0));
    EXPECT_EQ(polygon.size(), 5u);
}

TEST(FitPolygon, FitsARotatedSquareOutline) {
    // Outline points of a square of side 40 turned by 0.3 rad, with small
    // deviations, and a corner cut by a few pixels.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    const auto at = [&](float u, float v) { return Point{50 + c * u - s * v, 60 + s * u + c * v}; };
    std::vector<Point> outline;
    float deviations = 0;
    for (int i = 0; i <= 40; ++i) {
        const float wobble = (i % 3 - 1) * 0.2f;
        const auto t = static_cast<float>(i);
        if (i > 2)
            outline.push_back(at(t, wobble));
        outline.push_back(at(40 + wobble, t));
        outline.push_back(at(40 - t, 40 + wobble));
        outline.push_back(at(wobble, 40 - t));
        // Adds up the distances from the ideal square, 21.2 in all. Divided by 80 * (cos 0.3 + sin
        // 0.3), about 100.1, this gives an expected error near 0.21.
        deviations += (i > 2 ? 4 : 3) * std::abs(wobble);
    }
    KbQuadrilateral<float> quadrilateral;
    ASSERT_TRUE(KbFitPolygon::fit(outline, quadrilateral, 4));
    ASSERT_EQ(quadrilateral.size(), 4u);
    for (const Point& expected : {at(0, 0), at(40, 0), at(40, 40), at(0, 40)}) {
        const auto nearest = std::min_element(quadrilateral.corners().begin(), quadrilateral.corners().end(),
                                              [&](Point a, Point b) {
                                                  return kbSquaredLength(a - expected) < kbSquaredLength(b - expected);
                                              });
        EXPECT_LT(std::sqrt(kbSquaredLength(*nearest - expected)), 0.3f);
    }
    // The error sums the distances and divides by width plus height (40 (cos + sin) each).
    EXPECT_NEAR(KbFitPolygon::fitError(outline, quadrilateral), deviations / (80 * (c + s)), 0.01f);
}

TEST(FitPolygon, RefineAndErrorEdgeCases) {
    KbPolygon<float> triangle({{0, 0}, {10, 0}, {5, 8}});
    // Three points lie on or near the bottom edge, three near the right one and (3, 5) alone near
    // the left, so no line can be fitted there.
    const std::vector<Point> onlyTwoEdges = {{2, 0}, {4, 0}, {6, 0}, {8, 2}, {7, 4}, {6, 6}, {3, 5}};
    EXPECT_FALSE(KbFitPolygon::refineEdges(onlyTwoEdges, triangle));  // the third edge gets one point
    KbPolygon<float> none;
    EXPECT_FALSE(KbFitPolygon::refineEdges(onlyTwoEdges, none));

    const KbPolygon<float> square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Distances 1, 5 and sqrt(8) over a width plus height of 20.
    const std::vector<Point> points = {{5, -1}, {5, 5}, {12, 12}};
    EXPECT_NEAR(KbFitPolygon::fitError(points, square), (6 + std::sqrt(8.0f)) / 20, 1e-6f);
    // A polygon without extent has a width plus height of 0; the expected result is infinity,
    // which compares as worse than a finite error.
    EXPECT_EQ(KbFitPolygon::fitError(points, KbPolygon<float>({{3, 3}, {3, 3}})),
              std::numeric_limits<float>::infinity());
    EXPECT_EQ(KbFitPolygon::fitError(points, none), std::numeric_limits<float>::infinity());
}

TEST(FitLine, PrincipalAxisOfPoints) {
    const std::vector<Point> vertical = {{3, 0}, {3, 4}, {3, 9}};
    expectNear(kbFitLineToPoints(vertical).direction, {0, 1}, 1e-6f);
    const std::vector<Point> two = {{1, 1}, {4, 5}};
    const KbFittedLine through = kbFitLineToPoints(two);
    // For two points the returned point is the first one, not the mean (2.5, 3); the direction is
    // (3, 4) / 5.
    expectNear(through.point, {1, 1}, 0);
    expectNear(through.direction, {0.6f, 0.8f}, 1e-6f);

    const float angle = 0.5236f;  // 30 degrees
    std::vector<Point> slanted;
    for (int i = -5; i <= 5; ++i)
        slanted.push_back({10 + i * std::cos(angle), 20 + i * std::sin(angle)});
    const KbFittedLine fitted = kbFitLineToPoints(slanted);
    expectNear(fitted.point, {10, 20}, 1e-5f);
    // The cross product of two unit vectors is 0 for the same and for the opposite direction, so
    // the sign of the fitted direction does not matter.
    EXPECT_NEAR(std::abs(kbCross(fitted.direction, {std::cos(angle), std::sin(angle)})), 0.0f, 1e-6f);
}

TEST(FitLine, LeastSquaresSegmentWithOutlierRejection) {
    // Ten points on y = 2x + 3 and one 10 above the line in the middle.
    std::vector<Point> points;
    for (int x = 0; x < 10; ++x)
        points.push_back({static_cast<float>(x), 2.0f * x + 3});
    // The outlier sits at x = 4.5, the mean of 0 to 9, so it lifts a plain fit by 10 / 11 without
    // changing the slope. Its own residual is then about 9.09 and that of the others 0.91, and the
    // threshold of 3 lies between them.
    points.insert(points.begin() + 5, Point{4.5f, 2 * 4.5f + 3 + 10});

    KbFitLine line;
    line.threshold = 3;
    KbFitLine::Segment<float> segment;
    uint64_t inliers = 0;
    ASSERT_TRUE(KbFitLine::fit(line, points, segment, inliers));
    EXPECT_EQ(inliers, 10u);
    EXPECT_NEAR(segment.x1, 0, 1e-5f);
    EXPECT_NEAR(segment.y1, 3, 1e-4f);
    EXPECT_NEAR(segment.x2, 9, 1e-5f);
    EXPECT_NEAR(segment.y2, 21, 1e-4f);

    line.threshold = -1;  // a plain fit, pulled up by the outlier by 10 / 11
    ASSERT_TRUE(KbFitLine::fit(line, points, segment, inliers));
    EXPECT_EQ(inliers, 0u);
    EXPECT_NEAR(segment.y1, 3 + 10.0f / 11, 1e-4f);

    // A vertical line x = 5 fitted in a basis turned by a quarter.
    const std::vector<KbVector2<int>> column = {{5, 2}, {5, 4}, {5, 7}, {5, 11}};
    KbFitLine turned;
    // x is the same for the whole column, which leaves no spread to fit along. The turned basis
    // fits along the y values, 2 to 11, instead.
    turned.basis = {0, 1, -1, 0};
    KbFitLine::Segment<int> rounded;
    ASSERT_TRUE(KbFitLine::fit(turned, column, rounded, inliers));
    EXPECT_EQ(rounded.x1, 5);
    EXPECT_EQ(rounded.y1, 2);
    EXPECT_EQ(rounded.x2, 5);
    EXPECT_EQ(rounded.y2, 11);
    EXPECT_FALSE(KbFitLine::fit(line, column, segment, inliers));  // one u for all points
    EXPECT_FALSE(KbFitLine::fit(line, std::vector<Point>{}, segment, inliers));
}

TEST(FitEllipse, MatchesTheSmoothedEllipseInClosedForm) {
    // Samples of x = c + R (a cos t, b sin t), placed so that each smoothing
    // window (four samples at n = 360) is centred on t = 2 pi k / n. Averaging
    // samples of a sinusoid scales it by the Dirichlet factor rho.
    const int n = 360;
    const double a = 40, b = 25, phi = 30 * M_PI / 180, step = 2 * M_PI / n;
    // With a step of one degree the factor is about 0.99981, so the major diameter is expected
    // near 79.985. The tolerance of 0.001 is fine enough to tell this from the unsmoothed 80.
    const double rho = std::sin(2 * step) / (4 * std::sin(step / 2));
    std::vector<Point> contour;
    for (int k = 0; k < n; ++k) {
        // The half step puts four consecutive samples at -1.5, -0.5, 0.5 and 1.5 steps around a
        // multiple of step.
        const double t = k * step + step / 2;
        const double x = a * std::cos(t), y = b * std::sin(t);
        contour.push_back({static_cast<float>(70 + std::cos(phi) * x - std::sin(phi) * y),
                           static_cast<float>(50 + std::sin(phi) * x + std::cos(phi) * y)});
    }
    KbEllipse ellipse;
    ASSERT_TRUE(kbFitEllipseToContour(contour, ellipse));
    EXPECT_NEAR(ellipse.centerX, 70, 1e-3f);
    EXPECT_NEAR(ellipse.centerY, 50, 1e-3f);
    // The reported angle is 90 degrees beyond the major axis, which points along phi = 30 degrees.
    EXPECT_NEAR(ellipse.angleDegrees, 30 + 90, 1e-3f);
    EXPECT_NEAR(ellipse.majorDiameter, 2 * rho * a, 1e-3f);
    EXPECT_NEAR(ellipse.minorDiameter, 2 * rho * b, 1e-3f);

    // A small circle (w = 1): each smoothed point is the mean of a point and
    // its predecessor, at radius r cos(step / 2).
    std::vector<Point> circle;
    for (int k = 0; k < 40; ++k)
        circle.push_back({static_cast<float>(10 * std::cos(k * M_PI / 20)), static_cast<float>(10 * std::sin(k * M_PI / 20))});
    ASSERT_TRUE(kbFitEllipseToContour(circle, ellipse));
    // cos(pi / 40) is about 0.9969, so the diameter of 20 shrinks to about 19.938.
    EXPECT_NEAR(ellipse.majorDiameter, 20 * std::cos(M_PI / 40), 1e-4f);
    EXPECT_NEAR(ellipse.minorDiameter, 20 * std::cos(M_PI / 40), 1e-4f);

    KbEllipse untouched{1, 2, 3, 4, 5};
    EXPECT_FALSE(kbFitEllipseToContour({}, untouched));
    EXPECT_EQ(untouched.majorDiameter, 4);
}

TEST(MinimumWidthRectangle, RecoversARotatedRectangle) {
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    const auto at = [&](float u, float v) { return Point{20 + c * u - s * v, 30 + s * u + c * v}; };
    std::vector<Point> points = {at(0, 0), at(30, 0), at(30, 12), at(0, 12)};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> along(0, 30), across(0, 12);
    // The extra points fall inside the rectangle and must not change the result. They go in after
    // the true corners, which therefore stay the first four entries for the lookup below.
    for (int i = 0; i < 30; ++i)
        points.push_back(at(along(random), across(random)));
    const std::optional<KbQuadrilateral<float>> rectangle = kbMinimumWidthRectangle(points);
    ASSERT_TRUE(rectangle);
    for (const Point& corner : rectangle->corners()) {
        // The limit is a squared distance, so a corner may be off by just under 0.001.
        const bool matches = std::any_of(points.begin(), points.begin() + 4, [&](Point p) {
            return kbSquaredLength(p - corner) < 1e-6f;
        });
        EXPECT_TRUE(matches) << corner.x << ", " << corner.y;
    }
    EXPECT_FALSE(kbMinimumWidthRectangle(std::vector<Point>{{1, 1}}));
}
