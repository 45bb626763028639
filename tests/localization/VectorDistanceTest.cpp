/*
 * Checks two ways of finding a byte pattern in a longer signal: normalized cross-correlation over
 * a pair of vectors and their derivatives, and the smallest sum of absolute differences. Small
 * tables pin exact scores, shifts and tie rules. Then patternSignalPairs() supplies many lengths
 * and shapes on which the classes must agree with a plain loop or with the single-pair
 * correlate(). Correlation scores run from 0 for a perfect match over 5000 for none to 10000 for
 * an inverse one, and a shift is the pattern's offset in the signal.
 */
#include "localization/BcVectorDistance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

KbVector<unsigned char> bytes(const std::vector<int>& values) {
    KbVector<unsigned char> v(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = static_cast<unsigned char>(values[i]);
    return v;
}

// Maps a step of -255 to 255 onto a byte by (step + 255) / 2, so that equal neighbours give 127.
// For 10, 200, 30 the steps 190 and -170 become 222 and 42. The result is one shorter than the
// input, which must hold at least one value.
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

// The window 20, 40, 80 is the pattern 10, 20, 40 doubled, and scaling does not change a
// correlation, so it scores 0 at shift 0 just as the exact copy at shift 3 would. The earlier of
// two equal scores wins.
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
        // No case expects -1, so an output that correlate() leaves unwritten shows up as a
        // failure.
        int score = -1;
        int shift = -1;
        BcVectorDistanceCrossCorrelation::correlate(bytes(c.pattern), bytes(c.signal), score, shift);
        EXPECT_EQ(score, c.score);
        EXPECT_EQ(shift, c.shift);
    }
}

TEST(VectorDistanceCrossCorrelation, FlatPatternScoresWorstAndKeepsTheShift) {
    int score = 0;
    // A start value other than 0 tells a shift left alone from one reset to 0.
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
    // The pattern stands at index 3 of the signal and its differences at index 3 of the signal's
    // differences, so both pairs score 0 at shift 3 and the blend stays 3.
    BcVectorDistanceCrossCorrelation distance(pattern, patternDerivative, signal, signalDerivative);
    ASSERT_TRUE(distance.hasValidInput());
    ASSERT_TRUE(distance.run());
    EXPECT_EQ(distance.getDistance(), 0);
    EXPECT_EQ(distance.getShift(), 3);
    EXPECT_TRUE(distance.hasValidParameters());

    // Scores 0 and 10000 blend to 2500: the derivative pair of an inverted signal.
    const KbVector<unsigned char> flatB = bytes({7, 7, 7, 7});
    // flatB is a flat pattern and scores 10000 by itself, while the first pair still matches
    // exactly: 0.75 * 0 + 0.25 * 10000 = 2500.
    BcVectorDistanceCrossCorrelation worstB(pattern, flatB, signal, signalDerivative);
    worstB.run();
    EXPECT_EQ(worstB.scoreA(), 0);
    EXPECT_EQ(worstB.scoreB(), 10000);
    EXPECT_EQ(worstB.getDistance(), 2500);

    // Shifts 10 and 11 blend to 10.75, truncated to 10; two flat windows score 5000 each.
    const KbVector<unsigned char> late = bytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 10, 200, 30, 90, 15, 9});
    const KbVector<unsigned char> lateB = bytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 222, 42, 157, 90});
    // The pattern starts at index 10 of late and its differences at index 11 of lateB: 10 * 0.75 +
    // 11 * 0.25 = 10.25, cut to 10.
    BcVectorDistanceCrossCorrelation shifted(pattern, patternDerivative, late, lateB);
    shifted.run();
    EXPECT_EQ(shifted.getShift(), 10);
    const KbVector<unsigned char> flat = bytes({7, 7, 7, 7, 7, 7});
    const KbVector<unsigned char> flatDerivative = bytes({7, 7, 7, 7, 7});
    BcVectorDistanceCrossCorrelation neutral(pattern, patternDerivative, flat, flatDerivative);
    neutral.run();
    EXPECT_EQ(neutral.getDistance(), 5000);
}

