/*
 * Checks the integer and floating-point helpers, in-place matrix inversion and the assignment
 * solver. Expected values are worked out independently: by hand, from a double-precision formula,
 * or by an exhaustive search that the solver has to match in total cost. Many inputs sit at the
 * limits of their types, where plain arithmetic would overflow.
 */
#include "base/KbAssignment.h"
#include "base/KbMatrix.h"
#include "base/KbMatrixInverse.h"
#include "base/KbMatrixMN.h"
#include "base/KbNumeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

TEST(Numeric, PositiveModuloAndCircularDistance) {
    struct Case { int a, b, expected; };
    // The result is never negative, whatever the sign of the modulus: -1 mod -5 is 4, and -1 mod
    // INT_MIN is 2^31 - 1 = INT_MAX. INT_MIN % -1 overflows in plain C++, and a modulus of 0 is
    // defined to give 0.
    for (const Case& c : {Case{-1, 5, 4}, {-1, -5, 4}, {7, 5, 2}, {-10, 5, 0}, {0, 3, 0},
                          {INT_MIN, -1, 0}, {INT_MIN, INT_MIN, 0}, {-1, INT_MIN, INT_MAX}, {5, 0, 0}})
        EXPECT_EQ(kbPositiveModulo(c.a, c.b), c.expected) << c.a << " mod " << c.b;

    // The shorter way round counts: 1 and 9 are 8 apart directly but 10 - 8 = 2 across the wrap.
    // Half the period, 5, is the largest distance possible.
    EXPECT_EQ(kbCircularDistance(1, 9, 10), 2);
    EXPECT_EQ(kbCircularDistance(3, 3, 10), 0);
    EXPECT_EQ(kbCircularDistance(2, 7, 10), 5);
}

TEST(Numeric, BinomialIsExactUpToSixtyFourBitsAndSaturatesBeyond) {
    struct Case { uint64_t n, k, expected; };
    // Values from an independent big-integer computation.
    for (const Case& c : {Case{4, 4, 1}, {8, 4, 70}, {9, 4, 126}, {3, 4, 0}, {10, 0, 1},
                          {100000, 4, 4166416671249975000ull},  // the raw product needs 67 bits
                          {60, 30, 118264581564861424ull},
                          {67, 33, 14226520737620288370ull},
                          {68, 34, UINT64_MAX},
                          {uint64_t{1} << 32, 4, UINT64_MAX}})
        EXPECT_EQ(kbBinomial(c.n, c.k), c.expected) << c.n << " choose " << c.k;
}

TEST(Numeric, GaussianMatchesTheNormalDensity) {
    EXPECT_NEAR(kbGaussian(2.0f, 2.0f, 1.0f), 0.39894228f, 1e-6f);
    for (const float x : {-3.0f, 0.5f, 4.0f}) {
        // The third argument is the standard deviation, not the variance: with 2 the exponent is
        // divided by 2 * 2 * 2 = 8.
        const double reference = std::exp(-(x - 1.0) * (x - 1.0) / 8.0) / (2.0 * std::sqrt(2.0 * M_PI));
        EXPECT_NEAR(kbGaussian(x, 1.0f, 2.0f), reference, 1e-6) << x;
    }
}

TEST(MatrixInverse, InvertsInPlaceThroughTheStride) {
    float buffer[8] = {4, 7, -1, -1, 2, 6, -1, -1};  // a 2 x 2 view with stride 4
    KbMatrix<float> view(buffer, 2, 2, 4);
    kbInvertMatrix(view);
    // The determinant is 10, so the inverse is 0.6, -0.7, -0.2, 0.4. The -1 entries lie between
    // the rows and must survive, which shows that the stride is respected.
    const float det = 4 * 6 - 7 * 2;
    EXPECT_FLOAT_EQ(buffer[0], 6 / det);
    EXPECT_FLOAT_EQ(buffer[1], -7 / det);
    EXPECT_FLOAT_EQ(buffer[4], -2 / det);
    EXPECT_FLOAT_EQ(buffer[5], 4 / det);
    EXPECT_EQ(buffer[2], -1);
    EXPECT_EQ(buffer[3], -1);
    EXPECT_EQ(buffer[6], -1);

    KbMatrixMN<float, 3, 3> m;
    const float values[9] = {2, 0, 1, 1, 3, 2, 1, 1, 2};
    std::copy(values, values + 9, m.data());
    // Inversion overwrites m, so the original is kept to multiply with the result.
    const KbMatrixMN<float, 3, 3> original = m;
    kbInvertMatrix(m);
    const KbMatrix<float> identity = original * m;
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(identity(r, c), r == c ? 1.0f : 0.0f, 1e-5f);

    KbMatrix<float> wide(2, 3);
    std::fill_n(wide.data(), 6, 1.0f);
    // A matrix that is not square is left as it was.
    kbInvertMatrix(wide);
    EXPECT_EQ(wide(1, 2), 1.0f);
}

