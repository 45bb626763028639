// Codes out of focus by two thirds of a module: a one-module bar or space keeps less than
// half the contrast, so no threshold between light and dark finds it, yet the code is
// read, and read as nothing else.
#include "CodeFrame.h"
#include "Sharp1dEngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using codeframe::Placement;

// zint -b 18 -d A123456B: wide elements of two modules, so the narrow ones blur most.
constexpr const char* kCodabarDump = "B2 55 95 2D 95 5A 5A 94 AD 25 8";
constexpr const char* kCodabarText = "A123456B";
constexpr size_t kQuietZone = 10;

class BlurredCodeTest : public sharp1dtest::Sharp1dEngine {
protected:
    BlurredCodeTest() {
        settings->setSymbologyEnabled(BcSymbology::codabar, true);
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 64; ++n)
            counts.push_back(n);
        settings->setActiveSymbolCounts(BcSymbology::codabar, counts);
        apply();
    }

    // The texts read on a location over the code and its quiet zones.
    std::vector<std::string> readAtCode(const codeframe::Gray& frame, const Placement& placement) {
        const std::vector<KbVector2<int>> corners =
            codeframe::locationWithQuietZones(zintdump::modules(kCodabarDump), kQuietZone, placement);
        std::vector<std::string> texts;
        for (const auto& barcode : readAtLocation(frame, corners))
            texts.push_back(barcode->data());
        return texts;
    }
};

TEST_F(BlurredCodeTest, CodabarBlurredByTwoThirdsOfAModuleReadsAtEveryPhase) {
    const codeframe::Degradation outOfFocus{2.0f, 4.0f};
    // Where the edges fall within the pixels changes which elements the blur flattens most.
    for (const float shift : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}) {
        for (const float angle : {0.0f, 90.0f}) {
            SCOPED_TRACE("shifted " + std::to_string(shift) + " px, " + std::to_string(angle) + " degrees");
            Placement placement;
            placement.angleDegrees = angle;
            placement.centerX += shift;
            placement.centerY += shift;
            const codeframe::Gray frame = codeframe::frameWith(kCodabarDump, placement, outOfFocus);
            EXPECT_EQ(readAtCode(frame, placement), std::vector<std::string>{kCodabarText});
        }
    }
}

} // namespace
