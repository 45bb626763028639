#include "readers/twod/ProfileRuns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace zxing;

namespace {

ProfileRuns runs(std::vector<uint16_t> widths, bool firstIsColourOne = false) {
    return {firstIsColourOne, std::move(widths)};
}

TEST(ProfileRuns, FindsOneCentrePerModule) {
    struct Case {
        const char* name;
        ProfileRuns profile;
        ProfileRunParameters parameters;
        std::vector<float> centres;
    };
    std::vector<float> everyFour;
    for (int k = 0; k < 14; ++k)
        everyFour.push_back(2 + 4 * float(k));
    const Case cases[] = {
        {"regular modules of four", runs(std::vector<uint16_t>(14, 4)), {5, 0, 0}, everyFour},
        {"regular, with the hints of a timing edge", runs(std::vector<uint16_t>(14, 4)), {5, 1, 2}, everyFour},
        // Two light modules merged into one run of eight still give two centres.
        {"merged neighbours", runs({4, 4, 4, 4, 4, 8, 4, 4, 4, 4, 4, 4, 4}), {5, 1, 2}, everyFour},
        {"five runs are enough", runs({4, 4, 4, 4, 4}), {5, 0, 0}, {2, 6, 10, 14, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> centres;
        ASSERT_TRUE(analyzeProfileRuns(c.parameters, c.profile, centres));
        ASSERT_EQ(centres.size(), c.centres.size());
        for (size_t i = 0; i < centres.size(); ++i)
            EXPECT_NEAR(centres[i], c.centres[i], 0.5f) << i;
    }
}

TEST(ProfileRuns, EndHintsAddOrDropTheModuleAtTheirEnd) {
    // Thirteen regular modules starting and ending with colour 0: an end hint that
    // wants the module beyond the end to be of colour 0 asks for one more module of
    // colour 1 there, or takes the last one away, never more.
    std::vector<float> plain;
    std::vector<float> hinted;
    ASSERT_TRUE(analyzeProfileRuns({5, 0, 0}, runs(std::vector<uint16_t>(13, 4)), plain));
    ASSERT_TRUE(analyzeProfileRuns({5, 0, 2}, runs(std::vector<uint16_t>(13, 4)), hinted));
    ASSERT_EQ(plain.size(), 13u);
    EXPECT_EQ(std::abs(int(hinted.size()) - 13), 1);
    EXPECT_FLOAT_EQ(hinted.front(), plain.front());
}

TEST(ProfileRuns, RefusesProfilesWithoutAPitch) {
    struct Case {
        const char* name;
        ProfileRuns profile;
    };
    const Case cases[] = {
        {"four runs", runs({4, 4, 4, 4})},
        {"no runs", runs({})},
        // Every inner pair is far from the median pair's length.
        {"no inner pair near the median", runs({5, 5, 1, 1, 60, 60})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> centres{1, 2, 3};
        EXPECT_FALSE(analyzeProfileRuns({5, 0, 0}, c.profile, centres));
        EXPECT_TRUE(centres.empty());
    }
}

} // namespace