TEST(VectorDistanceSAD, SmallestSumFirstMinimumAndNoFit) {
    struct Case {
        std::vector<int> pattern;
        std::vector<int> signal;
        int sum;
        int shift;
    };
    // In the first case the sums at shifts 0 to 3 are 20, 1, 21 and 0, so the near match at 1
    // loses. In the third the sum is 2 at every shift and the first one stays. An empty pattern
    // fits at once with sum 0, and a pattern longer than the signal gives the largest int and
    // shift -1.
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
        // run() reports success even when the pattern does not fit; only the sum and shift tell
        // that case.
        ASSERT_TRUE(distance.run());
        EXPECT_EQ(distance.getDistance(), c.sum);
        EXPECT_EQ(distance.getShift(), c.shift);
    }
}

// Random vectors and the shapes the kernels treat apart: every pattern length through five
// 16-byte blocks and beyond, signals as long as the pattern up to past the vectorised bound,
// flat stretches, extreme bytes.
std::vector<std::pair<KbVector<unsigned char>, KbVector<unsigned char>>> patternSignalPairs() {
    // The fixed seed brings a failing pair back on the next run.
    std::mt19937 random(17);
    std::vector<std::pair<KbVector<unsigned char>, KbVector<unsigned char>>> pairs;
    // Kind 0 is random bytes, kind 1 repeats three 255s and four 0s, and kind 2 stays nearly flat
    // between 127 and 131.
    const auto make = [&](size_t n, int kind) {
        KbVector<unsigned char> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = kind == 0   ? static_cast<unsigned char>(random())
                   : kind == 1 ? static_cast<unsigned char>(i % 7 < 3 ? 255 : 0)
                               : static_cast<unsigned char>(127 + (random() % 5));
        return v;
    };
    // Gives 91 * 5 * 3 = 1365 pairs in which fifteen neighbours share one pattern length; the
    // reuse test steps by that fifteen. Adding n to the signal's kind varies which kinds meet.
    for (size_t n = 0; n <= 90; ++n)
        for (const size_t extra : {size_t{0}, size_t{1}, size_t{15}, size_t{40}, size_t{180}})
            for (int kind = 0; kind < 3; ++kind)
                pairs.emplace_back(make(n, kind), make(n + extra, (kind + n) % 3));
    return pairs;
}

// Stands in for the derivative vectors, which are one shorter than their originals; an empty
// vector stays empty.
KbVector<unsigned char> prefix(const KbVector<unsigned char>& v) {
    KbVector<unsigned char> out(v.size() > 0 ? v.size() - 1 : 0);
    std::copy_n(v.data(), out.size(), out.data());
    return out;
}

TEST(VectorDistanceSAD, VectorisedRunEqualsThePlainLoop) {
    for (const auto& [pattern, signal] : patternSignalPairs()) {
        BcVectorDistanceSAD distance(pattern, signal);
        ASSERT_TRUE(distance.run());
        int best = std::numeric_limits<int>::max();
        int shift = -1;
        // Adding on the left avoids an unsigned subtraction that would wrap. The strict comparison
        // below keeps the first of equal sums, the tie rule run() must share.
        for (size_t i = 0; i + pattern.size() <= signal.size(); ++i) {
            int sum = 0;
            for (size_t j = 0; j < pattern.size(); ++j)
                sum += std::abs(int{signal[i + j]} - int{pattern[j]});
            if (sum < best) {
                best = sum;
                shift = static_cast<int>(i);
            }
        }
        ASSERT_EQ(distance.getDistance(), best) << pattern.size() << " in " << signal.size();
        ASSERT_EQ(distance.getShift(), shift) << pattern.size() << " in " << signal.size();
        ASSERT_TRUE(distance.hasValidParameters());
    }
}

// One pattern slid along signals of every length in turn gives each signal's own result.
TEST(VectorDistanceSAD, RunningOnFurtherSignalsEqualsAFreshRun) {
    const auto pairs = patternSignalPairs();
    for (size_t first = 0; first < pairs.size(); first += 15) {
        const KbVector<unsigned char>& pattern = pairs[first].first;
        BcVectorDistanceSAD reused(pattern, pairs[first].second);
        for (size_t k = first; k < std::min(first + 15, pairs.size()); ++k) {
            // The factor 7 jumps through the list, so signal lengths change from call to call and
            // can drop below the pattern's. At k = 1350 the pattern has 90 bytes and pair 9450 %
            // 1365 = 1260 a signal of 84, so runOn() must also reset to the no-fit result.
            const KbVector<unsigned char>& signal = pairs[(k * 7) % pairs.size()].second;
            ASSERT_TRUE(reused.runOn(signal));
            BcVectorDistanceSAD fresh(pattern, signal);
            ASSERT_TRUE(fresh.run());
            ASSERT_EQ(reused.getDistance(), fresh.getDistance()) << pattern.size() << " in " << signal.size();
            ASSERT_EQ(reused.getShift(), fresh.getShift()) << pattern.size() << " in " << signal.size();
            ASSERT_TRUE(reused.hasValidParameters());
        }
    }
}

