#include "readers/blurry/BcQuietZoneCheck.h"

#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kModule = 2.0f;

// A dark stroke of one module, blurred like the code, this many modules beyond the code's end
// (negative: before its start).
void addStroke(blurrytest::Profile& profile, float modules) {
    const float centre = modules < 0 ? static_cast<float>(profile.firstBar) + modules * kModule
                                     : static_cast<float>(profile.lastBarEnd) + modules * kModule;
    for (size_t i = 0; i < profile.samples.size(); ++i) {
        const float d = (static_cast<float>(i) - centre) / kModule;
        const float darkening = 120.0f * std::exp(-0.5f * d * d);
        profile.samples[i] = static_cast<unsigned char>(std::max(0.0f, profile.samples[i] - darkening));
    }
}

TEST(QuietZoneCheck, MarginsMustStayLightOnBothSides) {
    struct Case {
        const char* name;
        float strokeModules;  // 0: none
        bool quiet;
    };
    const Case cases[] = {
        {"light margins", 0.0f, true},
        {"a stroke four modules after the end", 4.0f, false},
        {"a stroke four modules before the start", -4.0f, false},
        {"a stroke beyond the margin looked at", 9.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = blurrytest::blurredProfile(BcSymbology::code128, "ABC-1234", kModule, 1.0f, 2.0f, 5, 1);
        if (c.strokeModules != 0.0f)
            addStroke(profile, c.strokeModules);
        EXPECT_EQ(hasQuietZones(profile.samples, profile.firstBar, profile.lastBarEnd, kModule), c.quiet);
    }
}

TEST(QuietZoneCheck, AMarginCutByTheProfileCannotBeTold) {
    const auto profile = blurrytest::blurredProfile(BcSymbology::code128, "ABC-1234", kModule, 1.0f, 2.0f, 5, 1);
    for (const auto& [modulesLeft, quiet] : {std::pair{2, false}, std::pair{5, true}}) {
        const auto length = static_cast<size_t>(profile.lastBarEnd + modulesLeft * static_cast<int>(kModule));
        Waveform<unsigned char> cut(length);
        std::copy_n(profile.samples.data(), length, cut.data());
        EXPECT_EQ(hasQuietZones(cut, profile.firstBar, profile.lastBarEnd, kModule), quiet) << modulesLeft;
    }
    EXPECT_FALSE(hasQuietZones(profile.samples, -1, profile.lastBarEnd, kModule));
}

}  // namespace
