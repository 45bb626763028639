/*
 * Checks the lower bound on dark runs that a blurry fit must show before it is believed. Two
 * backgrounds that once passed as codes, hatching and broad waves, must fall below the bound,
 * while really blurred codes must reach it. The middle test runs the whole scanline decoder and
 * counts table requests, to show that the bound acts before the costly matching. The bound depends
 * on the symbology and the number of positions, so both go into each comparison.
 */
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcSymbology.h"
#include "readers/blurry/BcBlurryScanlineDecoder.h"
#include "readers/blurry/BcBlurrySymbologies.h"
#include "readers/blurry/BcQuietZoneCheck.h"
#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace {

// A scanline of a product photo crossing a patch of diagonal hatching at a shallow angle: the
// blurry reader fitted a Code 39 "$M-$M-$M-$M" (12 positions, modules of half a sample) between
// samples 103 and 205, where nine stripes lie, and found light margins beside it.
constexpr unsigned char kHatchingScanline[] = {
    142, 145, 145, 146, 144, 147, 144, 144, 145, 147, 142, 142, 141, 135, 121, 101, 91,  100, 121, 137, 144, 141, 132,
    108, 70,  43,  34,  40,  62,  97,  129, 140, 141, 139, 124, 85,  53,  37,  34,  37,  62,  102, 129, 139, 140, 133,
    121, 84,  47,  36,  35,  49,  85,  120, 140, 143, 142, 129, 106, 72,  43,  36,  34,  52,  86,  119, 137, 139, 137,
    129, 100, 62,  37,  31,  40,  66,  99,  130, 141, 137, 139, 119, 86,  51,  33,  35,  41,  71,  110, 130, 143, 141,
    133, 111, 75,  48,  35,  34,  53,  86,  122, 130, 138, 136, 129, 103, 67,  42,  35,  38,  58,  92,  122, 140, 137,
    135, 118, 84,  52,  35,  29,  39,  65,  104, 131, 140, 136, 137, 117, 82,  49,  35,  34,  50,  83,  114, 136, 138,
    134, 125, 96,  67,  41,  28,  34,  50,  85,  117, 131, 136, 137, 124, 97,  66,  41,  33,  44,  72,  103, 130, 135,
    130, 133, 117, 79,  50,  37,  33,  43,  71,  105, 129, 134, 136, 131, 106, 73,  41,  31,  35,  47,  83,  115, 134,
    134, 125, 119, 97,  62,  39,  35,  38,  60,  94,  120, 130, 135, 133, 118, 89,  54,  30,  30,  41,  68,  103, 124,
    138, 136, 130, 117, 80,  48,  35,  29,  47,  79,  111, 131, 136, 133, 127, 105, 68,  38,  29,  35,  55,  85,  112,
    129, 132, 133, 123, 91,  60,  38,  33,  39,  68,  104, 127, 133, 131, 128, 107, 71,  44,  33,  30,  40,  67,  105,
    128, 131, 129, 125, 106, 70,  38,  29,  31,  54,  86,  112, 128, 130, 125, 116, 89,  56,  36,  32,  37,  54,  89,
    120, 130, 130, 129, 113, 80,  51,  34,  30,  37,  67,  102, 122, 129, 133, 126, 106, 73,  47,  28,  30,  43,  77,
    109, 124, 128, 123, 118, 91,  63,  40,  30,  33,  52,  84,  116, 129, 129, 124, 113, 90,  57,
};

// Nine stripes stand where twelve Code 39 characters of five bars each should be, which is what
// the dark run count exposes.
TEST(BlurryDarkRunBounds, AHatchedPatchFittedAsCode39ShowsTooFewBars) {
    Waveform<unsigned char> profile(std::size(kHatchingScanline));
    std::copy(std::begin(kHatchingScanline), std::end(kHatchingScanline), profile.data());
    // Margins of a few samples fit between the stripes, but none as light as a quiet zone:
    // both guards refuse the fit.
    EXPECT_FALSE(hasQuietZones(profile, 103, 205, 0.54f));
    EXPECT_LT(darkRuns(profile, 103, 205), BcBlurrySymbologyCode39().minimumDarkRuns(12));
    // A minimum of 0 means that the dark run rule never refuses a fit.
    EXPECT_EQ(BcBlurrySymbologyCode128().minimumDarkRuns(12), 0) << "Code 128 has a check character of its own";
}

// A textured background's broad waves, along which the blurry reader fitted a UPC-E
// "17397724" between samples 120 and 283 over three dark runs.
TEST(BlurryDarkRunBounds, BroadWavesFittedAsUPCEShowTooFewBars) {
    Waveform<unsigned char> waves(KbVector<unsigned char>(400));
    // Brightness swings between 100 and 200 with a period of 2 * pi / 0.12, about 52 samples, so
    // the 163 samples from 120 to 283 hold only about three waves.
    for (size_t i = 0; i < waves.size(); ++i)
        waves[i] = static_cast<unsigned char>(150.0 + 50.0 * std::sin(static_cast<double>(i) * 0.12));
    EXPECT_LT(darkRuns(waves, 120, 283), BcBlurrySymbologyUPCE().minimumDarkRuns(BcBlurrySymbologyUPCE::digitCount));
}

