#include "readers/sharp1d/BcSharpSymbologyDetectorCode128.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN13UPCA.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEAN8.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEANAddOn.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorUPCE.h"
#include "readers/sharp1d/EndToEndCodes.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/ZintEanUpcCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sharp1dtest::Drawing;
using sharp1dtest::rowRuns;
using sharp1dtest::runsOf;

namespace {

constexpr std::array<Drawing, 4> kDrawings = {{{2.0f, 0.0f, 0.0f}, {2.5f, 0.6f, 0.05f}, {3.7f, 0.8f, 0.05f}, {6.0f, -1.0f, 0.1f}}};

const e2ecodes::Code& fixture(const std::string& name) {
    for (const e2ecodes::Code& code : e2ecodes::kCodes)
        if (name == code.name)
            return code;
    throw std::invalid_argument(name);
}

// EAN/UPC digit values of a row: `count` characters from module `offset`, with a
// gap of `skip` modules after the first `half`.
std::vector<int32_t> eanValues(const std::vector<bool>& modules, size_t offset, size_t count, size_t half, size_t skip,
                               size_t pitch = 7) {
    std::vector<int32_t> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(zintdump::eanUpcCharacter(modules, offset + pitch * i + (i >= half ? skip : 0)));
    return values;
}

// The row from the first bar at or after module `from`.
std::vector<bool> rowFrom(std::vector<bool> modules, size_t from) {
    while (from < modules.size() && !modules[from])
        ++from;
    modules.erase(modules.begin(), modules.begin() + static_cast<long>(from));
    return modules;
}

void expectRead(BcISharpSymbologyDetector& detector, const BcBinarizedWaveform& runs,
                const std::vector<int32_t>& values) {
    ASSERT_TRUE(detector.detect(runs, -1));
    const BcSharpDetectionResult& r = detector.result();
    EXPECT_EQ(r.values, values);
    EXPECT_EQ(r.startRun, 1);
    EXPECT_EQ(r.endRun, static_cast<int32_t>(runs.runCount()) - 1);
    EXPECT_EQ(r.symbolsRead, static_cast<int32_t>(values.size()));
    EXPECT_EQ(r.readerFlag, 0);
}

TEST(EanUpcDetectorTest, ReadsZintCodesAtEveryDrawing) {
    BcSharpSymbologyDetectorEAN13UPCA ean13;
    BcSharpSymbologyDetectorEAN8 ean8;
    BcSharpSymbologyDetectorUPCE upce;
    EXPECT_EQ(ean13.symbology(), BcSymbology::ean13);
    EXPECT_EQ(ean8.symbology(), BcSymbology::ean8);
    EXPECT_EQ(upce.symbology(), BcSymbology::upce);
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.pixelsPerModule);
        for (const zintcodes::Code& code : zintcodes::kEan13) {
            SCOPED_TRACE(code.digits);
            const auto runs = rowRuns(zintdump::modules(code.dump), d.pixelsPerModule, 10, d.inkSpread, d.jitter);
            expectRead(ean13, runs, zintdump::ean13Values(code.dump));
        }
        const std::vector<bool> upca = zintdump::modules(fixture("UpcA").dump);
        expectRead(ean13, rowRuns(upca, d.pixelsPerModule, 10, d.inkSpread, d.jitter),
                   zintdump::ean13Values(fixture("UpcA").dump));
        for (const zintcodes::Code& code : zintcodes::kUpce) {
            SCOPED_TRACE(code.digits);
            const auto runs = rowRuns(zintdump::modules(code.dump), d.pixelsPerModule, 10, d.inkSpread, d.jitter);
            expectRead(upce, runs, zintdump::upceValues(code.dump));
        }
        const std::vector<bool> row = zintdump::modules(fixture("Ean8").dump);
        expectRead(ean8, rowRuns(row, d.pixelsPerModule, 10, d.inkSpread, d.jitter), eanValues(row, 3, 8, 4, 5));
    }
}

