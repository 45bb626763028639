/*
 * Checks how a FinderPattern recognises and merges a further sighting of itself, and how
 * FinderPatternInfo assigns three patterns to corners. The constructor takes x before y, while
 * aboutEquals() and combineEstimate() take the row before the column.
 */
#include "readers/twod/qrcode/FinderPattern.h"

#include <gtest/gtest.h>

#include <limits>

using zxing::Ref;
using zxing::qrcode::FinderPattern;
using zxing::qrcode::FinderPatternInfo;

TEST(FinderPattern, AboutEqualsComparesPositionWithinAModuleAndSizeLoosely) {
    const FinderPattern pattern(10.0f, 20.0f, 5.0f);
    struct Case {
        float moduleSize, row, column;
        bool expected;
    };
    // Comparisons with NaN are false, so a NaN position or size must come out as no match.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {5.9f, 21.0f, 11.0f, true},   // sizes differ by 0.9
        {9.0f, 21.0f, 11.0f, true},   // differ by 4, within the pattern's own size
        {10.5f, 21.0f, 11.0f, false}, // differ by 5.5
        {5.0f, 25.0f, 10.0f, true},   // row offset exactly one module
        {5.0f, 25.1f, 10.0f, false},
        {5.0f, 20.0f, 15.1f, false},
        {5.0f, nan, 10.0f, false},
        {nan, 20.0f, 10.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pattern.aboutEquals(c.moduleSize, c.row, c.column), c.expected)
            << c.moduleSize << " at " << c.row << ", " << c.column;
}

TEST(FinderPattern, CombineEstimateWeighsByCountAndLeavesTheOriginal) {
    const FinderPattern pattern(10.0f, 20.0f, 4.0f, 3);
    // The old values weigh 3 and the new ones 1: x is (3 * 10 + 14) / 4 = 11, y is (3 * 20 + 26) /
    // 4 = 21.5 and the size is (3 * 4 + 8) / 4 = 5.
    const Ref<FinderPattern> combined = pattern.combineEstimate(26.0f, 14.0f, 8.0f);
    EXPECT_FLOAT_EQ(combined->getX(), 11.0f);
    EXPECT_FLOAT_EQ(combined->getY(), 21.5f);
    EXPECT_FLOAT_EQ(combined->getEstimatedModuleSize(), 5.0f);
    EXPECT_EQ(combined->getCount(), 4);
    EXPECT_EQ(pattern.getCount(), 3);
    EXPECT_FLOAT_EQ(pattern.getX(), 10.0f);
}

TEST(FinderPattern, InfoKeepsTheListOrderAsBottomLeftTopLeftTopRight) {
    const Ref<FinderPattern> first(new FinderPattern(1.0f, 30.0f, 2.0f));
    const Ref<FinderPattern> second(new FinderPattern(1.0f, 1.0f, 2.0f));
    const Ref<FinderPattern> third(new FinderPattern(30.0f, 1.0f, 2.0f));
    // Corners follow from list position alone, so the caller must sort the patterns first.
    const FinderPatternInfo info({first, second, third});
    EXPECT_EQ(info.getBottomLeft(), first);
    EXPECT_EQ(info.getTopLeft(), second);
    EXPECT_EQ(info.getTopRight(), third);
}
