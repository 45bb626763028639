/*
 * Tests the correction of PDF417 codewords, a Reed-Solomon code over the field of 929 elements,
 * and the power and logarithm tables behind it. rs929::encode appends k error correction codewords
 * to the data; a test damages some, passes known positions as erasures and compares the result
 * with the undamaged codewords. correctPdf417Codewords returns the number of corrected positions,
 * or -1 on refusal. The random tests stay within the code's capacity in one case and go just
 * beyond it in the other.
 */
#include "symbologies/decoders/Pdf417ErrorCorrection.h"
#include "symbologies/decoders/Pdf417Gf929.h"

#include "symbologies/decoders/Rs929Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

std::vector<int32_t> randomCodeword(std::mt19937& random, int dataCount, int k) {
    std::uniform_int_distribution<int32_t> value(0, 928);
    std::vector<int32_t> data(dataCount);
    for (auto& d : data)
        d = value(random);
    return rs929::encode(data, k);
}

// Distinct random indexes below n.
std::vector<int32_t> randomPositions(std::mt19937& random, int n, int count) {
    std::vector<int32_t> all(n);
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), random);
    // The indexes are distinct because they are the head of a shuffled list. count may not exceed
    // n, or resize would append zeros and repeat index 0.
    all.resize(count);
    return all;
}

void damage(std::mt19937& random, std::vector<int32_t>& codewords, const std::vector<int32_t>& positions) {
    // An offset of 1 to 928 is never 0 modulo 929, so each chosen codeword really changes and
    // stays in the field: 900 with offset 100 becomes 71.
    std::uniform_int_distribution<int32_t> offset(1, 928);
    for (const int32_t p : positions)
        codewords[p] = (codewords[p] + offset(random)) % 929;
}

TEST(Pdf417Gf929Tables, HoldPowersAndLogarithmsOfThree) {
    const auto& t = pdf417Gf929Tables;
    int64_t power = 1;
    for (int i = 0; i < 929; ++i) {
        ASSERT_EQ(t.exp[i], power) << i;
        // 3 has order 928, so exp[928] is 1 again, like exp[0]. The logarithm of 1 must remain 0,
        // hence no comparison for the last step.
        if (i < 928) {
            ASSERT_EQ(t.log[power], i);
        }
        power = power * 3 % 929;
    }
    EXPECT_EQ(t.one[0], 1);
    // In this field 500 / 7 is 735, because 7 * 735 = 5145 = 5 * 929 + 500.
    EXPECT_EQ(gf929Multiply(gf929Divide(500, 7), 7), 500);
}

TEST(Pdf417ErrorCorrection, LeavesAnUndamagedCodewordAsItIs) {
    const std::vector<int32_t> codewords = rs929::encode({5, 453, 178, 121, 239}, 8);
    ASSERT_TRUE(rs929::isCodeword(codewords, 8));
    std::vector<int32_t> out;
    EXPECT_EQ(correctPdf417Codewords(codewords, {}, 8, out), 0);
    EXPECT_EQ(out, codewords);
}

TEST(Pdf417ErrorCorrection, CorrectsOneErrorAndTwoErasures) {
    const std::vector<int32_t> codewords = rs929::encode({5, 453, 178, 121, 239}, 8);
    std::vector<int32_t> damaged = codewords;
    damaged[2] = 17;
    std::vector<int32_t> out;
    EXPECT_EQ(correctPdf417Codewords(damaged, {}, 8, out), 1);
    EXPECT_EQ(out, codewords);

    damaged = codewords;
    damaged[1] = 0;
    damaged[4] = 928;
    const std::vector<int32_t> erasures{1, 4};
    EXPECT_EQ(correctPdf417Codewords(damaged, erasures, 8, out), 2);
    EXPECT_EQ(out, codewords);
}

TEST(Pdf417ErrorCorrection, KeepsTheErrorCorrectionCodewordsAsRead) {
    const std::vector<int32_t> codewords = rs929::encode({3, 900, 1}, 4);
    std::vector<int32_t> damaged = codewords;
    damaged.back() = (damaged.back() + 1) % 929;
    std::vector<int32_t> out;
    EXPECT_EQ(correctPdf417Codewords(damaged, {}, 4, out), 1);
    // The error is counted, yet the codeword comes back as it was read: only the data part is
    // repaired. This is why the random tests below leave the last k codewords out of their
    // comparison.
    EXPECT_EQ(out, damaged);
}

