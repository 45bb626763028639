#include "readers/blurry/BcResampleByteVector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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

}  // namespace
