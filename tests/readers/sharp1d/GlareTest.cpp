/*
 * Checks that codes cut by a slanting band of glare are read with glare compensation and not
 * without it. Five codes are picked from the two shared lists, drawn into a frame and overpainted
 * with a saturated band that hides a different part of the code on each scanline. The fixture
 * limits the enabled symbologies to what these codes need and clears their checksum kinds. Every
 * code is read clean and glared with compensation off, then glared with it on.
 */
#include "EndToEndCodes.h"
#include "Sharp1dEngineFixture.h"
#include "ZintDiscreteCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using codeframe::Placement;

struct GlareCode {
    const char* name;
    const char* symbology;
    const char* dump;
    const char* text;
};

// The entries borrow their strings from the shared lists, including c_str() of a std::string. The
// loops must therefore take the codes by reference: a copy would die at the end of its round and
// leave the pointer dangling.
std::vector<GlareCode> glareCodes() {
    std::vector<GlareCode> codes;
    for (const e2ecodes::Code& c : e2ecodes::kCodes)
        if (std::string(c.name) == "Code128Text" || std::string(c.name) == "Ean13")
            codes.push_back({c.name, c.main.symbology, c.dump, c.main.text.c_str()});
    for (const zintdiscrete::Code& c : zintdiscrete::kCodes)
        if (std::string(c.name) == "Code39" || std::string(c.name) == "Itf8" || std::string(c.name) == "Code93")
            codes.push_back({c.name, c.symbology, c.dump, c.text});
    return codes;
}

// A band of saturated pixels across the whole frame height, running from a
// quarter of the code's length at the top of the 1D search area to three
// quarters at its bottom: every horizontal scanline loses a piece of the code
// somewhere in its middle, at a different place on each.
void addGlare(codeframe::Gray& frame, float codeStart, float codeLength, float halfWidth) {
    const float top = 0.375f * codeframe::kHeight;
    const float bottom = 0.625f * codeframe::kHeight;
    for (int y = 0; y < frame.height; ++y) {
        const float t = (static_cast<float>(y) - top) / (bottom - top);
        // t is 0 at the top of the search area and 1 at its bottom, and it is not clamped outside.
        // With a code from x 100 to 500 the centre moves from 200 to 400 inside the area, and at
        // the first row, where t is -1.5, it lies at -100, left of the code.
        const float centre = codeStart + codeLength * (0.25f + 0.5f * t);
        for (int x = 0; x < frame.width; ++x)
            if (std::fabs(static_cast<float>(x) - centre) <= halfWidth)
                frame.pixels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)] = 255;
    }
}

class GlareTest : public sharp1dtest::Sharp1dEngine {
protected:
    GlareTest() {
        for (const BcSymbology s : {BcSymbology::code39, BcSymbology::code93, BcSymbology::itf}) {
            settings->setSymbologyEnabled(s, true);
            settings->findSymbologySettings(s)->checksums().assign(std::vector<int32_t>{});
        }
        settings->setActiveSymbolCounts(BcSymbology::code39, {12});
        settings->setActiveSymbolCounts(BcSymbology::itf, {8});
        apply();
    }

    // Text and symbology must both match; the string_view makes the comparison go by content and
    // not by pointer.
    bool reads(const GlareCode& code, const codeframe::Gray& frame) {
        forgetCodes();
        for (const auto& result : read(frame))
            if (result->isRecognized() && result->barcode()->data() == code.text &&
                std::string_view(symbologyToIdentifier(result->barcode()->symbology())) == code.symbology)
                return true;
        return false;
    }
};

TEST_F(GlareTest, CodesBrokenOnEveryScanlineReadOnlyWithGlareCompensation) {
    for (const GlareCode& code : glareCodes()) {
        SCOPED_TRACE(code.name);
        Placement placement;
        placement.moduleSize = 3.0f;
        placement.barHeight = 300.0f;
        codeframe::Gray frame = codeframe::frameWith(code.dump, placement);
        const float length = static_cast<float>(zintdump::modules(code.dump).size()) * placement.moduleSize;
        // The copy is taken before the glare is painted. Reading it with compensation off shows
        // that the drawing itself is readable, so the failure on the other frame is due to the
        // glare.
        const codeframe::Gray clean = frame;
        // The half width of three modules is 9 pixels, so the band hides about six modules on each
        // scanline it crosses.
        addGlare(frame, placement.centerX - length / 2.0f, length, 3.0f * placement.moduleSize);

        // Compensation must be switched off anew for each code, since the previous round leaves it
        // on.
        settings->setProperty("glare_compensation_enabled", 0);
        apply();
        EXPECT_TRUE(reads(code, clean));
        EXPECT_FALSE(reads(code, frame));
        settings->setProperty("glare_compensation_enabled", 1);
        apply();
        EXPECT_TRUE(reads(code, frame));
    }
}

} // namespace