TEST(Pdf417ErrorCorrection, RejectsInputItCannotTrust) {
    const std::vector<int32_t> codewords = rs929::encode({5, 453, 178, 121, 239}, 8);
    // The 42 is a marker. All calls below share this vector, so the check at the end shows that
    // none of them wrote to it.
    std::vector<int32_t> out{42};
    const auto failsWith = [&](std::vector<int32_t> words, std::vector<int32_t> erasures, int64_t k) {
        return correctPdf417Codewords(words, erasures, k, out) == -1;
    };
    EXPECT_TRUE(failsWith(codewords, {0, 1, 2, 3, 4, 5}, 8)) << "more erasures than k - 3";
    EXPECT_TRUE(failsWith(rs929::encode({1, 2}, 2), {0}, 2)) << "no erasures with k = 2";
    EXPECT_TRUE(failsWith(rs929::encode({1, 2}, 3), {0}, 3)) << "no margin for an erasure";
    std::vector<int32_t> bad = codewords;
    bad[0] = 929;
    EXPECT_TRUE(failsWith(bad, {}, 8)) << "codeword outside the field";
    bad[0] = -1;
    EXPECT_TRUE(failsWith(bad, {}, 8)) << "negative codeword";
    // Five data and eight error correction codewords make n = 13, so the last valid index is 12.
    EXPECT_TRUE(failsWith(codewords, {13}, 8)) << "erasure index equal to n";
    EXPECT_TRUE(failsWith(codewords, {-1}, 8)) << "negative erasure index";
    EXPECT_TRUE(failsWith(codewords, {2, 2}, 8)) << "the same erasure twice";
    EXPECT_TRUE(failsWith(codewords, {}, 14)) << "more error correction than codewords";
    EXPECT_TRUE(failsWith(codewords, {}, -1));
    // All zeros are a codeword of any linear code, so nothing but the length, one above the limit
    // of 928, can cause the refusal.
    EXPECT_TRUE(failsWith(std::vector<int32_t>(929, 0), {}, 8)) << "longer than a symbol";
    EXPECT_EQ(out, std::vector<int32_t>{42}) << "a failure leaves out untouched";
}

TEST(Pdf417ErrorCorrection, CorrectsRandomDamageWithinCapacity) {
    // The fixed seed makes a failing trial come up again with the same standard library.
    std::mt19937 random(929);
    for (const int k : {4, 8, 16, 64}) {
        for (int trial = 0; trial < 60; ++trial) {
            const int dataCount = 1 + static_cast<int>(random() % 60);
            const std::vector<int32_t> codewords = randomCodeword(random, dataCount, k);
            const int n = static_cast<int>(codewords.size());
            const int maxErasures = std::min(k - 3, n);
            const int erasureCount = static_cast<int>(random() % (maxErasures + 1));
            // An error costs two error correction codewords and an erasure one. With k = 8 and 3
            // erasures, (8 - 3) / 2 allows 2 errors, which uses 7 of 8. The second bound keeps the
            // positions within n.
            const int errorCount = std::min(static_cast<int>(random() % ((k - erasureCount) / 2 + 1)), n - erasureCount);
            const std::vector<int32_t> positions = randomPositions(random, n, erasureCount + errorCount);
            // Only the first part of the positions is told to the decoder; the rest are errors it
            // has to find itself.
            const std::vector<int32_t> erasures(positions.begin(), positions.begin() + erasureCount);
            std::vector<int32_t> damaged = codewords;
            damage(random, damaged, positions);

            std::vector<int32_t> out;
            const int32_t corrected = correctPdf417Codewords(damaged, erasures, k, out);
            ASSERT_GE(corrected, erasureCount + errorCount) << "k " << k << " trial " << trial;
            ASSERT_TRUE(std::equal(out.begin(), out.end() - k, codewords.begin()));
        }
    }
}

// Beyond capacity the decoder must not claim the original; it fails, or in rare cases
// lands on another codeword. Counted so that a decoder that stops failing shows up.
TEST(Pdf417ErrorCorrection, FailsOrRarelyMiscorrectsBeyondCapacity) {
    std::mt19937 random(417);
    int failed = 0;
    int miscorrected = 0;
    constexpr int kTrials = 300;
    for (int trial = 0; trial < kTrials; ++trial) {
        const int k = (trial % 2 == 0) ? 8 : 16;
        const std::vector<int32_t> codewords = randomCodeword(random, 40, k);
        // Gives 0 to k - 3 erasures, the most the decoder takes, so a failure comes from the
        // number of errors and not from the erasure limit.
        const int erasureCount = static_cast<int>(random() % (k - 2));
        // One to three errors too many: with k = 8 and 3 erasures there are 3 to 5 errors, and
        // even 3 + 2 * 3 = 9 exceeds 8.
        const int errorCount = (k - erasureCount) / 2 + 1 + static_cast<int>(random() % 3);
        const std::vector<int32_t> positions =
            randomPositions(random, static_cast<int>(codewords.size()), erasureCount + errorCount);
        const std::vector<int32_t> erasures(positions.begin(), positions.begin() + erasureCount);
        std::vector<int32_t> damaged = codewords;
        damage(random, damaged, positions);

        std::vector<int32_t> out;
        const int32_t corrected = correctPdf417Codewords(damaged, erasures, k, out);
        if (corrected < 0) {
            ++failed;
            continue;
        }
        ++miscorrected;
        ASSERT_FALSE(std::equal(out.begin(), out.end() - k, codewords.begin())) << "trial " << trial;
        ASSERT_LE(corrected, k) << "a mis-correction still stays within the decoder's capacity";
    }
    EXPECT_EQ(failed + miscorrected, kTrials);
    // 300 / 20 is 15, so at most 14 trials may end on a wrong codeword.
    EXPECT_LT(miscorrected, kTrials / 20) << failed << " failed, " << miscorrected << " mis-corrected";
}

} // namespace
