#include "readers/blurry/BcBlurryScanlineDecoder.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcIBarcode.h"
#include "readers/blurry/BcBlurrySymbologies.h"
#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using blurrytest::GaussianTables;

const GaussianTables& tables() {
    using S = BcSymbology;
    static const GaussianTables shared({symbologyBit(S::ean13), symbologyBit(S::code128), symbologyBit(S::code39),
                                        symbologyBit(S::code93), symbologyBit(S::itf), symbologyBit(S::msiPlessey)},
                                       {0.5f, 0.9f, 1.3f});
    return shared;
}

struct DecodeCase {
    BcSymbology symbology;
    std::string text;
    std::string expected;
    float pixelsPerModule;
    float sigmaModules;
};

std::string decodeProfile(const blurrytest::Profile& profile, const BcBlurrySymbologyGeometry& symbology,
                          const BcActiveSymbologyManager& manager, bool falsePositiveFilter = true) {
    BcBlurryScanlineDecoder decoder(tables(), manager);
    decoder.options.falsePositiveFilter = falsePositiveFilter;
    BcBlurryScanlineOutcome outcome;
    const auto barcode = decoder.decodeScanline(profile.samples, false, {{profile.firstBar, false}},
                                                {{profile.lastBarEnd, false}}, {&symbology}, outcome);
    return barcode ? barcode->data() : std::string();
}

TEST(BlurryScanlineDecoder, ReadsBlurredProfiles) {
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    const std::map<BcSymbology, std::shared_ptr<BcBlurrySymbologyGeometry>> symbologies = {
        {BcSymbology::ean13, std::make_shared<BcBlurrySymbologyEAN13UPCA>()},
        {BcSymbology::upca, std::make_shared<BcBlurrySymbologyEAN13UPCA>()},
        {BcSymbology::ean8, std::make_shared<BcBlurrySymbologyEAN8>()},
        {BcSymbology::upce, std::make_shared<BcBlurrySymbologyUPCE>()},
        {BcSymbology::code128, std::make_shared<BcBlurrySymbologyCode128>()},
        {BcSymbology::code39, std::make_shared<BcBlurrySymbologyCode39>()},
        {BcSymbology::code93, std::make_shared<BcBlurrySymbologyCode93>()},
        {BcSymbology::itf, std::make_shared<BcBlurrySymbologyITF>()},
        {BcSymbology::msiPlessey, std::make_shared<BcBlurrySymbologyMSIPlessey>()},
    };
    const std::vector<DecodeCase> cases = {
        {BcSymbology::ean13, "4006381333931", "4006381333931", 2.0f, 1.0f},
        {BcSymbology::ean13, "9780201379624", "9780201379624", 3.0f, 1.2f},
        {BcSymbology::code128, "ABC-1234", "ABC-1234", 2.0f, 1.0f},
        {BcSymbology::code128, "0123456789", "0123456789", 3.0f, 0.8f},
        {BcSymbology::upca, "0036000291452", "0036000291452", 2.0f, 1.0f},
        // Leading zeros, blurred by more than a module: the fine matcher moves the start onto
        // a guard-like run of bars inside the code.
        {BcSymbology::upca, "0036000291452", "0036000291452", 3.0f, 1.5f},
        {BcSymbology::ean13, "0036000291452", "0036000291452", 3.0f, 1.4f},
        {BcSymbology::ean8, "96385074", "96385074", 2.0f, 1.0f},
        {BcSymbology::upce, "04252614", "04252614", 2.0f, 1.0f},
        {BcSymbology::code39, "CODE39", "CODE39", 2.0f, 1.0f},
        {BcSymbology::code93, "CODE93", "CODE93", 2.0f, 1.0f},
        {BcSymbology::itf, "12345678", "12345678", 2.0f, 1.0f},
        {BcSymbology::msiPlessey, "1234567", "12345674", 2.0f, 1.0f},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pixelsPerModule) + " px, sigma " + std::to_string(c.sigmaModules));
        const auto profile = blurrytest::blurredProfile(c.symbology, c.text, c.pixelsPerModule, c.sigmaModules, 2.0f, 5, 1);
        ASSERT_GT(profile.lastBarEnd, profile.firstBar);
        EXPECT_EQ(decodeProfile(profile, *symbologies.at(c.symbology), manager), c.expected);
    }
}

// Bars that go on right beside the matched windows: a run of bars inside a longer code, or
// a texture, can fit a code's patterns, but a code has light margins.
TEST(BlurryScanlineDecoder, ReadsNothingWithoutLightMarginsUnlessFalsePositivesAreLetThrough) {
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    const BcBlurrySymbologyCode128 symbology;
    constexpr float module = 2.0f;
    auto profile = blurrytest::blurredProfile(BcSymbology::code128, "ABC-1234", module, 1.0f, 2.0f, 5, 1);
    const auto centre = static_cast<float>(profile.lastBarEnd) + 3.0f * module;
    for (size_t i = 0; i < profile.samples.size(); ++i) {
        const float d = (static_cast<float>(i) - centre) / module;
        profile.samples[i] = static_cast<unsigned char>(
            std::max(0.0f, static_cast<float>(profile.samples[i]) - 150.0f * std::exp(-0.5f * d * d)));
    }
    EXPECT_EQ(decodeProfile(profile, symbology, manager), "");
    EXPECT_EQ(decodeProfile(profile, symbology, manager, false), "ABC-1234");
}

// A striped background seen along a scanline, a stripe every 64 samples: the matcher fits
// ITF digit pairs "10" over it at heavy blur, one stripe per pair, and the stripes leave
// light margins as wide as a code's. A code as blurred still shows enough of its bars.
TEST(BlurryScanlineDecoder, ReadsNoInterleavedTwoOfFiveOverStripesButAHeavilyBlurredCode) {
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    const BcBlurrySymbologyITF symbology;
    static const GaussianTables heavy({symbologyBit(BcSymbology::itf)}, {1.3f, 2.2f, 3.1f, 4.0f});
    BcBlurryScanlineDecoder decoder(heavy, manager);
    BcBlurryScanlineOutcome outcome;
    Waveform<unsigned char> stripes(KbVector<unsigned char>(719));
    for (size_t i = 0; i < stripes.size(); ++i)
        stripes[i] = static_cast<unsigned char>(150.0 + 45.0 * std::cos(2.0 * M_PI * static_cast<double>(i) / 64.0));
    EXPECT_EQ(decoder.decodeScanline(stripes, false, {{143, false}}, {{560, false}}, {&symbology}, outcome), nullptr);

    const auto code = blurrytest::blurredProfile(BcSymbology::itf, "12345678", 3.0f, 1.5f, 2.0f, 5, 1);
    const auto barcode = decoder.decodeScanline(code.samples, false, {{code.firstBar, false}},
                                                {{code.lastBarEnd, false}}, {&symbology}, outcome);
    ASSERT_NE(barcode, nullptr);
    EXPECT_EQ(barcode->data(), "12345678");
}

}  // namespace

// A look-alike of a postal code's even bars beside it, which read as an MSI Plessey code of
// zeros: every check digit of zeros is zero, so nothing checks such a grating.
TEST(BlurryScanlineDecoder, ReadsNoMSIPlesseyOfZerosFromAGrating) {
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    const auto grating = blurrytest::blurredProfile(BcSymbology::msiPlessey, "000000000", 2.0f, 1.0f, 2.0f, 5, 1);
    EXPECT_EQ(decodeProfile(grating, BcBlurrySymbologyMSIPlessey(), manager), "");
    EXPECT_EQ(decodeProfile(grating, BcBlurrySymbologyMSIPlessey(), manager, false), "");
}
