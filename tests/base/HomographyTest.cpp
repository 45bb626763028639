/*
 * Checks projective mappings from single matrices up to robust estimation among outliers. A fixed
 * reference transform produces the target points, fitted models are judged by how far they map a
 * grid away from the reference, and the sampling of the least-median solver is observed through a
 * subclass that records each sample. The solvers try every four-element subset when there are few
 * enough of them and draw random samples otherwise, so several tests depend on the exact number of
 * data items.
 */
#include "base/KbFindHomography.h"
#include "base/KbHomography.h"
#include "base/KbLmedsSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using Correspondence = KbFindHomography::PointCorrespondence;

// A projective transform of moderate strength, mapped in double precision.
struct Reference {
    // Row by row, with the last row giving the divisor w. Over the grids used here w stays close
    // to 1, so no point comes near infinity.
    double h[9] = {1.2, 0.1, 30, -0.05, 0.9, 20, 0.0004, -0.0003, 1};
    KbVector2<float> map(KbVector2<float> p) const {
        const double w = h[6] * p.x + h[7] * p.y + h[8];
        return {static_cast<float>((h[0] * p.x + h[1] * p.y + h[2]) / w),
                static_cast<float>((h[3] * p.x + h[4] * p.y + h[5]) / w)};
    }
};

// The targets are rounded to float after the mapping, so even exact pairs carry a small error and
// fits are compared with a tolerance.
std::vector<Correspondence> exactPairs(const std::vector<KbVector2<float>>& sources) {
    const Reference reference;
    std::vector<Correspondence> pairs;
    for (const KbVector2<float>& source : sources)
        pairs.push_back({source, reference.map(source)});
    return pairs;
}

// Odd rows are shifted by 1.5 and each column adds 0.75 to y, so the rows are not parallel to the
// x axis. With side 7 and spacing 16 the points reach from 0 to 97.5 in x and to 100.5 in y.
std::vector<KbVector2<float>> gridPoints(int side, float spacing) {
    std::vector<KbVector2<float>> points;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            points.push_back({x * spacing + (y % 2) * 1.5f, y * spacing + x * 0.75f});
    return points;
}

// Largest distance between the model's and the reference's images of a grid
// that covers the sources.
float largestReprojectionError(const KbHomography& model) {
    const Reference reference;
    float worst = 0;
    for (const KbVector2<float>& p : gridPoints(11, 10)) {
        // mapPoint overwrites its argument, so a copy is mapped and p remains available for the
        // reference.
        KbVector2<float> mapped = p;
        model.mapPoint(mapped);
        worst = std::max(worst, std::sqrt(kbSquaredLength(mapped - reference.map(p))));
    }
    return worst;
}

}  // namespace

TEST(Homography, MapsAdjugatesAndNormalizes) {
    KbHomography h(2, 0, 1, 0, 3, 2, 0.1f, 0, 2);
    KbVector2<float> p{4, 5};
    h.mapPoint(p);
    // The numerators are 2 * 4 + 1 = 9 and 3 * 5 + 2 = 17, and w = 0.1 * 4 + 2 = 2.4.
    EXPECT_FLOAT_EQ(p.x, 9.0f / 2.4f);
    EXPECT_FLOAT_EQ(p.y, 17.0f / 2.4f);
    // p now holds the mapped point. The adjugate is the inverse up to a factor, and the division
    // by w cancels that factor, so the point returns to (4, 5).
    KbHomography::adjugate(h).mapPoint(p);
    EXPECT_NEAR(p.x, 4.0f, 1e-5f);
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);

    KbVector2<float> atInfinity{-20, 3};  // w = 0.1 * -20 + 2 = 0
    h.mapPoint(atInfinity);
    // The numerators are -39 and 11, yet both coordinates become positive infinity: the sign of
    // the numerator does not carry over.
    EXPECT_EQ(atInfinity.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(atInfinity.y, std::numeric_limits<float>::infinity());

    h.normalize();
    EXPECT_EQ(h[8], 1.0f);
    // normalize() divides by the last element, 2, which turns 3 into 1.5.
    EXPECT_EQ(h[4], 1.5f);
    EXPECT_TRUE(h.isValid());
    // A last element of 0 cannot be scaled to 1. The first element keeps its value, and isValid()
    // is what tells the caller.
    KbHomography zero(1, 0, 0, 0, 1, 0, 0, 0, 0);
    zero.normalize();
    EXPECT_FALSE(zero.isValid());
    EXPECT_EQ(zero[0], 1.0f);
    EXPECT_FALSE(KbHomography(1, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0, 0, 1).isValid());
}

