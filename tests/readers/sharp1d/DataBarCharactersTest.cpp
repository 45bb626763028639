#include "readers/sharp1d/BcDataBarCharacters.h"
#include "readers/sharp1d/BcDataBarPair.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Every width pattern of `elements` widths summing to `modules`, none wider
// than maxWidth, at least one of width 1 unless noNarrow, in lexicographic order:
// the order the character values count in.
void enumerate(int modules, int elements, int maxWidth, bool noNarrow, std::vector<int>& prefix,
               std::vector<std::vector<int>>& out) {
    const int used = std::accumulate(prefix.begin(), prefix.end(), 0);
    if (static_cast<int>(prefix.size()) == elements) {
        const bool hasNarrow = std::find(prefix.begin(), prefix.end(), 1) != prefix.end();
        if (used == modules && (noNarrow || hasNarrow))
            out.push_back(prefix);
        return;
    }
    for (int w = 1; w <= maxWidth && used + w <= modules; ++w) {
        prefix.push_back(w);
        enumerate(modules, elements, maxWidth, noNarrow, prefix, out);
        prefix.pop_back();
    }
}

TEST(DataBarCharacters, ValuesCountTheWidthPatternsInOrder) {
    struct Case {
        int modules;
        int elements;
        int maxWidth;
        bool noNarrow;
    };
    // Character groups of the DataBar symbologies (module count, elements and
    // widest element of one colour of a character).
    for (const Case& c : std::vector<Case>{{12, 4, 8, true}, {12, 4, 7, false}, {10, 4, 6, false}, {8, 4, 4, false},
                                           {4, 4, 1, true}, {17, 7, 6, false}, {13, 7, 5, true}, {9, 7, 3, false}}) {
        std::vector<int> prefix;
        std::vector<std::vector<int>> patterns;
        enumerate(c.modules, c.elements, c.maxWidth, c.noNarrow, prefix, patterns);
        ASSERT_FALSE(patterns.empty());
        for (size_t value = 0; value < patterns.size(); ++value) {
            EXPECT_EQ(dataBarValueOfWidths(patterns[value], c.maxWidth, c.noNarrow), static_cast<int>(value));
            EXPECT_EQ(dataBarWidthsOfValue(static_cast<int>(value), c.modules, c.elements, c.maxWidth, c.noNarrow),
                      patterns[value]);
        }
        // A value past the last pattern ends without looping.
        const std::vector<int> beyond = dataBarWidthsOfValue(static_cast<int>(patterns.size()) + 1000, c.modules,
                                                             c.elements, c.maxWidth, c.noNarrow);
        EXPECT_EQ(std::accumulate(beyond.begin(), beyond.end(), 0), c.modules);
    }
    EXPECT_EQ(dataBarValueOfWidths({5}, 8, true), 0);
}

TEST(DataBarCharacters, Combinations) {
    EXPECT_EQ(combinations(7, 0), 1);
    EXPECT_EQ(combinations(7, 7), 1);
    EXPECT_EQ(combinations(16, 4), 1820);
    EXPECT_EQ(combinations(3, 5), 0);
    EXPECT_EQ(combinations(-1, 0), 0);
}

TEST(DataBarCharacters, WidthsFromEdgeDistances) {
    // Elements 2 1 3 2 (8 modules): distances 3 4 5. Rebuilt from a first width
    // of 1, then shifted so that the narrowest odd element is 1 wide.
    int widths[4] = {};
    widthsFromEdgeDistancesOddNarrowest({3, 4, 5}, widths, 8, 2);
    EXPECT_EQ(std::vector<int>(widths, widths + 4), (std::vector<int>{2, 1, 3, 2}));
    // Elements 1 3 2 2: the odd minimum is 2, so one module moves to the even elements.
    widthsFromEdgeDistancesOddNarrowest({4, 5, 4}, widths, 8, 2);
    EXPECT_EQ(std::vector<int>(widths, widths + 4), (std::vector<int>{2, 2, 3, 1}));
    widthsFromEdgeDistancesEvenNarrowest({3, 4, 5}, widths, 8, 2);
    EXPECT_EQ(std::vector<int>(widths, widths + 4), (std::vector<int>{1, 2, 2, 3}));
    // Too few distances: nothing written.
    int untouched[4] = {9, 9, 9, 9};
    widthsFromEdgeDistancesOddNarrowest({3}, untouched, 8, 2);
    EXPECT_EQ(untouched[0], 9);
}

