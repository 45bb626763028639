/*
 * Draws module rows made by zint into synthetic frames, runs the engine over them and checks the
 * symbology and text that come back. The fixture's constructor enables the symbologies with no
 * checksum kinds; a test that needs other settings changes them, calls apply() and then reads. A
 * read forgets earlier codes first, findCode() looks for a result matching in both symbology and
 * text, and describe() lists what was recognized when an expectation fails. Beyond plain reading,
 * the tests cover checksum kinds, the Full ASCII extension, one long ITF code, composite flags and
 * modules of one and a half pixels.
 */
#include "Sharp1dEngineFixture.h"
#include "ZintDiscreteCodes.h"
#include "engine/BcChecksumType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace {

using codeframe::Placement;
using sharp1dtest::Sharp1dEngine;
using C = BcChecksumType;

// Searches kCodes before kMsiChecks, so a name present in both resolves to the first table. An
// unknown name throws and so fails the test at once, which keeps a misspelt name from passing as a
// code that was not read.
const zintdiscrete::Code& fixture(std::string_view name) {
    for (const auto& code : zintdiscrete::kCodes)
        if (name == code.name)
            return code;
    for (const auto& code : zintdiscrete::kMsiChecks)
        if (name == code.name)
            return code;
    throw std::invalid_argument(std::string(name));
}

std::string describe(const BcResultList& codes) {
    std::string text;
    for (const auto& code : codes)
        if (code->isRecognized())
            text += std::string(symbologyToIdentifier(code->barcode()->symbology())) + ":" + code->barcode()->data() + " ";
    return text;
}

// The returned pointer is borrowed from a result in the list, so the list must outlive it; callers
// keep the list in a local variable for that reason. Null means that no recognized result has both
// the symbology and the exact text.
const BcIBarcode* findCode(const BcResultList& codes, std::string_view symbology, std::string_view text) {
    for (const auto& code : codes)
        if (code->isRecognized() && code->barcode()->data() == text && symbologyToIdentifier(code->barcode()->symbology()) == symbology)
            return code->barcode().get();
    return nullptr;
}

// Every 1D symbology of the frame tests enabled, with every length they allow.
class DiscreteEndToEndTest : public Sharp1dEngine {
protected:
    DiscreteEndToEndTest() {
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 64; ++n)
            counts.push_back(n);
        for (const BcSymbology s : {BcSymbology::code39, BcSymbology::code93, BcSymbology::codabar, BcSymbology::code11,
                                    BcSymbology::code25, BcSymbology::itf, BcSymbology::msiPlessey,
                                    BcSymbology::databarLimited}) {
            settings->setSymbologyEnabled(s, true);
            settings->setActiveSymbolCounts(s, counts);
            // Starting without checksum kinds lets fixtures that carry no check character be read;
            // the checksum test relies on this state and returns each symbology to it.
            checksums(s, {});
        }
        // The Full ASCII fixture is expected with its decoded text in the general test, so the
        // extension has to be on by default here.
        settings->findSymbologySettings(BcSymbology::code39)->setExtensionEnabled(kExtensionFullAscii, true);
        apply();
    }

    // Replaces the whole set of kinds, and an empty list clears it. It does not call apply(), so a
    // caller must do that before the next read.
    void checksums(BcSymbology symbology, const std::vector<int32_t>& kinds) {
        settings->findSymbologySettings(symbology)->checksums().assign(kinds);
    }

    BcResultList readCode(const zintdiscrete::Code& code) {
        forgetCodes();
        // Three pixels per module, less where the code would not fit the frame.
        Placement placement;
        const auto modules = static_cast<float>(zintdump::modules(code.dump).size());
        // Flooring keeps modules at whole pixels, and the factor 0.9 leaves a tenth of the width
        // for quiet zones. Were the frame 1280 pixels wide, a code of 500 modules would get
        // floor(1152 / 500) = 2 pixels and one of 300 modules would be capped at 3. A code must
        // not have more modules than nine tenths of the frame width, or the size becomes zero.
        placement.moduleSize = std::min(3.0f, std::floor(0.9f * codeframe::kWidth / modules));
        return read(codeframe::frameWith(code.dump, placement));
    }
};

TEST_F(DiscreteEndToEndTest, ReadsEveryZintCodeWithItsText) {
    for (const zintdiscrete::Code& code : zintdiscrete::kCodes) {
        SCOPED_TRACE(code.name);
        const BcResultList codes = readCode(code);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports every code that fails.
        EXPECT_NE(findCode(codes, code.symbology, code.text), nullptr) << describe(codes);
    }
}

TEST_F(DiscreteEndToEndTest, Code39FullAsciiFollowsItsExtension) {
    const zintdiscrete::Code& code = fixture("Code39FullAscii");
    // Without the extension the shift pairs stay as plain Code 39 characters: +E, +L and +O are no
    // longer turned into lower-case letters, nor /A into an exclamation mark. The expected text is
    // therefore written out below instead of taken from the fixture.
    settings->findSymbologySettings(BcSymbology::code39)->setExtensionEnabled(kExtensionFullAscii, false);
    apply();
    const BcResultList codes = readCode(code);
    EXPECT_NE(findCode(codes, "code39", "H+E+L+L+O/A"), nullptr) << describe(codes);
}

// A code whose check character the checksum kinds accept or refuse.
struct ChecksumCase {
    BcSymbology symbology;
    std::vector<int32_t> kinds;
    const char* fixture;
    // True when the code must be read under these kinds, false when it must be refused.
    bool read;
};