namespace {

int64_t totalCost(const KbMatrix<int>& cost, const std::vector<uint32_t>& columns) {
    // Summed in 64 bits, as two entries of INT_MIN already give -4294967296.
    int64_t total = 0;
    for (std::size_t r = 0; r < columns.size(); ++r)
        total += cost(r, columns[r]);
    return total;
}

// Tries every injective map of rows to columns.
int64_t bruteForceMinimum(const KbMatrix<int>& cost, std::vector<uint32_t>& columns, std::vector<bool>& used) {
    // The number of columns chosen so far is also the row to fill next. Each choice is undone
    // after the recursive call, so both vectors are back in their earlier state for the next
    // column.
    const std::size_t row = columns.size();
    if (row == cost.rows())
        return totalCost(cost, columns);
    int64_t best = INT64_MAX;
    for (uint32_t c = 0; c < cost.cols(); ++c) {
        if (used[c])
            continue;
        used[c] = true;
        columns.push_back(c);
        best = std::min(best, bruteForceMinimum(cost, columns, used));
        columns.pop_back();
        used[c] = false;
    }
    return best;
}

int64_t bruteForceMinimum(const KbMatrix<int>& cost) {
    std::vector<uint32_t> columns;
    std::vector<bool> used(cost.cols(), false);
    return bruteForceMinimum(cost, columns, used);
}

std::vector<uint32_t> solve(const KbMatrix<int>& cost) {
    const KbVector<uint32_t> result = kbSolveAssignment(cost);
    return {result.begin(), result.end()};
}

void expectOptimal(const KbMatrix<int>& cost) {
    // The total cost is compared rather than the columns, because several assignments can share
    // the minimum. Uniqueness and range are checked first; an out-of-range column has to stop the
    // helper before it is used as an index into the cost matrix.
    const std::vector<uint32_t> columns = solve(cost);
    ASSERT_EQ(columns.size(), cost.rows());
    EXPECT_EQ(std::set<uint32_t>(columns.begin(), columns.end()).size(), columns.size());
    for (const uint32_t c : columns)
        ASSERT_LT(c, cost.cols());
    EXPECT_EQ(totalCost(cost, columns), bruteForceMinimum(cost));
}

KbMatrix<int> randomCost(std::mt19937& random, std::size_t rows, std::size_t cols, int low, int high) {
    KbMatrix<int> cost(rows, cols);
    std::uniform_int_distribution<int> value(low, high);
    for (std::size_t i = 0; i < rows * cols; ++i)
        cost[i] = value(random);
    return cost;
}

}  // namespace

TEST(Assignment, SmallCaseGivesTheDiagonal) {
    KbMatrix<int> cost(2, 3);
    const int values[6] = {1, 9, 9, 9, 1, 9};
    std::copy(values, values + 6, cost.data());
    EXPECT_EQ(solve(cost), (std::vector<uint32_t>{0, 1}));
}

TEST(Assignment, AgreesWithBruteForceOnRandomMatrices) {
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 60; ++trial) {
        // At most 4 rows and 6 columns, so the search tries no more than 6 * 5 * 4 * 3 = 360
        // assignments. The fixed seed repeats the same generator sequence on each run.
        const std::size_t rows = 1 + random() % 4;
        const std::size_t cols = rows + random() % 3;
        SCOPED_TRACE(trial);
        expectOptimal(randomCost(random, rows, cols, -50, 50));
    }
    KbMatrix<int> extreme(2, 2);
    // The gap between two entries is 2^32 - 1, too large for a 32-bit int, so a solver that
    // subtracts costs needs wider arithmetic.
    const int values[4] = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    std::copy(values, values + 4, extreme.data());
    expectOptimal(extreme);
}

TEST(Assignment, ColumnsBeyond255AreReturnedWhole) {
    KbMatrix<int> cost(2, 300);
    std::fill_n(cost.data(), 600, 1000);
    // Each row has one free column with an index above 255. Stored in a single byte, 270 would
    // come back as 14.
    cost(0, 270) = 0;
    cost(1, 299) = 0;
    EXPECT_EQ(solve(cost), (std::vector<uint32_t>{270, 299}));

    std::mt19937 random(7);
    for (int trial = 0; trial < 3; ++trial)
        expectOptimal(randomCost(random, 2, 300, 0, 100000));
}

TEST(Assignment, MoreRowsThanColumnsGivesNoAssignment) {
    KbMatrix<int> cost(3, 2);
    std::fill_n(cost.data(), 6, 1);
    // With 3 rows and 2 columns no full assignment exists, and the result is empty rather than
    // partial.
    EXPECT_TRUE(solve(cost).empty());
}