// Counts the tables asked for: the matching of a count asks for its levels' tables.
class CountingTables : public blurrytest::GaussianTables {
public:
    using GaussianTables::GaussianTables;
    // Counts the request, then answers like the base class, so decoding behaves as it would
    // without the counter.
    std::shared_ptr<const BcPatternTable> getTable(uint32_t bit, int32_t level) const override {
        ++requests;
        return GaussianTables::getTable(bit, level);
    }
    // Mutable because getTable is const and the decoder is given a const object.
    mutable int32_t requests = 0;
};

// The count the dark runs rule out is left before any position is matched, not after.
TEST(BlurryDarkRunBounds, AHatchedPatchIsNotMatchedForACodeLongerThanItsBars) {
    Waveform<unsigned char> profile(std::size(kHatchingScanline));
    std::copy(std::begin(kHatchingScanline), std::end(kHatchingScanline), profile.data());
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    BcBlurrySymbologyCode39 symbology;
    // Only the count of 12 positions is allowed, the one that fits the patch, so a shorter reading
    // cannot blur the result.
    symbology.setAdmissibleSymbolCounts(12, 12);
    const CountingTables tables({symbologyBit(BcSymbology::code39)}, {0.5f, 0.9f, 1.3f});
    // The unfiltered pass is the control: it proves that the patch would be read, so the null
    // result of the filtered pass comes from the filter.
    for (const bool filter : {true, false}) {
        SCOPED_TRACE(filter ? "false positives filtered" : "false positives let through");
        // Both passes share the tables, so the counter starts again for each.
        tables.requests = 0;
        BcBlurryScanlineDecoder decoder(tables, manager);
        decoder.options.falsePositiveFilter = filter;
        BcBlurryScanlineOutcome outcome;
        // The start and end of the fit are handed in as the only candidates, so the test does not
        // depend on how edges are searched for.
        const auto barcode = decoder.decodeScanline(profile, false, {{103, false}}, {{205, false}}, {&symbology}, outcome);
        EXPECT_EQ(barcode == nullptr, filter) << "the patch reads as the Code 39 it fits only unfiltered";
        // A null barcode alone could also mean a refusal after matching; zero requests show that
        // matching never began.
        EXPECT_EQ(tables.requests > 0, !filter);
    }
}

TEST(BlurryDarkRunBounds, BlurredCodesShowEnoughBars) {
    struct Case {
        BcSymbology symbology;
        std::string text;
        // Counted in the symbology's own positions, not in characters of the text. The Code 39 and
        // MSI rows have one more than their text, while a UPC-E text of 8 digits has 6, since the
        // first and last digits are carried by the parity of the others.
        int32_t symbolCount;
        float pixelsPerModule;
        float sigmaModules;
    };
    // Mixes wide and narrow modules with light and heavy blur, because blur merges neighbouring
    // bars and lowers the count. Raising a minimum too far would make real codes fail here.
    const Case cases[] = {
        {BcSymbology::code39, "CODE39", 7, 2.0f, 1.0f},
        {BcSymbology::code39, "CODE39", 7, 3.0f, 1.3f},
        {BcSymbology::code39, "CODE39", 7, 0.7f, 0.9f},
        {BcSymbology::code39, "W-X.Y Z", 8, 2.0f, 1.3f},
        {BcSymbology::msiPlessey, "1234567", 8, 2.0f, 1.0f},
        {BcSymbology::msiPlessey, "1234567", 8, 3.0f, 1.3f},
        {BcSymbology::upce, "04252614", 6, 2.0f, 1.0f},
        {BcSymbology::upce, "04252614", 6, 3.0f, 1.3f},
        {BcSymbology::upce, "01234565", 6, 1.5f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pixelsPerModule) + " px, sigma " + std::to_string(c.sigmaModules));
        const auto profile = blurrytest::blurredProfile(c.symbology, c.text, c.pixelsPerModule, c.sigmaModules, 2.0f, 5, 1);
        // Without a proper span between the first and last bar, the count below would mean
        // nothing, so the test stops.
        ASSERT_GT(profile.lastBarEnd, profile.firstBar);
        // Counted with the same function as for the false fits above, so both sides of the bound
        // are measured alike.
        const int32_t shown = darkRuns(profile.samples, profile.firstBar, profile.lastBarEnd);
        if (c.symbology == BcSymbology::code39)
            EXPECT_GE(shown, BcBlurrySymbologyCode39().minimumDarkRuns(c.symbolCount));
        else if (c.symbology == BcSymbology::upce)
            EXPECT_GE(shown, BcBlurrySymbologyUPCE().minimumDarkRuns(c.symbolCount));
        else
            EXPECT_GE(shown, BcBlurrySymbologyMSIPlessey().minimumDarkRuns(c.symbolCount));
    }
}

}  // namespace
