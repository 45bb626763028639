#include "readers/sharp1d/BcSharpSymbologyDetectorCodabar.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode11.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode25.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode39.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode93.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorITF.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorMSIPlessey.h"
#include "readers/sharp1d/CodabarEndMatcher.h"
#include "readers/sharp1d/CodabarStartMatcher.h"
#include "readers/sharp1d/Code11StartStopMatcher.h"
#include "readers/sharp1d/Code39StartMatcher.h"
#include "readers/sharp1d/ITFEndMatcher.h"
#include "readers/sharp1d/ITFStartMatcher.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "readers/sharp1d/ZintDiscreteCodes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using sharp1dtest::Drawing;
using sharp1dtest::rowRuns;
using sharp1dtest::runsOf;

namespace {

constexpr std::array<Drawing, 4> kDrawings = {{{2.0f, 0.0f, 0.0f}, {3.0f, 0.3f, 0.05f}, {4.0f, 0.4f, 0.05f}, {6.0f, -0.6f, 0.1f}}};

// How the standards number the characters of each symbology, and the values of
// their start and stop characters where the detectors report them.
struct Alphabet {
    std::string_view characters;
    int32_t startStop;
};

const std::map<std::string, Alphabet> kAlphabets = {
    {"code39", {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 43}},
    {"code93", {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%", 47}},
    // Start and stop are among the characters.
    {"codabar", {"0123456789-$:/.+ABCD", -1}},
    {"code11", {"0123456789-", 11}},
    {"code25", {"0123456789", -1}},
    {"itf", {"0123456789", -1}},
    {"msi-plessey", {"0123456789", -1}},
};

std::vector<int32_t> symbolValues(const zintdiscrete::Code& code) {
    const Alphabet& alphabet = kAlphabets.at(code.symbology);
    std::vector<int32_t> values;
    if (alphabet.startStop >= 0)
        values.push_back(alphabet.startStop);
    for (const char c : std::string_view(code.characters))
        values.push_back(static_cast<int32_t>(alphabet.characters.find(c)));
    if (alphabet.startStop >= 0)
        values.push_back(alphabet.startStop);
    return values;
}

std::unique_ptr<BcISharpSymbologyDetector> detectorFor(std::string_view symbology) {
    if (symbology == "code39")
        return std::make_unique<BcSharpSymbologyDetectorCode39>();
    if (symbology == "code93")
        return std::make_unique<BcSharpSymbologyDetectorCode93>();
    if (symbology == "codabar")
        return std::make_unique<BcSharpSymbologyDetectorCodabar>();
    if (symbology == "code11")
        return std::make_unique<BcSharpSymbologyDetectorCode11>();
    if (symbology == "code25")
        return std::make_unique<BcSharpSymbologyDetectorCode25>();
    if (symbology == "itf")
        return std::make_unique<BcSharpSymbologyDetectorITF>();
    return std::make_unique<BcSharpSymbologyDetectorMSIPlessey>();
}

const zintdiscrete::Code& fixture(std::string_view name) {
    for (const auto& code : zintdiscrete::kCodes)
        if (name == code.name)
            return code;
    throw std::invalid_argument(std::string(name));
}

std::vector<bool> modulesOf(std::string_view name) { return zintdump::modules(fixture(name).dump); }

TEST(DiscreteDetectorTest, ReadsEveryZintCodeAtEveryDrawing) {
    std::vector<zintdiscrete::Code> codes(zintdiscrete::kCodes.begin(), zintdiscrete::kCodes.end());
    codes.insert(codes.end(), zintdiscrete::kMsiChecks.begin(), zintdiscrete::kMsiChecks.end());
    for (const zintdiscrete::Code& code : codes) {
        SCOPED_TRACE(code.name);
        const auto detector = detectorFor(code.symbology);
        for (const Drawing& d : kDrawings) {
            SCOPED_TRACE(d.pixelsPerModule);
            const BcBinarizedWaveform runs = rowRuns(zintdump::modules(code.dump), d.pixelsPerModule, 10, d.inkSpread, d.jitter);
            ASSERT_TRUE(detector->detect(runs, -1));
            const BcSharpDetectionResult& r = detector->result();
            EXPECT_EQ(r.values, symbolValues(code));
            EXPECT_EQ(r.startRun, 1);
            EXPECT_EQ(r.endRun, static_cast<int32_t>(runs.runCount()) - 1);
            EXPECT_EQ(r.symbolsRead, static_cast<int32_t>(r.values.size()));
        }
    }
}

TEST(DiscreteDetectorTest, ReportsTheSymbologyItReads) {
    EXPECT_EQ(BcSharpSymbologyDetectorCode39().symbology(), BcSymbology::code39);
    EXPECT_EQ(BcSharpSymbologyDetectorCode93().symbology(), BcSymbology::code93);
    EXPECT_EQ(BcSharpSymbologyDetectorCodabar().symbology(), BcSymbology::codabar);
    EXPECT_EQ(BcSharpSymbologyDetectorCode11().symbology(), BcSymbology::code11);
    EXPECT_EQ(BcSharpSymbologyDetectorCode25().symbology(), BcSymbology::code25);
    EXPECT_EQ(BcSharpSymbologyDetectorITF().symbology(), BcSymbology::itf);
    EXPECT_EQ(BcSharpSymbologyDetectorMSIPlessey().symbology(), BcSymbology::msiPlessey);
}

TEST(DiscreteDetectorTest, ItfEndsOnlyOnAPairBoundaryAfterFourDigits) {
    BcSharpSymbologyDetectorITF itf;
    // Start, one pair, stop: the stop pattern is read as a pair and fails.
    const std::vector<bool> four = modulesOf("Itf4");
    std::vector<bool> two(four.begin(), four.begin() + 4 + 18);
    two.insert(two.end(), four.end() - 5, four.end());
    itf.detect(rowRuns(two, 3, 10), -1);
    EXPECT_FALSE(itf.result().found());
    // The longest code the description allows reads to its end.
    const BcBinarizedWaveform longest = rowRuns(modulesOf("Itf48"), 2, 10);
    itf.detect(longest, 0);
    EXPECT_EQ(itf.result().values.size(), 48u);
    EXPECT_EQ(itf.result().endRun, static_cast<int32_t>(longest.runCount()) - 1);
}

TEST(DiscreteDetectorTest, QuietZonesAtTheScanlineBorder) {
    struct Case {
        const char* fixture;
        bool foundAtBorder;
    };
    // Code 39 takes the scanline's end as quiet zone; MSI Plessey and Codabar do not.
    for (const Case& c : {Case{"Code39", true}, Case{"Msi", false}, Case{"Codabar", false}, Case{"Code25", true}}) {
        SCOPED_TRACE(c.fixture);
        const auto detector = detectorFor(fixture(c.fixture).symbology);
        BcBinarizedWaveform runs = rowRuns(modulesOf(c.fixture), 3, 10);
        // Two pixels of margin instead of ten modules on both sides.
        runs.setRun(0, 2);
        runs.setRun(runs.runCount() - 1, 2);
        detector->detect(runs, -1);
        EXPECT_EQ(detector->result().found(), c.foundAtBorder);
    }
}

TEST(DiscreteDetectorTest, CodabarGapWiderThanFourAndAHalfModulesEndsTheRead) {
    BcSharpSymbologyDetectorCodabar codabar;
    const std::vector<bool> row = modulesOf("Codabar");
    // Widen the gap after the second data character (start and two characters of
    // 7 elements and a gap, 10 or more modules each) to five modules.
    std::vector<bool> wide = row;
    const std::vector<int> runs = zintdump::runs(row);
    size_t module = 0;
    for (size_t r = 0; r < 3 * 8 - 1; ++r)
        module += static_cast<size_t>(runs[r]);
    wide.insert(wide.begin() + static_cast<long>(module), 4, false);
    codabar.detect(rowRuns(row, 3, 10), -1);
    EXPECT_TRUE(codabar.result().found());
    codabar.detect(rowRuns(wide, 3, 10), -1);
    EXPECT_FALSE(codabar.result().found());
}

TEST(DiscreteDetectorTest, StartAndStopMatchersMeasureTheInkSpread) {
    const std::vector<BcSymbolPattern> none;
    const std::vector<BcWidthClass> classes;
    // Code 39 "*": wide bars of 7 and 5 pixels against a wide space of 4.
    Code39StartMatcher code39(none, classes, 13.5f, 0.9f, 6.5f);
    EXPECT_FLOAT_EQ(code39.computeInkSpread(runsOf(false, {2, 4, 2, 1, 7, 1, 5, 1, 2}), 0), 1.0f);
    ITFStartMatcher itfStart(none, classes, 4.0f);
    EXPECT_FLOAT_EQ(itfStart.computeInkSpread(runsOf(false, {4, 2, 4, 2}), 0), 1.0f);
    // The bars disagree about the first space while the second bar lies between the spaces.
    EXPECT_FLOAT_EQ(itfStart.computeInkSpread(runsOf(false, {4, 3, 2, 1}), 0), 0.0f);
    ITFEndMatcher itfEnd(none, classes, 4.5f);
    // Bars of 7 and 3 pixels span 3.5 modules, set against a space of 2.
    EXPECT_FLOAT_EQ(itfEnd.computeInkSpread(runsOf(false, {7, 2, 3}), 0), (10.0f / 3.5f - 2.0f) * 0.5f);
    struct Case {
        std::vector<uint16_t> runs;
        float inkSpread;
    };
    // Codabar A (1 1 2 2 1 2 1) with bars a pixel wider, B (1 2 1 2 1 1 2) wide
    // at three narrow ones, C (1 1 1 2 1 2 2) as drawn and D (1 1 1 2 2 2 1) with
    // bars a pixel narrower, all at two pixels per module.
    CodabarStartMatcher codabarStart(none, classes, 4.5f);
    for (const Case& c : {Case{{3, 1, 5, 3, 3, 3, 3}, 1.0f}, Case{{3, 5, 3, 5, 3, 1, 7}, 1.0f},
                          Case{{2, 2, 2, 4, 2, 4, 4}, 0.0f}, Case{{1, 3, 1, 5, 3, 5, 1}, -1.0f}})
        EXPECT_FLOAT_EQ(codabarStart.computeInkSpread(runsOf(false, c.runs), 0), c.inkSpread);
    CodabarEndMatcher codabarEnd(none, classes, 11.5f);
    EXPECT_FLOAT_EQ(codabarEnd.computeInkSpread(runsOf(false, {3, 1, 5, 3, 3, 3, 3}), 0), 1.0f);
    // A at 1.5 pixels per module: narrow elements of 1 or 2 pixels are the edges'
    // rounding to whole pixels, not ink.
    EXPECT_FLOAT_EQ(codabarStart.computeInkSpread(runsOf(false, {2, 1, 3, 3, 2, 3, 1}), 0), 0.0f);
    // Code 11 start/stop (1 1 2 2 1) at two pixels per module with bars a pixel wider and
    // narrower, and at 1.5 pixels per module, where its narrow elements of 1 and 2 are rounding.
    for (const Case& c : {Case{{3, 1, 5, 3, 3}, 1.0f}, Case{{1, 3, 3, 5, 1}, -1.0f}, Case{{2, 2, 4, 4, 2}, 0.0f},
                          Case{{2, 1, 3, 3, 1}, 0.0f}, Case{{2, 2, 4}, 0.0f}})
        EXPECT_FLOAT_EQ(code11StartStopInkSpread(runsOf(false, c.runs), 0), c.inkSpread);
}

// At 1.5 pixels per module the narrow elements alternate between 1 and 2 pixels
// and the wide ones, two modules in zint's drawing, are 3.
TEST(DiscreteDetectorTest, ReadsCodabarAndCode11AtOneAndAHalfPixelsPerModule) {
    for (const char* name : {"Codabar", "CodabarMod16", "CodabarCD", "Code11", "Code11Check"}) {
        SCOPED_TRACE(name);
        const zintdiscrete::Code& code = fixture(name);
        const auto detector = detectorFor(code.symbology);
        const BcBinarizedWaveform runs = rowRuns(zintdump::modules(code.dump), 1.5f, 10);
        detector->detect(runs, -1);
        EXPECT_EQ(detector->result().values, symbolValues(code));
    }
}

// At two pixels per module half a module of ink spread either way makes a
// narrow bar as wide as a wide space; the symbologies whose start and stop
// characters measure it take it off every element.
TEST(DiscreteDetectorTest, ReadsCodesWithHalfAModuleOfInkSpreadAtTwoPixelsPerModule) {
    for (const char* name : {"Code39", "Itf8", "Codabar", "CodabarCD", "Code11", "Code11Check"}) {
        const zintdiscrete::Code& code = fixture(name);
        const auto detector = detectorFor(code.symbology);
        for (const float inkSpread : {-1.0f, 1.0f}) {
            detector->detect(rowRuns(zintdump::modules(code.dump), 2, 10, inkSpread), -1);
            EXPECT_EQ(detector->result().values, symbolValues(code)) << name << ", ink spread " << inkSpread;
        }
    }
}

// Whole-pixel runs of 012345280 at 1.5 pixels per module, tilted by 75 degrees, from
// scanlines that put an edge a module off: a wide space read narrow turns a 2 into a 0
// or an 8 into a 9, and two such digits passed the check digits. The misread characters
// keep the width of two wide elements, which gives them away.
TEST(DiscreteDetectorTest, Code11RefusesCharactersAsWideAsTwoWideOnesAtOneAndAHalfPixelsPerModule) {
    const std::vector<int32_t> truth = {11, 0, 1, 2, 3, 4, 5, 2, 8, 0, 11};
    const std::vector<std::vector<uint16_t>> scanlines = {
        {15, 2, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 1, 4, 1, 2, 1, 3, 2, 2, 2, 2, 1, 3, 2, 3, 3, 2, 1, 2, 1, 2, 1, 3, 1,
         4, 1, 3, 1, 4, 1, 2, 1, 2, 2, 2, 2, 3, 1, 3, 2, 2, 2, 2, 1, 2, 1, 2, 1, 4, 1, 2, 1, 3, 3, 2, 15},
        {15, 2, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 1, 4, 1, 2, 1, 3, 2, 2, 2, 2, 1, 4, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 1,
         4, 1, 3, 1, 4, 1, 2, 1, 2, 2, 3, 1, 3, 1, 4, 1, 2, 2, 2, 1, 2, 1, 2, 1, 4, 1, 2, 1, 3, 3, 2, 15},
        {15, 2, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 2, 3, 1, 2, 1, 3, 2, 2, 2, 2, 1, 4, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 2,
         3, 1, 3, 2, 3, 1, 2, 1, 2, 3, 2, 1, 3, 1, 4, 1, 2, 2, 2, 1, 2, 1, 2, 1, 4, 1, 2, 1, 3, 3, 2, 15},
        {15, 2, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 2, 3, 1, 2, 1, 4, 1, 2, 2, 2, 1, 4, 1, 3, 3, 2, 1, 2, 1, 2, 1, 3, 1,
         4, 1, 3, 2, 3, 1, 2, 1, 2, 3, 2, 1, 3, 1, 4, 1, 2, 2, 2, 1, 2, 1, 2, 1, 4, 1, 2, 1, 3, 3, 2, 15},
    };
    BcSharpSymbologyDetectorCode11 detector;
    for (std::size_t k = 0; k < scanlines.size(); ++k) {
        detector.detect(runsOf(true, scanlines[k]), -1);
        const std::vector<int32_t>& values = detector.result().values;
        EXPECT_TRUE(values.empty() || values == truth) << "scanline " << k;
    }
}

} // namespace