// UPC-E 01009028 area-averaged at 1.5 pixels per module and binarized: every
// other edge is half a pixel off its module boundary, and the digits' costs add
// that rounding up to 5.2.
TEST(EanUpcDetectorTest, ReadsUpceAtOneAndAHalfPixelsPerModule) {
    BcSharpSymbologyDetectorUPCE upce;
    const BcBinarizedWaveform runs = runsOf(true, {18, 1, 2, 1, 2, 3, 3, 3, 5, 2, 2, 1, 2, 1, 4, 4, 5, 1,
                                                   2, 2, 5, 3, 2, 1, 3, 3, 2, 2, 2, 1, 2, 1, 2, 1, 20});
    expectRead(upce, runs, {11, 0, 10, 9, 0, 12});
}

// Scanlines of codes drawn at 1.5 pixels per module and turned in camera frames, as
// binarized there. Each was missed for one check: EAN-8's digits measure 11.86 pixels
// per module in all, under the 12 once asked of them; the UPC-E guards measure -0.5
// pixels of ink spread, which is the edges' rounding (corrected by it, a narrow space
// of 1 pixel shrinks to 0.32 modules), and read without it the digits cost 6.82; the
// EAN-13 digits cost 13.15.
TEST(EanUpcDetectorTest, ReadsScanlinesAtOneAndAHalfPixelsPerModule) {
    BcSharpSymbologyDetectorEAN8 ean8;
    expectRead(ean8,
               runsOf(true, {26, 2, 1, 2, 4, 2, 1, 3, 1, 2, 1, 6, 2, 6, 1, 2, 1, 3, 2, 4, 2, 1, 2, 1, 2,
                             2, 2, 5, 1, 5, 3, 2, 1, 2, 4, 2, 2, 2, 1, 5, 3, 2, 1, 2, 25}),
               {9, 6, 3, 8, 5, 0, 7, 4});
    BcSharpSymbologyDetectorUPCE upce;
    expectRead(upce,
               runsOf(true, {35, 1, 2, 1, 2, 3, 3, 3, 3, 1, 3, 3, 2, 6, 1, 2, 3, 4,
                             2, 1, 2, 4, 3, 2, 1, 2, 1, 6, 2, 1, 2, 1, 2, 1, 66}),
               {11, 2, 3, 14, 15, 6});
    BcSharpSymbologyDetectorEAN13UPCA ean13;
    expectRead(ean13,
               runsOf(true, {23, 2, 1, 2, 4, 2, 1, 3, 2, 1, 3, 5, 1, 3, 3, 3, 3, 2, 3, 3, 1, 6, 2, 1, 3, 5, 1, 2, 1, 2, 1,
                             2, 1, 3, 3, 3, 2, 3, 1, 3, 3, 2, 6, 1, 2, 1, 2, 4, 3, 2, 3, 4, 2, 1, 5, 1, 3, 2, 1, 2, 27}),
               {9, 10, 11, 2, 3, 14, 1, 2, 3, 4, 5, 7});
}

// Scanlines from the same frames whose binarization changed a digit's pattern: the
// wrong digits (UPC-E 4 for 11, EAN-13 19 for 2) cost 7.55 and 14.65, over the limits.
TEST(EanUpcDetectorTest, RejectsWrongDigitsAtOneAndAHalfPixelsPerModule) {
    BcSharpSymbologyDetectorUPCE upce;
    upce.detect(runsOf(true, {15, 1, 2, 1, 2, 2, 4, 3, 3, 1, 3, 3, 2, 6, 1, 2, 3, 4,
                              2, 1, 2, 4, 3, 2, 1, 2, 1, 6, 2, 1, 2, 1, 2, 1, 26}),
                -1);
    EXPECT_FALSE(upce.result().found());
    BcSharpSymbologyDetectorEAN13UPCA ean13;
    ean13.detect(runsOf(true, {33, 2, 1, 2, 4, 2, 1, 3, 1, 2, 3, 5, 1, 3, 3, 3, 3, 2, 2, 4, 1, 6, 2, 1, 3, 5, 1, 2, 1, 2, 1,
                               2, 1, 3, 3, 3, 2, 3, 1, 3, 3, 2, 6, 1, 2, 1, 2, 4, 3, 2, 3, 4, 2, 1, 4, 2, 3, 2, 1, 2, 19}),
                 -1);
    EXPECT_FALSE(ean13.result().found());
}