TEST(VectorDistanceCrossCorrelation, VectorisedRunEqualsThePlainPairs) {
    for (const auto& [pattern, signal] : patternSignalPairs()) {
        // Below two values the shortened pattern would be empty.
        if (pattern.size() < 2)
            continue;
        const KbVector<unsigned char> patternB = prefix(pattern);
        const KbVector<unsigned char> signalB = prefix(signal);
        BcVectorDistanceCrossCorrelation distance(pattern, patternB, signal, signalB);
        ASSERT_TRUE(distance.run());
        // correlate() leaves the shift alone for a flat pattern, so these start values must equal
        // the ones a fresh object holds.
        int scoreA = 5000, shiftA = 0, scoreB = 5000, shiftB = 0;
        BcVectorDistanceCrossCorrelation::correlate(pattern, signal, scoreA, shiftA);
        BcVectorDistanceCrossCorrelation::correlate(patternB, signalB, scoreB, shiftB);
        ASSERT_EQ(distance.scoreA(), scoreA) << pattern.size() << " in " << signal.size();
        ASSERT_EQ(distance.scoreB(), scoreB) << pattern.size() << " in " << signal.size();
        ASSERT_EQ(distance.getShift(), static_cast<int>(static_cast<float>(shiftA) * 0.75f +
                                                        static_cast<float>(shiftB) * 0.25f));
        ASSERT_TRUE(distance.hasValidParameters());
    }
}

KbVector<int16_t> shorts(const std::vector<int>& values) {
    KbVector<int16_t> v(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = static_cast<int16_t>(values[i]);
    return v;
}

TEST(VectorDistanceCrossCorrelation, JointRunTakesOneShiftForBothPairs) {
    // Pair A alone fits best at shift 0 and well at shift 3, pair B (signed) only at shift 3 and
    // inversely at shift 0: one common shift, the smallest blend, wins for both.
    const KbVector<unsigned char> patternA = bytes({10, 200, 30, 90, 15});
    const KbVector<unsigned char> signalA = bytes({10, 200, 30, 90, 180, 60, 100, 20, 50, 70});
    const KbVector<int16_t> patternB = shorts({-300, 170, -60, -75});
    const KbVector<int16_t> signalB = shorts({190, -170, 60, -300, 170, -60, -75, 40, 9});
    // The constructor wants a byte pair B, but runJoint() is given its own signed pair, which
    // bytes could not hold.
    const KbVector<unsigned char> unusedB = bytes({1, 2, 3, 4});
    const KbVector<unsigned char> unusedSignalB = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9});
    BcVectorDistanceCrossCorrelation distance(patternA, unusedB, signalA, unusedSignalB);
    // At shift 3 pair B meets its exact copy and scores 0. Pair A's window there is 90, 180, 60,
    // 100, 20, similar to the pattern but not proportional to it, so its score lies above 0.
    ASSERT_TRUE(distance.runJoint(patternB, signalB));
    EXPECT_EQ(distance.getShift(), 3);
    EXPECT_EQ(distance.scoreB(), 0);
    EXPECT_GT(distance.scoreA(), 0);

    // A signal shorter than its pattern leaves the results as they were.
    BcVectorDistanceCrossCorrelation untouched(patternA, unusedB, signalA, unusedSignalB);
    EXPECT_FALSE(untouched.runJoint(patternB, shorts({1, 2, 3})));
    EXPECT_EQ(untouched.getDistance(), 5000);
    EXPECT_EQ(untouched.getShift(), 0);

    // Flat patterns score worst at every shift, so no shift gets below the start of 10000.
    const KbVector<unsigned char> flatA = bytes({9, 9, 9, 9, 9});
    BcVectorDistanceCrossCorrelation flat(flatA, unusedB, signalA, unusedSignalB);
    // Both patterns are flat, so the blend is 10000 at every shift and the result keeps its
    // initial 5000, although the run counts as done.
    EXPECT_TRUE(flat.runJoint(shorts({4, 4, 4, 4}), signalB));
    EXPECT_EQ(flat.getDistance(), 5000);
}

}  // namespace
