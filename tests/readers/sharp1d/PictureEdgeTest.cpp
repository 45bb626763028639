// Codes whose bars reach the picture's edge: the picture is taken to go on light
// beyond it, as a quiet zone, while a code that the edge cuts through reads as
// nothing else.
#include "CodeFrame.h"
#include "EndToEndCodes.h"
#include "Sharp1dEngineFixture.h"
#include "ZintDiscreteCodes.h"
#include "readers/sharp1d/BcScanlineBorderMargin.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

using sharp1dtest::samplesOf;

// Samples 0, 1, 2, ... along the segment, with a bright outlier at the middle.
BcScanline ramp(KbVector2<int> start, KbVector2<int> end, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(i == count / 2 ? 250 : i);
    return BcScanline(samplesOf(values), BcScanlineSegment{start, end});
}

struct MarginCase {
    const char* name;
    KbVector2<int> start;
    KbVector2<int> end;
    bool extendedBefore;
    bool extendedAfter;
};

TEST(ScanlineBorderMargin, ExtendsOnlyTheEndsThatLeaveThePicture) {
    // A picture of 100 x 40 pixels.
    const std::vector<MarginCase> cases = {
        {"across the whole width", {0, 20}, {99, 20}, true, true},
        {"from the left edge", {0, 20}, {60, 20}, true, false},
        {"to the bottom edge at a slant", {30, 5}, {52, 39}, false, true},
        {"inside", {10, 20}, {90, 20}, false, false},
        // Along the top row the line leaves the picture only at its ends.
        {"along the top row, inside", {10, 0}, {90, 0}, false, false},
    };
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int length = static_cast<int>(std::lround(std::hypot(c.end.x - c.start.x, c.end.y - c.start.y)));
        const BcScanline scanline = ramp(c.start, c.end, length + 1);
        const std::optional<BcScanline> extended = extendBeyondImageBorder(scanline, 100, 40);
        ASSERT_EQ(extended.has_value(), c.extendedBefore || c.extendedAfter);
        if (!extended)
            continue;
        const std::size_t added = extended->size() - scanline.size();
        const std::size_t before = c.extendedBefore ? (c.extendedAfter ? added / 2 : added) : 0;
        EXPECT_GE(added, c.extendedBefore && c.extendedAfter ? 16u : 8u);
        // The samples in between are the scanline's, at the same image points.
        for (std::size_t i = 0; i < scanline.size(); ++i) {
            ASSERT_EQ(extended->samples()[before + i], scanline.samples()[i]) << i;
            EXPECT_NEAR(extended->pointAt(static_cast<int>(before + i)).x, scanline.pointAt(static_cast<int>(i)).x, 1.0f);
            EXPECT_NEAR(extended->pointAt(static_cast<int>(before + i)).y, scanline.pointAt(static_cast<int>(i)).y, 1.0f);
        }
        // The margin is as light as the lighter part of the scanline, not as its outlier.
        const unsigned char margin = c.extendedBefore ? extended->samples()[0] : extended->samples()[extended->size() - 1];
        EXPECT_GT(margin, static_cast<unsigned char>(0.8 * length));
        EXPECT_LT(margin, 250);
    }
}

// Every symbology of the tests enabled with every length, without check digits:
// nothing but the reader's own tests keeps a cut-off part from reading.
class PictureEdgeTest : public sharp1dtest::Sharp1dEngine {
protected:
    PictureEdgeTest() {
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 64; ++n)
            counts.push_back(n);
        for (const BcSymbology s : {BcSymbology::code39, BcSymbology::code93, BcSymbology::codabar, BcSymbology::code11,
                                    BcSymbology::code25, BcSymbology::itf, BcSymbology::msiPlessey}) {
            settings->setSymbologyEnabled(s, true);
            settings->setActiveSymbolCounts(s, counts);
            settings->findSymbologySettings(s)->checksums().assign({});
        }
        settings->findSymbologySettings(BcSymbology::code39)->setExtensionEnabled(kExtensionFullAscii, true);
        apply();
    }

    // A picture of the code's modules from `first` on at two pixels per module,
    // as tall as a fifth of its width: the first of them at x = 0 and the last
    // at the right edge, or all moved left by `shift` pixels.
    std::vector<std::string> readPicture(const std::vector<bool>& code, std::size_t first, float shift = 0.0f) {
        const std::vector<bool> shown(code.begin() + static_cast<std::ptrdiff_t>(first), code.end());
        constexpr float kModule = 2.0f;
        const int width = static_cast<int>(kModule * static_cast<float>(shown.size()));
        const int height = std::max(24, width / 5);
        codeframe::Gray frame(codeframe::kLight, width, height);
        codeframe::Placement placement;
        placement.moduleSize = kModule;
        placement.centerX = static_cast<float>(width) / 2.0f - shift;
        placement.centerY = static_cast<float>(height) / 2.0f;
        placement.barHeight = static_cast<float>(height);
        codeframe::drawCode(frame, shown, placement);
        std::vector<std::string> texts;
        for (const auto& barcode : readAtLocation(frame, {{0, 0}, {width, 0}, {width, height}, {0, height}}))
            texts.push_back(barcode->data());
        return texts;
    }
};