TEST(EanUpcDetectorTest, RejectsWrongFamilyAndMissingQuietZone) {
    BcSharpSymbologyDetectorEAN13UPCA ean13;
    BcSharpSymbologyDetectorEAN8 ean8;
    const std::vector<bool> ean13Row = zintdump::modules(fixture("Ean13").dump);
    ean8.detect(rowRuns(ean13Row, 3, 10), -1);
    EXPECT_FALSE(ean8.result().found());
    EXPECT_EQ(ean8.result().startRun, -1);
    ean13.detect(rowRuns(zintdump::modules(fixture("Ean8").dump), 3, 10), -1);
    EXPECT_FALSE(ean13.result().found());
    // Two modules of quiet zone where five are needed, and a neighbouring bar beyond.
    std::vector<bool> crowded{true, true, true, true, false, false};
    crowded.insert(crowded.end(), ean13Row.begin(), ean13Row.end());
    ean13.detect(rowRuns(crowded, 3, 10), -1);
    EXPECT_FALSE(ean13.result().found());
}

TEST(EanUpcDetectorTest, ScanlineEndingAfterTheCentreGuardReadsNothing) {
    BcSharpSymbologyDetectorEAN13UPCA ean13;
    std::vector<bool> row = zintdump::modules(fixture("Ean13").dump);
    row.resize(3 + 42 + 5);
    const BcBinarizedWaveform runs = rowRuns(row, 3, 10);
    ean13.detect(runs, 0);
    EXPECT_FALSE(ean13.result().found());
}

TEST(EanAddOnDetectorTest, AcceptsOnlyEnabledDigitCounts) {
    struct Case {
        const char* fixture;
        size_t digits;
    };
    for (const Case c : {Case{"Ean13AddOn2", 2}, Case{"Ean13AddOn5", 5}}) {
        SCOPED_TRACE(c.fixture);
        const std::vector<bool> addOn = rowFrom(zintdump::modules(fixture(c.fixture).dump), 95);
        // Start guard of 4 modules, then digits of 7 modules joined by 2-module separators.
        const std::vector<int32_t> values = eanValues(addOn, 4, c.digits, 0, 0, 9);
        for (const Drawing& d : kDrawings) {
            const BcBinarizedWaveform runs = rowRuns(addOn, d.pixelsPerModule, 12, d.inkSpread, d.jitter);
            for (const bool two : {false, true}) {
                for (const bool five : {false, true}) {
                    BcSharpSymbologyDetectorEANAddOn detector(two, five);
                    EXPECT_EQ(detector.symbology(), BcSymbology::twoDigitAddOn);
                    detector.detect(runs, -1);
                    const bool enabled = c.digits == 2 ? two : five;
                    EXPECT_EQ(detector.result().values, enabled ? values : std::vector<int32_t>{});
                    if (enabled) {
                        EXPECT_EQ(detector.result().endRun, static_cast<int32_t>(runs.runCount()) - 1);
                    }
                }
            }
        }
    }
}

