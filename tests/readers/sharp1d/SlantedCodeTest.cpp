// Codes without a check character turned at every 15 degrees: a scanline that
// enters or leaves such a code through its long side sees the light field beyond
// the bar ends as a quiet zone, and must not report the part it crossed as a
// shorter code.
#include "CodeFrame.h"
#include "Sharp1dEngineFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using codeframe::Placement;

struct Code {
    BcSymbology symbology;
    // What zint was given; its codes carry no check character.
    const char* text;
    // zint --dump of that text: -b 3 (ITF), 7 (Code 25), 18 (Codabar), 8 (Code 39),
    // 1 --vers=2 (Code 11), 47 (MSI Plessey).
    const char* dump;
};

// In the ITF codes the pair 36, whose digits both end in two narrow elements,
// makes the next pair look like a start pattern.
const Code kCodes[] = {
    {BcSymbology::itf, "3619", "AE E2 2B A2 8E E8"},
    {BcSymbology::itf, "361936", "AE E2 2B A2 8E EE 22 BA"},
    {BcSymbology::itf, "36193652", "AE E2 2B A2 8E EE 22 BA 3A 8E 8"},
    {BcSymbology::itf, "3619365283", "AE E2 2B A2 8E EE 22 BA 3A 8E 22 EB A"},
    {BcSymbology::itf, "36193652839104", "AE E2 2B A2 8E EE 22 BA 3A 8E 22 EA 3A E8 AE 3A 3A"},
    {BcSymbology::itf, "36193652839104718265",
     "AE E2 2B A2 8E EE 22 BA 3A 8E 22 EA 3A E8 AE 3A 22 BB 8E 8B A2 3B 8A E8"},
    {BcSymbology::code25, "1234567", "EE BA AE BA BB BA AA EB BA EA BB AA AE EE B8"},
    {BcSymbology::codabar, "A361936B", "B2 59 54 AD 59 69 59 54 AD 25 8"},
    {BcSymbology::code39, "KORVANE-57", "96 D6 A9 B5 A5 AB 29 AB 6A 5A B4 DA CA 95 B6 9A A9 6D 2D A"},
    {BcSymbology::code11, "123-45", "B2 D6 96 CA B5 6D B5 64"},
    {BcSymbology::msiPlessey, "361936", "D2 6D 36 92 4D A4 D2 6D 36 92"},
};

void PrintTo(const Code& code, std::ostream* out) {
    *out << symbologyToIdentifier(code.symbology) << " " << code.text;
}

constexpr BcSymbology kSymbologies[] = {BcSymbology::itf,    BcSymbology::code25, BcSymbology::codabar,
                                        BcSymbology::code39, BcSymbology::code11, BcSymbology::msiPlessey};

// Modules, as wide as the widest quiet zone these symbologies ask for.
constexpr size_t kQuietZone = 10;

// The texts read, and every one that is not the code's own.
struct Outcome {
    bool read = false;
    std::string wrong;

    void add(const BcIBarcode& barcode, const Code& code) {
        if (barcode.symbology() == code.symbology && barcode.data() == code.text)
            read = true;
        else
            wrong += std::string(symbologyToIdentifier(barcode.symbology())) + ":" + barcode.data() + " ";
    }
};

class SlantedCodeTest : public sharp1dtest::Sharp1dEngine, public ::testing::WithParamInterface<Code> {
protected:
    // Every symbol count allowed and no check character asked for: nothing but
    // the reader's own tests stands between a cut-off part and a reported code.
    SlantedCodeTest() {
        std::vector<uint16_t> counts;
        for (uint16_t n = 1; n <= 64; ++n)
            counts.push_back(n);
        for (const BcSymbology s : kSymbologies) {
            settings->setSymbologyEnabled(s, true);
            settings->setColorInvertedEnabled(s, true);
            settings->setActiveSymbolCounts(s, counts);
            settings->findSymbologySettings(s)->checksums().assign({});
        }
        apply();
    }

    // Through the engine, on the default 1D search area, whose scanlines cross a
    // turned code at a slant.
    Outcome readInSearchArea(const codeframe::Gray& frame) {
        forgetCodes();
        Outcome outcome;
        for (const auto& result : read(frame))
            if (result->isRecognized())
                outcome.add(*result->barcode(), GetParam());
        return outcome;
    }

    // With the code and its quiet zones as the location, as a localizer finds
    // it, so that the scanlines run along the code.
    Outcome readAtCode(const codeframe::Gray& frame, const Placement& placement) {
        const std::vector<KbVector2<int>> corners =
            codeframe::locationWithQuietZones(zintdump::modules(GetParam().dump), kQuietZone, placement);
        Outcome outcome;
        for (const auto& barcode : readAtLocation(frame, corners))
            outcome.add(*barcode, GetParam());
        return outcome;
    }
};

TEST_P(SlantedCodeTest, GivesNoOtherTextThanItsOwnAtAnyTurn) {
    const Code& code = GetParam();
    for (int angle = 0; angle <= 180; angle += 15) {
        SCOPED_TRACE(std::to_string(angle) + " degrees");
        Placement placement;
        placement.angleDegrees = static_cast<float>(angle);
        // zint's own bar height of 50 modules.
        placement.barHeight = 50.0f * placement.moduleSize;
        const codeframe::Gray frame = codeframe::frameWith(code.dump, placement);

        const Outcome searchArea = readInSearchArea(frame);
        EXPECT_EQ(searchArea.wrong, "");
        const Outcome atCode = readAtCode(frame, placement);
        EXPECT_EQ(atCode.wrong, "");
        // Scanlines across the bars read every code.
        if (angle == 0 || angle == 180) {
            EXPECT_TRUE(searchArea.read);
            EXPECT_TRUE(atCode.read);
        }
    }
}

std::string nameOf(const ::testing::TestParamInfo<Code>& info) {
    std::string name = std::string(symbologyToIdentifier(info.param.symbology)) + "_" + info.param.text;
    for (char& c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) == 0)
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(WithoutCheckCharacters, SlantedCodeTest, ::testing::ValuesIn(kCodes), nameOf);

} // namespace
