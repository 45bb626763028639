#include "readers/blurry/BcBlurryScanlineDecoder.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcIBarcode.h"
#include "readers/blurry/BcBlurrySymbologies.h"
#include "tests/readers/blurry/BlurryTestTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using blurrytest::GaussianTables;

const GaussianTables& tables() {
    static const GaussianTables shared({symbologyBit(BcSymbology::ean13), symbologyBit(BcSymbology::code128)},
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
                          const BcActiveSymbologyManager& manager) {
    BcBlurryScanlineDecoder decoder(tables(), manager);
    BcBlurryScanlineOutcome outcome;
    const auto barcode = decoder.decodeScanline(profile.samples, false, {{profile.firstBar, false}},
                                                {{profile.lastBarEnd, false}}, {&symbology}, outcome);
    return barcode ? barcode->data() : std::string();
}

TEST(BlurryScanlineDecoder, ReadsBlurredProfiles) {
    BcActiveSymbologyManager manager;
    manager.enableAllSymbologies();
    const BcBlurrySymbologyEAN13UPCA ean13;
    const BcBlurrySymbologyCode128 code128;
    const std::vector<DecodeCase> cases = {
        {BcSymbology::ean13, "4006381333931", "4006381333931", 2.0f, 1.0f},
        {BcSymbology::ean13, "9780201379624", "9780201379624", 3.0f, 1.2f},
        {BcSymbology::code128, "ABC-1234", "ABC-1234", 2.0f, 1.0f},
        {BcSymbology::code128, "0123456789", "0123456789", 3.0f, 0.8f},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pixelsPerModule) + " px, sigma " + std::to_string(c.sigmaModules));
        const auto profile = blurrytest::blurredProfile(c.symbology, c.text, c.pixelsPerModule, c.sigmaModules, 2.0f, 5, 1);
        ASSERT_GT(profile.lastBarEnd, profile.firstBar);
        const BcBlurrySymbologyGeometry& symbology =
            c.symbology == BcSymbology::ean13 ? static_cast<const BcBlurrySymbologyGeometry&>(ean13) : code128;
        EXPECT_EQ(decodeProfile(profile, symbology, manager), c.expected);
    }
}

}  // namespace
