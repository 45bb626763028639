/*
 * Tests a search that slides one byte vector along another and reports the shift with the smallest
 * distance. A shift range is set before run(), and the best shift and distance are read only after
 * run() has returned true.
 */
#include "base/KbFindBestVectorAlignment.h"
#include "base/KbVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

KbVector<unsigned char> vectorOf(const std::vector<unsigned char>& bytes) {
    KbVector<unsigned char> v(bytes.size());
    std::copy(bytes.begin(), bytes.end(), v.begin());
    return v;
}

const std::vector<unsigned char> kProfile = {10, 200, 30, 90, 250, 0, 120, 60, 180, 40, 220, 5};

}  // namespace

TEST(FindBestVectorAlignment, FindsAVectorAlignedWithItself) {
    const KbVector<unsigned char> v = vectorOf(kProfile);
    KbFindBestVectorAlignment alignment(v, v);
    EXPECT_FALSE(alignment.hasValidParameters());  // no run yet
    alignment.setShiftRange(-2, 2);
    ASSERT_TRUE(alignment.hasValidInput());
    ASSERT_TRUE(alignment.run());
    EXPECT_EQ(alignment.bestShift(), 0);
    EXPECT_EQ(alignment.bestDistance(), 0.0f);
    EXPECT_TRUE(alignment.hasValidParameters());
}

TEST(FindBestVectorAlignment, FindsTheShiftOfEitherSign) {
    // second[i] = first[i + 3]: shift +3; swapped, shift -3.
    const KbVector<unsigned char> first = vectorOf(kProfile);
    // Dropping the first three elements makes second[0] equal first[3], which is 90.
    const KbVector<unsigned char> second = vectorOf({kProfile.begin() + 3, kProfile.end()});
    KbFindBestVectorAlignment forward(first, second);
    forward.setShiftRange(-4, 5);
    ASSERT_TRUE(forward.run());
    EXPECT_EQ(forward.bestShift(), 3);
    EXPECT_NEAR(forward.bestDistance(), 0.0f, 1e-6);
    KbFindBestVectorAlignment backward(second, first);
    // Swapping the vectors mirrors the range as well as the expected shift.
    backward.setShiftRange(-5, 4);
    ASSERT_TRUE(backward.run());
    EXPECT_EQ(backward.bestShift(), -3);
}

TEST(FindBestVectorAlignment, ConstantVectorsTieAtTheSmallestShift) {
    const KbVector<unsigned char> flat = vectorOf(std::vector<unsigned char>(8, 70));
    const KbVector<unsigned char> v = vectorOf(kProfile);
    KbFindBestVectorAlignment alignment(flat, v);
    alignment.setShiftRange(-3, 3);
    ASSERT_TRUE(alignment.run());
    // All seven shifts have the same distance against a flat vector, so getting -3 shows that a
    // later tie does not replace the earlier result.
    EXPECT_EQ(alignment.bestShift(), -3);
    EXPECT_EQ(alignment.bestDistance(), 1.0f);
}

TEST(FindBestVectorAlignment, ShiftsWithoutOverlapFail) {
    const KbVector<unsigned char> v = vectorOf(kProfile);
    KbFindBestVectorAlignment alignment(v, v);
    // The upper end belongs to the range. A shift of 12 leaves no overlap between vectors of 12
    // elements, so run() fails although shifts 0 to 11 do overlap.
    alignment.setShiftRange(0, int(kProfile.size()));
    EXPECT_FALSE(alignment.run());
    alignment.setShiftRange(-int(kProfile.size()) - 5, 0);
    EXPECT_FALSE(alignment.run());

    alignment.setShiftRange(1, 0);
    EXPECT_FALSE(alignment.hasValidInput());
    // A true result does not prove that a shift was found; with an empty range only
    // hasValidParameters() tells the difference.
    EXPECT_TRUE(alignment.run());  // nothing searched
    EXPECT_FALSE(alignment.hasValidParameters());
}