TEST(EanAddOnDetectorTest, RejectsThreeDigitsAndADigitWithoutSeparator) {
    BcSharpSymbologyDetectorEANAddOn detector(true, true);
    std::vector<bool> addOn = rowFrom(zintdump::modules(fixture("Ean13AddOn5").dump), 95);
    // Three digits followed by a quiet zone.
    std::vector<bool> three(addOn.begin(), addOn.begin() + 4 + 3 * 9 - 2);
    detector.detect(rowRuns(three, 3, 12), -1);
    EXPECT_FALSE(detector.result().found());
    // The first separator turned into a wide bar: neither quiet zone nor separator.
    addOn[4 + 7] = true;
    detector.detect(rowRuns(addOn, 3, 12), -1);
    EXPECT_FALSE(detector.result().found());
}

// Code 128 values of a zint row: start, data and check characters, then the stop.
std::vector<int32_t> code128Values(const std::vector<bool>& modules) {
    const std::vector<BcSymbolPattern> patterns = sharp1dtest::code128Patterns();
    const std::vector<int> runs = zintdump::runs(modules);
    std::vector<int32_t> values;
    for (size_t k = 0; k + 7 < runs.size(); k += 6) {
        const std::vector<unsigned char> elements(runs.begin() + static_cast<long>(k), runs.begin() + static_cast<long>(k) + 6);
        int32_t value = -1;
        for (const BcSymbolPattern& p : patterns)
            if (p.elements == elements)
                value = p.value;
        values.push_back(value);
    }
    values.push_back(106);
    return values;
}

// The check character of the standard: start value plus each data value times its position, mod 103.
int32_t code128Check(const std::vector<int32_t>& values) {
    int32_t sum = values.front();
    for (size_t i = 1; i + 2 < values.size(); ++i)
        sum += values[i] * static_cast<int32_t>(i);
    return sum % 103;
}

TEST(Code128DetectorTest, ReadsZintCodesAtEveryDrawing) {
    BcSharpSymbologyDetectorCode128 detector;
    EXPECT_EQ(detector.symbology(), BcSymbology::code128);
    for (const char* name : {"Code128Text", "Code128Digits", "Gs1128"}) {
        SCOPED_TRACE(name);
        const std::vector<bool> row = zintdump::modules(fixture(name).dump);
        const std::vector<int32_t> values = code128Values(row);
        ASSERT_EQ(values[values.size() - 2], code128Check(values));
        for (const Drawing& d : kDrawings)
            expectRead(detector, rowRuns(row, d.pixelsPerModule, 12, d.inkSpread, d.jitter), values);
    }
}

// Splits the first bar of at least 3 modules at or after module `from` into bar,
// space, bar; returns the module after it.
size_t splitWideBar(std::vector<bool>& row, size_t from) {
    const std::vector<int> runs = zintdump::runs(row);
    size_t module = 0;
    for (size_t run = 0; run < runs.size(); module += static_cast<size_t>(runs[run]), ++run) {
        if (run % 2 == 0 && runs[run] >= 3 && module >= from) {
            row[module + 1] = false;
            return module + static_cast<size_t>(runs[run]);
        }
    }
    throw std::invalid_argument("no wide bar");
}

TEST(Code128DetectorTest, RepairsOneBrokenBar) {
    BcSharpSymbologyDetectorCode128 detector;
    const std::vector<bool> row = zintdump::modules(fixture("Code128Text").dump);
    const std::vector<int32_t> values = code128Values(row);
    std::vector<bool> broken = row;
    // Past the start character.
    const size_t after = splitWideBar(broken, 11);
    const BcBinarizedWaveform brokenRuns = rowRuns(broken, 3, 12);
    ASSERT_EQ(brokenRuns.runCount(), rowRuns(row, 3, 12).runCount() + 2);
    expectRead(detector, brokenRuns, values);

    // Two broken bars: no repair.
    splitWideBar(broken, after + 11);
    detector.detect(rowRuns(broken, 3, 12), -1);
    EXPECT_FALSE(detector.result().found());
}