TEST_F(DiscreteEndToEndTest, ChecksumOptionsSwitchAcceptance) {
    const auto m = [](C kind) { return static_cast<int32_t>(kind); };
    // Each kind is tried with a fixture that satisfies it and one that does not, so neither
    // accepting everything nor refusing everything can pass. Some fixtures serve on both sides:
    // MsiMod10 is read under mod10 and refused under mod11 and mod1010.
    const std::vector<ChecksumCase> cases = {
        {BcSymbology::code39, {m(C::mod43)}, "Code39Mod43", true},
        {BcSymbology::code39, {m(C::mod43)}, "Code39", false},
        {BcSymbology::codabar, {m(C::mod16)}, "CodabarMod16", true},
        {BcSymbology::codabar, {m(C::mod16)}, "Codabar", false},
        {BcSymbology::code11, {m(C::mod11)}, "Code11Check", true},
        {BcSymbology::code11, {m(C::mod11)}, "Code11", false},
        {BcSymbology::code25, {m(C::mod10)}, "Code25Check", true},
        {BcSymbology::code25, {m(C::mod10)}, "Code25", false},
        {BcSymbology::itf, {m(C::mod10)}, "Itf8Check", true},
        {BcSymbology::itf, {m(C::mod10)}, "Itf8", false},
        {BcSymbology::msiPlessey, {m(C::mod10)}, "MsiMod10", true},
        {BcSymbology::msiPlessey, {m(C::mod10)}, "Msi", false},
        {BcSymbology::msiPlessey, {m(C::mod11)}, "MsiMod11", true},
        {BcSymbology::msiPlessey, {m(C::mod11)}, "MsiMod10", false},
        {BcSymbology::msiPlessey, {m(C::mod1010)}, "MsiMod1010", true},
        {BcSymbology::msiPlessey, {m(C::mod1010)}, "MsiMod10", false},
        {BcSymbology::msiPlessey, {m(C::mod1110)}, "MsiMod1110", true},
        {BcSymbology::msiPlessey, {m(C::mod1110)}, "MsiMod11", false},
        // The smallest kind decides.
        {BcSymbology::msiPlessey, {m(C::mod11), m(C::mod1010)}, "MsiMod11", true},
    };
    for (const ChecksumCase& c : cases) {
        const zintdiscrete::Code& code = fixture(c.fixture);
        // The trace shows just the first kind listed, and dereferencing begin() requires that a
        // case has at least one.
        SCOPED_TRACE(std::string(code.name) + " with kind " + std::to_string(*c.kinds.begin()));
        checksums(c.symbology, c.kinds);
        apply();
        const BcResultList codes = readCode(code);
        EXPECT_EQ(findCode(codes, code.symbology, code.text) != nullptr, c.read) << describe(codes);
        // Clears the kinds so that they do not carry over into a case for another symbology. The
        // change takes effect with the apply() of the next round.
        checksums(c.symbology, {});
    }
}

TEST_F(DiscreteEndToEndTest, ItfOfTheLongestLengthReads) {
    // Replaces the lengths 1 to 64 of the constructor by 48 alone.
    settings->setActiveSymbolCounts(BcSymbology::itf, {48});
    apply();
    const zintdiscrete::Code& code = fixture("Itf48");
    const BcResultList codes = readCode(code);
    EXPECT_NE(findCode(codes, "itf", code.text), nullptr) << describe(codes);
}

TEST_F(DiscreteEndToEndTest, DataBarLimitedReadsWithItsCompositeFlag) {
    struct Case {
        const char* dump;
        // The text is the GS1 element string: application identifier 01, the 13 digits
        // 0950110153000 and their check digit 3.
        const char* text;
        int32_t composite;
    };
    // -b 30 -d 0950110153000, and the linear row of -b 133 --primary=0950110153000
    // -d "[21]A12345678" (a composite component linked).
    for (const Case& c : {Case{"58 67 B5 12 AE 94 8B 64 E7 40", "0109501101530003", BcIBarcode::kCompositeNone},
                          Case{"41 65 D4 35 57 14 8B 64 E7 40", "0109501101530003", BcIBarcode::kCompositeLinked}}) {
        SCOPED_TRACE(c.composite);
        // These dumps are not in the fixture tables, so the steps of readCode() are repeated here
        // with a fixed module size.
        forgetCodes();
        Placement placement;
        placement.moduleSize = 3.0f;
        const BcResultList codes = read(codeframe::frameWith(c.dump, placement));
        const BcIBarcode* found = findCode(codes, "databar-limited", c.text);
        // Must be an ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr) << describe(codes);
        EXPECT_EQ(found->compositeFlag(), c.composite);
    }
}

// At 1.5 pixels per module every other edge falls inside a pixel, and a narrow element
// rounded to whole pixels is as wide as a wide one: such codes are read again at
// half-pixel steps. Each code is drawn at two phases against the pixel grid.
TEST_F(DiscreteEndToEndTest, ReadsCodesOfOneAndAHalfPixelsPerModule) {
    for (const char* name : {"Codabar", "CodabarCD", "Code39", "Code93", "Msi"}) {
        const zintdiscrete::Code& code = fixture(name);
        // A shift of 0.75 pixels is half a module. Edges that fell at 0 and 0.5 of a pixel then
        // fall at 0.75 and 0.25, so both ways of cutting the pixels are tried.
        for (const float shift : {0.0f, 0.75f}) {
            SCOPED_TRACE(std::string(name) + " shifted " + std::to_string(shift));
            forgetCodes();
            // The placement is set by hand because readCode() would choose up to three whole
            // pixels per module.
            Placement placement;
            placement.moduleSize = 1.5f;
            placement.centerX += shift;
            const BcResultList codes = read(codeframe::frameWith(code.dump, placement));
            EXPECT_NE(findCode(codes, code.symbology, code.text), nullptr) << describe(codes);
        }
    }
}

} // namespace