TEST(Homography, SquareToQuadrilateralMapsTheUnitCorners) {
    struct Case { float q[8]; bool affine; };
    // Each row lists x and y of the corners in the order of the unit corners below. The first is a
    // parallelogram because corners 0 and 2 have the same sum as corners 1 and 3: 10 + 35 = 30 +
    // 15 and 10 + 40 = 12 + 38.
    const Case cases[] = {
        {{10, 10, 30, 12, 35, 40, 15, 38}, true},   // a parallelogram
        {{10, 10, 50, 5, 45, 60, 0, 40}, false},
    };
    const KbVector2<float> unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Case& c : cases) {
        const std::optional<KbHomography> h =
            kbSquareToQuadrilateral(c.q[0], c.q[1], c.q[2], c.q[3], c.q[4], c.q[5], c.q[6], c.q[7]);
        ASSERT_TRUE(h);
        // For a parallelogram the last row must be exactly 0, 0, 1, not merely close to it, hence
        // the comparison without tolerance.
        EXPECT_EQ(c.affine, (*h)[6] == 0 && (*h)[7] == 0 && (*h)[8] == 1);
        for (int i = 0; i < 4; ++i) {
            KbVector2<float> p = unit[i];
            h->mapPoint(p);
            EXPECT_NEAR(p.x, c.q[2 * i], 1e-4f);
            EXPECT_NEAR(p.y, c.q[2 * i + 1], 1e-4f);
        }
    }
    // Not a parallelogram, and the second, third and fourth points are collinear.
    EXPECT_FALSE(kbSquareToQuadrilateral(0, 0, 10, 0, 10, 10, 10, 20));
}