// A code turned by 45 degrees whose first bar's outer corner touches the picture's
// border (the top one read down and to the right, the left one read up and to the
// right): only the scanlines near that corner leave the picture, the others must
// still see the light beyond the first bar. Located from its first bar to the end of
// its quiet zone after the last, so that short codes show that one whole.
TEST_F(PictureEdgeTest, CodesWhoseFirstCornerTouchesTheEdgeRead) {
    constexpr float kModule = 2.0f;
    constexpr float kQuietZoneAfter = 10.0f * kModule;
    for (const zintdiscrete::Code& code : zintdiscrete::kCodes) {
        const std::vector<bool> modules = zintdump::modules(code.dump);
        // A square picture that holds the code turned, with room beyond its far end.
        const int side = static_cast<int>(static_cast<float>(modules.size()) * kModule * 1.1f) + 40;
        for (const float angle : {-45.0f, 45.0f}) {
            SCOPED_TRACE(std::string(code.name) + " at " + std::to_string(angle) + " degrees");
            codeframe::Placement placement;
            placement.moduleSize = kModule;
            placement.angleDegrees = angle;
            placement.centerX = static_cast<float>(side) / 2.0f;
            placement.centerY = static_cast<float>(side) / 2.0f;
            const codeframe::Corners centred = codeframe::cornersOf(modules, placement);
            if (angle > 0.0f)
                placement.centerX -= centred.x[0];
            else
                placement.centerY -= centred.y[0];
            codeframe::Gray frame(codeframe::kLight, side, side);
            codeframe::drawCode(frame, modules, placement);
            const codeframe::Corners c = codeframe::cornersOf(modules, placement);
            const float a = angle * std::numbers::pi_v<float> / 180.0f;
            std::vector<KbVector2<int>> corners;
            for (int i = 0; i < 4; ++i) {
                const float beyond = i == 1 || i == 2 ? kQuietZoneAfter : 0.0f;
                corners.push_back({static_cast<int>(std::lround(c.x[i] + beyond * std::cos(a))),
                                   static_cast<int>(std::lround(c.y[i] - beyond * std::sin(a)))});
            }
            std::vector<std::string> texts;
            for (const auto& barcode : readAtLocation(frame, corners))
                texts.push_back(barcode->data());
            EXPECT_EQ(texts, std::vector<std::string>{code.text});
        }
    }
}

// zint's EAN/UPC rows begin and end with their dark guard bars.
TEST_F(PictureEdgeTest, CodesFromEdgeToEdgeRead) {
    std::vector<std::pair<const char*, std::string>> codes;
    for (const zintdiscrete::Code& code : zintdiscrete::kCodes)
        codes.emplace_back(code.dump, code.text);
    for (const e2ecodes::Code& code : e2ecodes::kCodes)
        if (code.addOn.symbology == nullptr)
            codes.emplace_back(code.dump, code.main.text);
    for (const auto& [dump, text] : codes) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readPicture(zintdump::modules(dump), 0), std::vector<std::string>{text});
    }
}

// A code's rest reads as a shorter code only where it begins with a whole start
// pattern: no reader can tell it from a code. The rests of ITF codes do (two digits
// ending in two narrow bars and spaces) and are left out here.
TEST_F(PictureEdgeTest, ACodeTheEdgeCutsThroughReadsAsNothingElse) {
    for (const zintdiscrete::Code& code : zintdiscrete::kCodes) {
        if (std::string_view(code.symbology) == "itf")
            continue;
        const std::vector<bool> modules = zintdump::modules(code.dump);
        for (std::size_t first = 1; first + 12 < modules.size(); ++first) {
            SCOPED_TRACE(std::string(code.name) + " from module " + std::to_string(first));
            for (const std::string& text : readPicture(modules, first))
                EXPECT_EQ(text, code.text);
        }
    }
}

// Four elements of about one width pass for ITF's start pattern: the piece of a
// wide bar that the edge leaves, a wide space and two narrow elements among them.
TEST_F(PictureEdgeTest, ItfCutThroughAWideBarReadsAsNothingElse) {
    const auto itf48 = std::find_if(zintdiscrete::kCodes.begin(), zintdiscrete::kCodes.end(),
                                    [](const zintdiscrete::Code& c) { return std::string_view(c.name) == "Itf48"; });
    ASSERT_NE(itf48, zintdiscrete::kCodes.end());
    const std::vector<bool> modules = zintdump::modules(itf48->dump);
    int cuts = 0;
    for (std::size_t first = 1; first + 3 < modules.size(); ++first) {
        // zint draws ITF's wide elements three modules wide: cut through the middle one.
        if (modules[first - 1] || !modules[first] || !modules[first + 1] || !modules[first + 2])
            continue;
        ++cuts;
        for (const float shift : {1.0f, 2.0f}) {
            SCOPED_TRACE("from module " + std::to_string(first) + " and " + std::to_string(shift) + " pixels");
            for (const std::string& text : readPicture(modules, first, shift))
                EXPECT_EQ(text, itf48->text);
        }
    }
    EXPECT_GT(cuts, 20);
}

} // namespace
