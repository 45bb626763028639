// Pattern edges that noise lines up by chance can pass for a code's two
// boundaries. The averaged scanline between them is then a copy of one scanline,
// and where that one leaves a turned ITF code through its long side right after
// a pair that ends like a stop pattern, it shows a shorter, valid ITF code. The
// check that the quiet zones lie across the bars must look at the pixels those
// samples came from, not at the chance boundaries.
#include "CodeFrame.h"
#include "Sharp1dEngineFixture.h"
#include "ZintDiscreteCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

class ChanceBoundaryTest : public sharp1dtest::Sharp1dEngine {
protected:
    // Every symbol count allowed and no check digit asked for: nothing but the
    // reader's own tests stands between a cut-off part and a reported code.
    ChanceBoundaryTest() {
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 64; ++n)
            counts.push_back(n);
        settings->setSymbologyEnabled(BcSymbology::itf, true);
        settings->setActiveSymbolCounts(BcSymbology::itf, counts);
        settings->findSymbologySettings(BcSymbology::itf)->checksums().assign({});
        apply();
    }
};

// A light label on a gray, noisy page; the noise seed is one whose chance
// pattern edges made the boundaries.
TEST_F(ChanceBoundaryTest, AveragedScanlineGivesNoPartOfATurnedItfCode) {
    const auto found = std::find_if(zintdiscrete::kCodes.begin(), zintdiscrete::kCodes.end(),
                                    [](const zintdiscrete::Code& c) { return std::string_view(c.name) == "Itf8"; });
    ASSERT_NE(found, zintdiscrete::kCodes.end());
    const zintdiscrete::Code& itf = *found;
    constexpr std::size_t kQuietModules = 10;
    std::vector<bool> modules(kQuietModules, false);
    const std::vector<bool> bars = zintdump::modules(itf.dump);
    modules.insert(modules.end(), bars.begin(), bars.end());
    modules.resize(modules.size() + kQuietModules, false);

    codeframe::Placement placement;
    placement.moduleSize = 4.0f;
    placement.angleDegrees = -35.0f;
    placement.centerX = 927.0f;
    placement.centerY = 393.0f;
    codeframe::Gray frame(170);
    codeframe::Placement label = placement;
    label.barHeight = 193.0f;
    codeframe::drawCode(frame, std::vector<bool>(modules.size(), false), label);
    placement.barHeight = 113.0f;
    codeframe::drawCode(frame, modules, placement);
    codeframe::degrade(frame, {1.2f, 14.0f, 531});

    // Horizontal scanlines cross the code at a slant.
    for (const auto& barcode : readAtLocation(frame, {{106, 0}, {1173, 0}, {1173, 719}, {106, 719}}))
        EXPECT_EQ(barcode->data(), itf.text);
}

} // namespace
