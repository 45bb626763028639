#include "readers/multiline/BcPostalComb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

// A profile along the tracker band of bars half a pitch wide, their centres where the
// comb's cycles are whole, each sample the mean of four across its width.
std::vector<float> drawProfile(const BcPostalComb& bars, float firstAlong, int count) {
    std::vector<float> profile;
    for (int i = 0; i < count; ++i) {
        float value = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const float t = firstAlong + (float(i) + (float(k) - 1.5f) / 4.0f) * bcPostalSampleStep;
            const float cycles = bars.cyclesAt(t);
            const bool onBar = std::abs(cycles - std::round(cycles)) < 0.25f;
            value += onBar ? 40.0f : 220.0f;
        }
        profile.push_back(value / 4.0f);
    }
    return profile;
}

// Upright and seen obliquely either way, the pitch going from 3.3 to 1.9 pixels or back
// along the profile, and from a guess a tenth off the pitch in its middle: every bar
// centre found lies within a fifth of a pixel of where it was drawn.
TEST(PostalComb, FindsTheBarsOfACombSeenInPerspective) {
    struct Case {
        float frequency;
        float bend;
        float phase;
    };
    const Case cases[] = {{0.4f, 0.0f, 0.3f}, {0.4f, 0.0018f, -0.2f}, {0.4f, -0.0018f, 0.45f}, {0.3f, 0.0f, 0.0f}};
    constexpr float firstAlong = -80.0f;
    constexpr int count = 321;
    for (const Case& c : cases) {
        const BcPostalComb drawn{c.frequency, c.bend, c.phase};
        const std::vector<float> profile = drawProfile(drawn, firstAlong, count);
        const std::optional<BcPostalComb> found = bcCombAlong(profile, firstAlong, {1.1f * c.frequency});
        ASSERT_TRUE(found) << c.bend;
        const float shift = std::round(found->cyclesAt(drawn.centreOf(0.0f)));
        const std::vector<float> centres = drawn.centres(firstAlong + 2.0f, -firstAlong - 2.0f);
        ASSERT_GT(centres.size(), 40u);
        for (size_t k = 0; k < centres.size(); ++k) {
            const float cycle = std::round(drawn.cyclesAt(centres[k]));
            EXPECT_NEAR(found->centreOf(cycle + shift), centres[k], 0.2f) << c.bend << " bar " << k;
        }
    }
}

// The centres are where the cycles are whole, in order, and none lies beyond the range.
TEST(PostalComb, ListsTheCentresWhereTheCyclesAreWhole) {
    for (const float bend : {0.0f, 0.004f, -0.004f}) {
        const BcPostalComb comb{0.35f, bend, 0.3f};
        const std::vector<float> centres = comb.centres(-60.0f, 60.0f);
        ASSERT_GT(centres.size(), 30u);
        for (size_t k = 0; k < centres.size(); ++k) {
            EXPECT_NEAR(comb.cyclesAt(centres[k]), std::round(comb.cyclesAt(centres[k])), 1e-3f);
            EXPECT_GE(centres[k], -60.0f);
            EXPECT_LE(centres[k], 60.0f);
            if (k > 0)
                EXPECT_NEAR(centres[k] - centres[k - 1], comb.pitchAt(0.5f * (centres[k] + centres[k - 1])), 0.05f);
        }
    }
}

} // namespace
