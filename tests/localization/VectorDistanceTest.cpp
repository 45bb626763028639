#include "localization/BcVectorDistance.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

KbVector<unsigned char> bytes(const std::vector<int>& values) {
    KbVector<unsigned char> v(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = static_cast<unsigned char>(values[i]);
    return v;
}

KbVector<unsigned char> differences(const KbVector<unsigned char>& v) {
    KbVector<unsigned char> d(v.size() - 1);
    for (size_t i = 1; i < v.size(); ++i)
        d[i - 1] = static_cast<unsigned char>((v[i] + 255 - v[i - 1]) / 2);
    return d;
}

struct PairCase {
    const char* name;
    std::vector<int> pattern;
    std::vector<int> signal;
    int score;
    int shift;
};

TEST(VectorDistanceCrossCorrelation, ScoresAndShiftsOfOnePair) {
    const std::vector<PairCase> cases = {
        {"exact window", {10, 200, 30, 90}, {50, 50, 60, 10, 200, 30, 90, 40}, 0, 3},
        {"rising linear image wins earlier", {10, 20, 40}, {20, 40, 80, 10, 20, 40}, 0, 0},
        {"inverse", {0, 100, 200}, {200, 100, 0}, 10000, 0},
        {"equal correlation keeps the earlier shift", {0, 9, 0}, {0, 9, 0, 9, 0}, 0, 0},
        // A flat window would divide by zero: it is no correlation, never a perfect match.
        {"flat windows correlate with nothing", {0, 50, 100}, {80, 80, 80, 80}, 5000, 0},
        // Rounding leaves this pattern's centred dot product with a flat window of ones just off
        // zero, over a zero spread: an infinite quotient unless the flat window is skipped.
        {"rounding over a flat window",
         {142, 76, 215, 45, 155, 9, 66, 229, 6, 196, 51, 175, 205, 163, 132, 127, 45, 173, 212, 118, 71, 222},
         std::vector<int>(22, 1), 5000, 0},
        {"signal shorter than the pattern", {0, 50, 100}, {0, 50}, 10000, 0},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        int score = -1;
        int shift = -1;
        BcVectorDistanceCrossCorrelation::correlate(bytes(c.pattern), bytes(c.signal), score, shift);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(VectorDistanceCrossCorrelation, FlatPatternScoresWorstAndKeepsTheShift) {
    int score = 0;
    int shift = 7;
    BcVectorDistanceCrossCorrelation::correlate(bytes({5, 5, 5}), bytes({0, 50, 100, 150}), score, shift);
    EXPECT_EQ(score, 10000);
    EXPECT_EQ(shift, 7);
}

TEST(VectorDistanceCrossCorrelation, BlendsThePairsThreeToOne) {
    const KbVector<unsigned char> pattern = bytes({10, 200, 30, 90, 15});
    const KbVector<unsigned char> signal = bytes({50, 50, 60, 10, 200, 30, 90, 15, 40, 40});
    const KbVector<unsigned char> patternDerivative = differences(pattern);
    const KbVector<unsigned char> signalDerivative = differences(signal);
    BcVectorDistanceCrossCorrelation distance(pattern, patternDerivative, signal, signalDerivative);
    ASSERT_TRUE(distance.hasValidInput());
    ASSERT_TRUE(distance.run());
    EXPECT_EQ(distance.getDistance(), 0);
    EXPECT_EQ(distance.getShift(), 3);
    EXPECT_TRUE(distance.hasValidParameters());

    // Scores 0 and 10000 blend to 2500: the derivative pair of an inverted signal.
    const KbVector<unsigned char> flatB = bytes({7, 7, 7, 7});
    BcVectorDistanceCrossCorrelation worstB(pattern, flatB, signal, signalDerivative);
    worstB.run();
    EXPECT_EQ(worstB.scoreA(), 0);
    EXPECT_EQ(worstB.scoreB(), 10000);
    EXPECT_EQ(worstB.getDistance(), 2500);
}

TEST(VectorDistanceSAD, SmallestSumFirstMinimumAndNoFit) {
    struct Case {
        std::vector<int> pattern;
        std::vector<int> signal;
        int sum;
        int shift;
    };
    const std::vector<Case> cases = {
        {{10, 20}, {0, 10, 21, 10, 20}, 0, 3},
        {{5}, {4, 6, 5, 5}, 0, 2},
        {{1, 1}, {0, 0, 2, 2}, 2, 0},
        {{}, {3, 4}, 0, 0},
        {{1, 2, 3}, {1, 2}, std::numeric_limits<int>::max(), -1},
    };
    for (const Case& c : cases) {
        const KbVector<unsigned char> pattern = bytes(c.pattern);
        const KbVector<unsigned char> signal = bytes(c.signal);
        BcVectorDistanceSAD distance(pattern, signal);
        ASSERT_TRUE(distance.run());
        EXPECT_EQ(distance.getDistance(), c.sum);
        EXPECT_EQ(distance.getShift(), c.shift);
    }
}

}  // namespace