TEST(SharpDetectorTest, SearchOutcomesWithoutACode) {
    BcSharpSymbologyDetectorCode128 detector;
    detector.detect(BcBinarizedWaveform{}, -1);
    EXPECT_EQ(detector.result().startRun, -1);
    EXPECT_EQ(detector.result().symbolsRead, 0);

    const std::vector<bool> row = zintdump::modules(fixture("Code128Text").dump);
    const BcBinarizedWaveform runs = rowRuns(row, 3, 12);
    detector.detect(runs, -2);
    EXPECT_FALSE(detector.result().found());
    EXPECT_EQ(detector.result().symbolsRead, 0);

    // Garble the ninth data character: a single search reports how far it got, a
    // scan reports nothing.
    std::vector<bool> garbled = row;
    const size_t ninth = 11 * 9;
    for (size_t m = ninth; m < ninth + 11; ++m)
        garbled[m] = m < ninth + 6;
    const BcBinarizedWaveform garbledRuns = rowRuns(garbled, 3, 12);
    detector.detect(garbledRuns, 0);
    EXPECT_FALSE(detector.result().found());
    EXPECT_EQ(detector.result().startRun, -1);
    EXPECT_GE(detector.result().symbolsRead, 9);
    EXPECT_LT(detector.result().symbolsRead, static_cast<int32_t>(code128Values(row).size()));
    detector.detect(garbledRuns, -1);
    EXPECT_FALSE(detector.result().found());
    EXPECT_EQ(detector.result().symbolsRead, 0);

    // From a black run, the first start candidate is the next black run after the next white one.
    detector.detect(runs, 1);
    EXPECT_FALSE(detector.result().found());
}

// A start pattern with its quiet zone, too near the end of the scanline for any
// code to follow, is no reading: the start value it matched must not be left behind.
TEST(SharpDetectorTest, StartPatternWithoutRoomForACodeReadsNothing) {
    BcSharpSymbologyDetectorCode128 detector;
    // Start B (2 1 1 2 1 4) at 3 pixels per module after a quiet zone, then
    // enough one-pixel runs for the run count but not for the width of a code.
    std::vector<uint16_t> widths{40, 6, 3, 3, 6, 3, 12};
    widths.insert(widths.end(), 13, 1);
    const BcBinarizedWaveform runs = runsOf(true, widths);
    for (const int64_t startIndex : {int64_t{-1}, int64_t{0}}) {
        detector.detect(runs, startIndex);
        EXPECT_FALSE(detector.result().found()) << startIndex;
        EXPECT_TRUE(detector.result().values.empty()) << startIndex;
    }
}

TEST(SharpDetectorTest, CandidatesOfAZintCode) {
    BcSharpSymbologyDetectorEAN13UPCA detector;
    std::vector<BcPatternCandidate> starts;
    std::vector<BcPatternCandidate> ends;
    const BcBinarizedWaveform runs = rowRuns(zintdump::modules(fixture("Ean13").dump), 3, 10);
    BcScanlineSearchTables searchTables;
    detector.collectCandidates(runs, searchTables, starts, ends);
    ASSERT_FALSE(starts.empty());
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(starts.front().firstRun, 1);
    EXPECT_EQ(ends.back().endRun, runs.runCount() - 1);
}

TEST(SharpDetectionResultTest, OrdersByFlagThenValues) {
    const auto result = [](uint8_t flag, std::vector<int32_t> values, int32_t startRun) {
        BcSharpDetectionResult r;
        r.readerFlag = flag;
        r.values = std::move(values);
        r.startRun = startRun;
        return r;
    };
    EXPECT_LT(result(0, {5, 6}, 0), result(1, {1}, 0));
    EXPECT_LT(result(0, {1, 2}, 0), result(0, {1, 2, 0}, 0));
    EXPECT_LT(result(0, {-1}, 0), result(0, {0}, 0));
    EXPECT_FALSE(result(0, {1}, 3) < result(0, {1}, 7));
    EXPECT_FALSE(result(0, {1}, 7) < result(0, {1}, 3));
}

} // namespace
