/*
 * Checks the resampling of a byte profile to another length, both in place on a vector and as a
 * range written to a caller's buffer. Hand-worked vectors fix the results for equal, longer and
 * shorter lengths, then wider sweeps cover window bounds when shrinking and rounding when growing.
 * The range test takes the whole-vector result as its reference, so it proves only that the two
 * functions agree and leaves the values themselves to the other tests.
 */
#include "readers/blurry/BcResampleByteVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Inputs must lie in 0 to 255, as the cast would wrap anything else.
KbVector<unsigned char> bytes(const std::vector<int>& values) {
    KbVector<unsigned char> v(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        v[i] = static_cast<unsigned char>(values[i]);
    return v;
}

std::vector<int> values(const KbVector<unsigned char>& v) { return {v.begin(), v.end()}; }

TEST(ResampleByteVector, SameLengthGrowAndShrink) {
    struct Case {
        const char* name;
        std::vector<int> in;
        size_t length;
        std::vector<int> out;
    };
    // Growing 2 samples to 4 steps by 0.5: positions 0, 0.5 and 1 give 0, 50 and 100, and 1.5,
    // with no right neighbour, holds 100. In the thirds case the first window gives (0 + 2 * 40 +
    // 0) / 4 = 20.
    const std::vector<Case> cases = {
        {"unchanged", {1, 2, 3}, 3, {1, 2, 3}},
        {"linear growth", {0, 100}, 4, {0, 50, 100, 100}},
        // Ratio 2: windows [0,2) [2,4) weighted 1, 1.
        {"halving", {10, 30, 50, 70}, 2, {20, 60}},
        // Ratio 3: windows of three samples weighted 1, 2, 1.
        {"thirds", {0, 40, 0, 100, 100, 100}, 2, {20, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KbVector<unsigned char> v = bytes(c.in);
        resampleByteVector(v, c.length);
        EXPECT_EQ(values(v), c.out);
    }
}

TEST(ResampleByteVector, WindowsStayInsideTheInputAtAnyRatio) {
    // Large codes shrink by ratios far above 7 and land on fractional window ends: the last
    // window must end at the input's end, and wide windows still average their samples.
    for (size_t old : {97u, 500u, 1279u, 2000u}) {
        for (size_t length : {11u, 37u, 96u}) {
            SCOPED_TRACE(testing::Message() << old << " -> " << length);
            std::vector<int> ramp(old, 200);
            // The single dark sample sits at the very end, so an earlier window reaching too far
            // shows as a value below 200.
            ramp.back() = 0;
            KbVector<unsigned char> v = bytes(ramp);
            resampleByteVector(v, length);
            ASSERT_EQ(v.size(), length);
            for (size_t i = 0; i + 1 < length; ++i)
                EXPECT_EQ(v[i], 200);
            EXPECT_LE(v[length - 1], 200);
        }
    }
}

// Growing interpolates linearly and rounds halves up, as lround does, at every ratio.
TEST(ResampleByteVector, GrowthRoundsLikeLround) {
    // The fixed seed repeats the same samples on every run.
    std::mt19937 random(9);
    for (const size_t old : {2u, 7u, 64u}) {
        KbVector<unsigned char> profile(old);
        for (unsigned char& sample : profile)
            sample = static_cast<unsigned char>(random());
        for (size_t length = old + 1; length < 4 * old + 3; ++length) {
            KbVector<unsigned char> grown(profile);
            resampleByteVector(grown, length);
            // Kept in float because the comparison below is exact, and double could round a near
            // half the other way.
            const float ratio = static_cast<float>(old) / static_cast<float>(length);
            for (size_t i = 0; i < length; ++i) {
                const float x = static_cast<float>(i) * ratio;
                const auto p = static_cast<size_t>(std::floor(x));
                const long expected =
                    p + 1 < old ? std::lround(static_cast<float>(profile[p + 1]) * (x - static_cast<float>(p)) +
                                              static_cast<float>(profile[p]) * (static_cast<float>(p + 1) - x))
                                : profile[old - 1];
                ASSERT_EQ(grown[i], expected) << old << " -> " << length << " at " << i;
            }
        }
    }
}

// A range of the resampled profile, worked out alone, is that part of the whole.
TEST(ResampleByteVector, RangeEqualsThatPartOfTheWhole) {
    std::mt19937 random(5);
    // Length 0 matters too: an empty profile must still yield as many bytes as asked for.
    for (const size_t old : {0u, 1u, 40u, 333u}) {
        KbVector<unsigned char> profile(old);
        for (unsigned char& sample : profile)
            sample = static_cast<unsigned char>(random());
        for (const size_t length : {1u, 25u, 40u, 97u, 700u}) {
            SCOPED_TRACE(testing::Message() << old << " -> " << length);
            KbVector<unsigned char> whole(profile);
            resampleByteVector(whole, length);
            for (const auto& [first, end] : {std::pair<size_t, size_t>{0, length}, {length / 3, length / 2},
                                             {length - 1, length}, {length / 2, length / 2}}) {
                // Prefilled with 7 so that bytes left unwritten tend to show; index 0 holds the
                // sample at first.
                std::vector<unsigned char> part(end - first, 7);
                resampleByteRange(profile.data(), old, length, first, end, part.data());
                EXPECT_EQ(part, std::vector<unsigned char>(whole.data() + first, whole.data() + end));
            }
        }
    }
}

}  // namespace