TEST(Homography, ExactFitsRecoverTheReference) {
    const std::vector<Correspondence> four = exactPairs({{0, 0}, {100, 5}, {95, 90}, {-5, 100}});
    KbHomography model;
    ASSERT_TRUE(kbHomographyFromFourPoints(four[0], four[1], four[2], four[3], model));
    EXPECT_EQ(model[8], 1.0f);
    EXPECT_LT(largestReprojectionError(model), 0.01f);

    KbHomography leastSquares;
    const uint32_t all4[4] = {0, 1, 2, 3};
    ASSERT_TRUE(kbHomographyLeastSquares(four, all4, leastSquares));  // eight equations
    EXPECT_LT(largestReprojectionError(leastSquares), 0.01f);

    // 36 pairs give far more equations than the eight unknowns, so this covers the overdetermined
    // fit.
    const std::vector<Correspondence> many = exactPairs(gridPoints(6, 20));
    std::vector<uint32_t> indices(many.size());
    std::iota(indices.begin(), indices.end(), 0u);
    ASSERT_TRUE(kbHomographyLeastSquares(many, indices, leastSquares));
    EXPECT_LT(largestReprojectionError(leastSquares), 0.01f);

    // Recognizable values show whether a failed fit writes to its output. Index 4 is one past the
    // last of the four pairs, and in the second failure all sources lie on the line x = 3.
    KbHomography untouched(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const uint32_t outOfRange[4] = {0, 1, 2, 4};
    EXPECT_FALSE(kbHomographyLeastSquares(four, outOfRange, untouched));
    const std::vector<Correspondence> sameSourceX = exactPairs({{3, 0}, {3, 10}, {3, 20}, {3, 30}});
    EXPECT_FALSE(kbHomographyLeastSquares(sameSourceX, all4, untouched));
    EXPECT_EQ(untouched[0], 1.0f);
    EXPECT_EQ(untouched[8], 9.0f);
}

TEST(FindHomography, RecoversTheTransformDespiteAThirdOfOutliers) {
    std::mt19937 random(1234);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::uniform_real_distribution<float> anywhere(-50.0f, 250.0f);
    std::vector<Correspondence> pairs = exactPairs(gridPoints(7, 16));  // 49 pairs
    std::set<uint32_t> outliers;
    // The set ignores repeated draws, so the loop runs until 17 different indices are chosen. That
    // leaves 32 good pairs of 49, enough for the median residual to come from a good pair.
    while (outliers.size() < 17)  // 35 %
        outliers.insert(static_cast<uint32_t>(random() % pairs.size()));
    for (uint32_t i = 0; i < pairs.size(); ++i) {
        if (outliers.count(i))
            pairs[i].target = {anywhere(random), anywhere(random)};
        else
            pairs[i].target = pairs[i].target + KbVector2<float>{noise(random), noise(random)};
    }

    KbFindHomography::Solver solver(true, 0.5f, 0.99f);
    // A sample of four is free of outliers with probability 0.5^4 = 0.0625. Reaching 0.99 takes
    // ln(0.01) / ln(0.9375) = 71.4 trials, rounded up to 72.
    EXPECT_EQ(solver.iterations(), 72u);
    KbHomography model;
    std::vector<uint32_t> inliers;
    ASSERT_TRUE(solver.solve(pairs, model, inliers));
    EXPECT_TRUE(solver.randomSampling());
    EXPECT_LT(largestReprojectionError(model), 0.5f);
    for (const uint32_t i : inliers) {
        KbVector2<float> mapped = pairs[i].source;
        EXPECT_LT(std::sqrt(kbSquaredLength(model.mapPoint(mapped) - pairs[i].target)), 1.0f) << i;
    }
    // At least 49 - 17 - 2 = 30 inliers are required; the margin of two allows for good pairs
    // whose noise puts them past the threshold.
    EXPECT_GE(inliers.size(), pairs.size() - outliers.size() - 2);
}

TEST(FindHomography, EnumeratesSmallSetsAndSamplesLargerOnes) {
    KbFindHomography::Solver solver(true, 0.5f, 0.99f);
    KbHomography model;
    // Three pairs are below the four that one sample needs.
    EXPECT_FALSE(solver.solve(exactPairs({{0, 0}, {10, 0}, {0, 10}}), model));

    // Eight pairs with two gross outliers: all 70 subsets are tried.
    std::vector<Correspondence> eight = exactPairs({{0, 0}, {100, 0}, {100, 100}, {0, 100},
                                                    {50, 10}, {20, 70}, {80, 60}, {40, 40}});
    // Pairs 1 and 6 are the outliers that the count below looks for.
    eight[1].target = {500, -300};
    eight[6].target = {-90, 400};
    std::vector<uint32_t> inliers;
    ASSERT_TRUE(solver.solve(eight, model, inliers));
    EXPECT_FALSE(solver.randomSampling());
    EXPECT_EQ(solver.combinations(), 70u);
    // On exact data the threshold sits at rounding level, so some exact pairs
    // may fall out too; the outliers never get in.
    EXPECT_GE(inliers.size(), 4u);
    EXPECT_EQ(std::count(inliers.begin(), inliers.end(), 1u) + std::count(inliers.begin(), inliers.end(), 6u), 0);
    EXPECT_LT(largestReprojectionError(model), 0.05f);

    // Nine pairs switch the same solver to random sampling, eight switch it back.
    std::vector<Correspondence> nine = eight;
    // Nine pairs have 126 subsets of four, more than the 72 trials, whereas the 70 subsets of
    // eight pairs fit within them.
    nine.push_back(exactPairs({{60, 90}})[0]);
    ASSERT_TRUE(solver.solve(nine, model, inliers));
    EXPECT_TRUE(solver.randomSampling());
    EXPECT_LT(largestReprojectionError(model), 0.05f);
    ASSERT_TRUE(solver.solve(eight, model));
    EXPECT_FALSE(solver.randomSampling());

    // Exactly four pairs: one trial, all four are inliers of the refit.
    ASSERT_TRUE(solver.solve(exactPairs({{0, 0}, {100, 5}, {95, 90}, {-5, 100}}), model, inliers));
    EXPECT_EQ(inliers, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(solver.combinations(), 1u);

    // Every sample degenerate (not a parallelogram, three points on a line).
    EXPECT_FALSE(solver.solve(exactPairs({{0, 0}, {10, 0}, {10, 10}, {10, 20}}), model));
}

namespace {

// Scalar data, a constant as model: records the samples it is handed.
class RecordingSolver : public KbLmedsSolver<float, float> {
public:
    RecordingSolver() : KbLmedsSolver(4, 0.5f, 0.99f) {}

    bool residuals(std::span<const float> data, const float& model, std::vector<float>& out) const override {
        // The values are appended, so results left from an earlier call have to go first.
        out.clear();
        for (const float value : data)
            out.push_back((value - model) * (value - model));
        return true;
    }
    bool fitMinimal(std::span<const float> data, std::span<const uint32_t> sample, float& model) const override {
        samples.emplace_back(sample.begin(), sample.end());
        model = data[sample[0]];
        return true;
    }
    // Leaves the model as the sampling found it and reports success.
    bool refine(std::span<const float>, std::span<const uint32_t>, float&) const override { return true; }

    // Mutable because fitMinimal() is const yet has to append here.
    mutable std::vector<std::vector<uint32_t>> samples;
};

}  // namespace

TEST(LmedsSolver, EnumeratesSubsetsInColexicographicOrder) {
    RecordingSolver solver;
    const std::vector<float> five = {1, 2, 3, 4, 5};
    float model = 0;
    std::vector<uint32_t> inliers;
    ASSERT_TRUE(solver.solve(five, model, inliers));
    // Subsets are ordered by their largest index first, then by the next largest, so the four
    // without index 4 come before those with it. Five items give exactly five subsets.
    EXPECT_EQ(solver.samples, (std::vector<std::vector<uint32_t>>{
                                  {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 3, 4}, {0, 2, 3, 4}, {1, 2, 3, 4}}));

    // The record grows across calls and must be emptied for the count below to cover the second
    // run alone.
    solver.samples.clear();
    const std::vector<float> nine(9, 1.0f);
    ASSERT_TRUE(solver.solve(nine, model, inliers));
    // Every sample fits these equal values perfectly, yet all 72 trials run: a zero residual does
    // not end the search early.
    ASSERT_EQ(solver.samples.size(), 72u);
    for (const std::vector<uint32_t>& sample : solver.samples) {
        EXPECT_EQ(std::set<uint32_t>(sample.begin(), sample.end()).size(), 4u);
        EXPECT_LT(*std::max_element(sample.begin(), sample.end()), 9u);
    }
}

TEST(LmedsSolver, TakesTheFourBestWhenTooFewPassTheThreshold) {
    RecordingSolver solver;
    const std::vector<float> data = {0, 0, 5, 7, 7, 9};
    std::vector<uint32_t> inliers;
    // Median 0: the threshold is 0 and only two residuals pass, so every
    // residual up to the fourth smallest (49, tied twice) is taken.
    ASSERT_TRUE(solver.selectInliers(data, 0.0f, inliers, 0.0f));
    // The squared residuals are 0, 0, 25, 49, 49 and 81. The tie at 49 brings in five items
    // instead of four, and index 5 stays out.
    EXPECT_EQ(inliers, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
}

TEST(LmedsSolver, TrialCountFollowsOutlierRatioAndStaysDefined) {
    RecordingSolver defaults;
    EXPECT_EQ(defaults.iterations(), 72u);
    KbFindHomography::Solver noOutliers(true, 0.0f, 0.99f);
    // With no outliers expected every sample is good, so one trial is enough. A confidence of 1
    // would need endlessly many and is capped at the largest uint32_t.
    EXPECT_EQ(noOutliers.iterations(), 1u);
    KbFindHomography::Solver certain(true, 0.5f, 1.0f);
    EXPECT_EQ(certain.iterations(), std::numeric_limits<uint32_t>::max());

    // No outliers expected: a single random trial still fits exact data.
    KbHomography model;
    // 16 pairs have 1820 subsets, far more than the single trial, which is why this run samples at
    // random.
    ASSERT_TRUE(noOutliers.solve(exactPairs(gridPoints(4, 30)), model));
    EXPECT_LT(largestReprojectionError(model), 0.05f);
}
