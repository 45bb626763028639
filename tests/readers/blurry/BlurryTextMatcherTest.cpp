/*
 * Measures how far a blurred profile lies from the pattern that a given text would produce. The
 * profile is cut to its bars, resampled to the table's scale and normalized, in that order, before
 * distanceTo() compares it with a text at a blur level. Symbologies without support must answer
 * with no value.
 */
#include "readers/blurry/BcBlurryTextMatcher.h"

#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcNormalizeWaveform.h"
#include "readers/blurry/BcResampleByteVector.h"
#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

namespace {

TEST(BlurryTextMatcher, TheRightTextLiesNearerThanAWrongOne) {
    const blurrytest::GaussianTables tables({symbologyBit(BcSymbology::code128)}, {0.8f});
    const BcBlurrySymbologyCode128 symbology;
    BcBlurryTextMatcher matcher(tables, symbology);
    ASSERT_TRUE(matcher.isSupported());

    const auto profile = blurrytest::blurredProfile(BcSymbology::code128, "BLUR", 2.5f, 0.8f, 1.0f, 5, 1);
    // The margins have to go first: the resampling below spreads the whole vector over the code's
    // 79 modules, giving 237 samples, and leftover margin would shift each symbol.
    KbVector<unsigned char> code(static_cast<size_t>(profile.lastBarEnd - profile.firstBar));
    std::copy_n(profile.samples.data() + profile.firstBar, code.size(), code.data());
    // The code's modules at the table's three samples per module: start, four symbols, check, stop.
    resampleByteVector(code, 3 * (11 * 6 + 13));
    KbVector<unsigned char> observed;
    normalizeWaveformWindow(code.data(), code.size(), observed);

    const auto right = matcher.distanceTo(observed, "BLUR", 0);
    ASSERT_TRUE(right.has_value());
    EXPECT_LT(*right, 800);
    EXPECT_EQ(matcher.lastDistance(), *right);
    // BLUE has as many symbols as BLUR, so only the differing symbols can raise the distance.
    const auto wrong = matcher.distanceTo(observed, "BLUE", 0);
    ASSERT_TRUE(wrong.has_value());
    EXPECT_GT(*wrong, *right + 300);
    EXPECT_EQ(matcher.distanceTo(observed, "BLUR", 5), matcher.lastDistance()) << "no table at that level";
}

TEST(BlurryTextMatcher, AnswersNotSupportedForITFAndMSIPlessey) {
    const blurrytest::GaussianTables tables({}, {0.8f});
    const BcBlurrySymbologyITF itf;
    const BcBlurrySymbologyMSIPlessey msi;
    // The casts give the braced list one element type; two different pointer types could not be
    // deduced.
    for (const BcBlurrySymbologyGeometry* symbology : {static_cast<const BcBlurrySymbologyGeometry*>(&itf),
                                                        static_cast<const BcBlurrySymbologyGeometry*>(&msi)}) {
        BcBlurryTextMatcher matcher(tables, *symbology);
        EXPECT_FALSE(matcher.isSupported());
        EXPECT_FALSE(matcher.distanceTo(KbVector<unsigned char>(40), "1234", 0).has_value());
    }
}

}  // namespace
