#include "readers/blurry/BcQuietZoneCheck.h"

#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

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

// Codes blurred as much as the blurry reader reads them, with some noise: the margins beside
// their outer bars stay as light as their spaces.
TEST(QuietZoneCheck, BlurredCodesKeepTheirQuietZones) {
    struct Case {
        BcSymbology symbology;
        std::string text;
        float pixelsPerModule;
        float sigmaModules;
    };
    const Case cases[] = {
        {BcSymbology::ean13, "4006381333931", 2.0f, 1.0f}, {BcSymbology::ean13, "4006381333931", 3.0f, 1.3f},
        {BcSymbology::msiPlessey, "1234567", 3.0f, 1.0f},  {BcSymbology::msiPlessey, "1234567", 2.0f, 1.3f},
        {BcSymbology::itf, "12345678", 3.0f, 1.0f},        {BcSymbology::code39, "CODE39", 1.5f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pixelsPerModule) + " px, sigma " +
                     std::to_string(c.sigmaModules));
        const auto profile =
            blurrytest::blurredProfile(c.symbology, c.text, c.pixelsPerModule, c.sigmaModules, 4.0f, 5, 1);
        ASSERT_GT(profile.lastBarEnd, profile.firstBar);
        EXPECT_TRUE(hasQuietZones(profile.samples, profile.firstBar, profile.lastBarEnd, c.pixelsPerModule));
    }
}

// A textured background's regular waves along a scanline, over which the blurry reader fitted
// whole codes with modules of several pixels: the margins it looked at beside them lay on the
// light half of a wave, lighter than halfway down but darker than a quiet zone.
TEST(QuietZoneCheck, WavesBesideACodeFittedOverThemAreNoQuietZone) {
    struct Case {
        const char* name;
        size_t length;
        double frequency;  // radians a sample
        double phase;
        int32_t start;
        int32_t end;
        float moduleSamples;
    };
    const Case cases[] = {
        {"ITF \"10101010\" along an Aztec frame's background", 1280, 0.0535, 2.749, 201, 751, 7.38f},
        {"EAN-13 \"8376503593465\" across a Micro QR frame's background", 720, 0.1115, 0.0, 119, 441, 3.32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waveform<unsigned char> waves(KbVector<unsigned char>(c.length));
        for (size_t i = 0; i < waves.size(); ++i)
            waves[i] =
                static_cast<unsigned char>(150.0 + 50.0 * std::cos(c.frequency * static_cast<double>(i) + c.phase));
        EXPECT_FALSE(hasQuietZones(waves, c.start, c.end, c.moduleSamples));
    }
}

// A scanline crossing a blurred MSI Plessey code at 30 degrees enters and leaves it through
// the ends of its bars. The blurry reader fitted "234567" between samples 61 and 337, inside
// the code, where the cut bars beside the fitted ends pass for margins lighter than halfway.
constexpr unsigned char kObliqueMsiScanline[] = {
    224, 222, 230, 225, 222, 224, 224, 221, 227, 223, 223, 223, 228, 220, 224, 226, 226, 229, 223, 223, 225, 226, 226,
    227, 219, 224, 221, 225, 224, 229, 224, 222, 223, 221, 228, 220, 221, 218, 213, 213, 206, 204, 198, 192, 187, 186,
    186, 189, 185, 184, 172, 162, 159, 154, 150, 162, 169, 171, 164, 157, 152, 132, 118, 107,  96,  91,  94,  99, 107,
    115, 121, 126, 135, 135, 138, 150, 161, 165, 172, 167, 171, 164, 157, 151, 149, 153, 157, 162, 165, 166, 160, 154,
    140, 119, 106,  97,  94,  89, 100, 106, 114, 118, 125, 126, 132, 137, 148, 156, 165, 169, 175, 171, 160, 154, 155,
    157, 153, 165, 164, 176, 171, 169, 167, 159, 155, 150, 147, 152, 157, 162, 169, 166, 154, 146, 130, 118, 103,  94,
     87,  93, 102, 104, 104, 108, 107, 102,  90,  89,  87,  89,  97, 109, 117, 122, 125, 129, 136, 140, 150, 156, 164,
    167, 169, 160, 145, 133, 116, 103,  93,  91,  92, 102, 105, 118, 123, 128, 133, 134, 145, 154, 157, 168, 172, 174,
    168, 159, 157, 148, 151, 156, 159, 167, 174, 173, 172, 166, 157, 156, 153, 151, 160, 164, 172, 166, 164, 157, 147,
    126, 111, 100,  94,  93,  97, 102, 112, 110, 126, 129, 133, 136, 145, 159, 163, 170, 166, 165, 155, 135, 123, 111,
     97,  91,  92,  97, 104, 111, 124, 130, 130, 134, 138, 149, 156, 166, 167, 168, 158, 151, 138, 120, 108,  92,  91,
     91,  94, 100, 110, 109, 112, 104,  95,  89,  86,  93,  92, 103, 110, 121, 124, 124, 135, 142, 147, 159, 164, 167,
    173, 165, 164, 158, 155, 147, 150, 155, 163, 163, 168, 163, 161, 151, 125, 112,  95,  92,  88,  91,  97, 109, 107,
    105, 105,  97,  93,  87,  88,  90,  98,  99, 109, 104, 107, 103,  94,  91,  92,  93,  91, 103, 108, 116, 123, 130,
    131, 140, 146, 153, 163, 168, 164, 161, 154, 135, 125, 113, 105,  99, 107, 112, 121, 137, 149, 153, 167, 176, 187,
    192, 202, 207, 207, 213, 214, 213, 218, 222, 221, 221, 218, 219, 227, 225, 222, 224, 226, 226, 224, 224, 225, 227,
    221, 225, 226, 222, 224, 225, 224, 224, 224, 223, 222, 225, 221, 227, 222, 226, 222, 223, 224, 225, 225, 225, 222,
    225, 222, 219, 223, 223, 218, 216, 214, 219,
};

TEST(QuietZoneCheck, CutBarsBesideAPartOfACodeAreNoQuietZone) {
    Waveform<unsigned char> profile(std::size(kObliqueMsiScanline));
    std::copy(std::begin(kObliqueMsiScanline), std::end(kObliqueMsiScanline), profile.data());
    EXPECT_FALSE(hasQuietZones(profile, 61, 337, 3.41f));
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