// The element changed is the one measured furthest beyond its rounded count, never one
// of a single module made none.
TEST(DataBarCharacters, AdjustOddEvenCounts) {
    struct Case {
        bool outside;
        int modules;
        std::vector<int> odd;
        std::vector<int> even;
        std::vector<float> oddMeasured;
        std::vector<float> evenMeasured;
        bool ok;
        std::vector<int> oddAfter;
        std::vector<int> evenAfter;
    };
    for (const Case& c : std::vector<Case>{
             // Inside character of 15 modules: sums right, odd sum odd, even sum even.
             {false, 15, {3, 2, 1, 1}, {2, 3, 2, 1}, {3.1f, 2.0f, 1.0f, 1.0f}, {2.0f, 2.9f, 2.0f, 1.0f}, true,
              {3, 2, 1, 1}, {2, 3, 2, 1}},
             // One module too many on the odd side, which has the wrong parity: the 2 measured
             // 1.6 loses it.
             {false, 15, {3, 2, 2, 1}, {2, 3, 2, 1}, {3.1f, 2.0f, 1.6f, 0.9f}, {2.0f, 2.9f, 2.0f, 1.0f}, true,
              {3, 2, 1, 1}, {2, 3, 2, 1}},
             // One module too few on the even side: the 2 measured 2.45 gains it, not the first widest.
             {false, 15, {3, 2, 1, 1}, {2, 2, 2, 1}, {3.0f, 2.0f, 1.0f, 1.0f}, {2.1f, 1.9f, 2.45f, 1.2f}, true,
              {3, 2, 1, 1}, {2, 2, 3, 1}},
             // Both parities wrong with the right total: one module moves from odd to even.
             {false, 15, {3, 2, 2, 1}, {2, 2, 2, 1}, {3.0f, 2.0f, 1.55f, 1.0f}, {2.0f, 2.0f, 2.4f, 1.0f}, true,
              {3, 2, 1, 1}, {2, 2, 3, 1}},
             // Two modules off: nothing fits.
             {false, 15, {3, 3, 2, 1}, {2, 3, 2, 1}, {3.0f, 3.0f, 2.0f, 1.0f}, {2.0f, 3.0f, 2.0f, 1.0f}, false,
              {3, 3, 2, 1}, {2, 3, 2, 1}},
         }) {
        std::vector<int> odd = c.odd;
        std::vector<int> even = c.even;
        EXPECT_EQ(adjustOddEvenCounts(c.outside, c.modules, odd, even, c.oddMeasured, c.evenMeasured), c.ok);
        EXPECT_EQ(odd, c.oddAfter);
        EXPECT_EQ(even, c.evenAfter);
    }
}

TEST(DataBarPair, ChecksumWeightsAndText) {
    BcDataBarPair pair;
    EXPECT_EQ(pair.leftValue, -1);
    EXPECT_TRUE(pair.hasLeft && pair.hasRight && pair.forward && pair.finderRunIsWhite);
    EXPECT_EQ(pair.leftChecksumWeight(), 0);
    // Row 1 starts with 3^8 mod 211 = 20; row 2 with 3^16 mod 211.
    pair.finderValue = 1;
    pair.leftWidths = {1};
    pair.rightWidths = {1, 1};
    EXPECT_EQ(pair.leftChecksumWeight(), 20);
    int power = 1;
    for (int k = 0; k < 16; ++k)
        power = power * 3 % 211;
    EXPECT_EQ(pair.rightChecksumWeight(), power + power * 3 % 211);
    // A finder value beyond the 23 weight rows weighs nothing.
    pair.finderValue = 12;
    EXPECT_EQ(pair.rightChecksumWeight(), 0);
    pair.finderValue = 3;
    pair.rightValue = 40;
    pair.leftValue = 12;
    EXPECT_EQ(pair.toString(), "Finder: 3 (12, 40), votes: 1");
}

} // namespace
