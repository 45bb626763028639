#include "readers/sharp1d/BcSharpSymbologyDetectorDataBar14.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarExpanded.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorDataBarLimited.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using sharp1dtest::Drawing;
using sharp1dtest::rowRuns;

namespace {

// GS1 DataBar codes made by `zint --dump`, with the 13 digits they carry (zint
// adds the check digit of the GTIN, which the symbols do not hold).
struct DataBarCode {
    const char* zint;
    const char* dump;
    int64_t digits;
};

const std::vector<DataBarCode> kOmnidirectional = {
    {"-b 29 -d 0950110153000", "41 41 47 F9 7B 5C 8D B1 7E 0C ED CD", 950110153000},
    {"-b 29 -d 2001234567890", "51 D0 4F E1 4D BE C1 29 60 1C 6D 8D", 2001234567890},
};

const std::vector<DataBarCode> kLimited = {
    {"-b 30 -d 0950110153000", "58 67 B5 12 AE 94 8B 64 E7 40", 950110153000},
    {"-b 30 -d 1234567890123", "4C F2 89 D6 AC 94 A9 41 C7 40", 1234567890123},
    // The linear row of -b 133 --primary=0950110153000 -d "[21]A12345678": a
    // composite component is linked, which adds 2015133531096 to the value.
    {"-b 133 --primary=0950110153000", "41 65 D4 35 57 14 8B 64 E7 40", 2015133531096 + 950110153000},
};

// -b 31 -d "[01]90012345678908": three pairs, the last without a right character.
constexpr const char* kExpanded = "44 D0 2F F0 A4 7C D7 9B EB C0 E2 C3 71 ED 78 FC 28";

constexpr std::array<Drawing, 3> kDrawings = {{{2.0f, 0.0f, 0.0f}, {3.0f, 0.4f, 0.05f}, {5.0f, -0.6f, 0.05f}}};

// The row from its first bar: the symbols open with a one-module space that
// belongs to the quiet zone on a scanline.
std::vector<bool> rowOf(const char* dump) {
    std::vector<bool> modules = zintdump::modules(dump);
    while (!modules.empty() && !modules.front())
        modules.erase(modules.begin());
    return modules;
}

// The bits of an element string "(01)" and 13 digits in the encodation of
// DataBar Expanded that reserves it: no linkage, method "1", the length
// field, the first digit in four bits and the others in groups of three in ten.
std::vector<int32_t> expandedCharacters(const std::string& digits, bool oddCharacterCount) {
    std::string bits = "01";
    bits += oddCharacterCount ? "10" : "00";
    const auto append = [&bits](int value, int width) {
        for (int bit = width - 1; bit >= 0; --bit)
            bits.push_back(((value >> bit) & 1) != 0 ? '1' : '0');
    };
    append(digits[0] - '0', 4);
    for (size_t k = 1; k + 2 < digits.size() + 1; k += 3)
        append(std::stoi(digits.substr(k, 3)), 10);
    std::vector<int32_t> characters;
    for (size_t k = 0; k + 12 <= bits.size(); k += 12)
        characters.push_back(std::stoi(bits.substr(k, 12), nullptr, 2));
    return characters;
}

TEST(DataBarDetectorTest, OmnidirectionalPairsCarryTheDataValue) {
    BcSharpSymbologyDetectorDataBar14 detector;
    EXPECT_EQ(detector.symbology(), BcSymbology::databar);
    for (const DataBarCode& code : kOmnidirectional) {
        SCOPED_TRACE(code.zint);
        // The data value splits into a left and a right pair value.
        const std::vector<int64_t> expected = {code.digits / 4537077, code.digits % 4537077};
        for (const Drawing& d : kDrawings) {
            SCOPED_TRACE(d.pixelsPerModule);
            detector.detect(rowRuns(rowOf(code.dump), d.pixelsPerModule, 10, d.inkSpread, d.jitter), 0);
            const BcSharpDetectionResult& r = detector.result();
            EXPECT_EQ(r.pairValues, expected);
            EXPECT_EQ(r.values, std::vector<int32_t>(expected.begin(), expected.end()));
            ASSERT_EQ(r.pairs.size(), 2u);
            EXPECT_TRUE(r.pairs[0].forward);
            EXPECT_FALSE(r.pairs[1].forward);
            EXPECT_LT(r.pairs[0].endPixel, r.pairs[1].endPixel);
            for (const BcDataBarPair& pair : r.pairs)
                EXPECT_NEAR(pair.moduleWidth, d.pixelsPerModule, 0.15f * d.pixelsPerModule);
        }
    }
}

// 0950110153001 area-averaged at 1.5 pixels per module and binarized. Rounded to whole
// modules, the left pair's outside character is a module off, and only the element
// measured furthest from its count may take the module: the first widest or narrowest
// gave another pair value.
TEST(DataBarDetectorTest, OmnidirectionalPairReadsAtOneAndAHalfPixelsPerModule) {
    BcSharpSymbologyDetectorDataBar14 detector;
    detector.detect(sharp1dtest::runsOf(true, {30, 1, 8, 1, 2, 1, 8, 1, 2, 1, 5, 7, 8, 1, 2, 5, 2, 3, 2, 1, 2, 4, 3, 1,
                                               5, 3, 2, 4, 2, 1, 5, 1, 2, 2, 13, 4, 3, 4, 2, 3, 2, 4, 3, 3, 2, 1, 30}),
                    0);
    ASSERT_FALSE(detector.result().pairValues.empty());
    EXPECT_EQ(detector.result().pairValues.front(), 950110153001 / 4537077);
}

TEST(DataBarDetectorTest, OmnidirectionalFinderTooNearTheStartGivesNoPair) {
    BcSharpSymbologyDetectorDataBar14 detector;
    std::vector<bool> row = rowOf(kOmnidirectional[0].dump);
    // Cut the outside character of the left pair to its last few elements.
    row.erase(row.begin(), row.begin() + 12);
    while (!row.front())
        row.erase(row.begin());
    detector.detect(rowRuns(row, 3, 10), 0);
    ASSERT_EQ(detector.result().pairs.size(), 1u);
    EXPECT_EQ(detector.result().pairValues.front(), kOmnidirectional[0].digits % 4537077);
}

TEST(DataBarDetectorTest, LimitedReadsTheWholeSymbolOnOneScanline) {
    BcSharpSymbologyDetectorDataBarLimited detector;
    EXPECT_EQ(detector.symbology(), BcSymbology::databarLimited);
    for (const DataBarCode& code : kLimited) {
        SCOPED_TRACE(code.zint);
        for (const Drawing& d : kDrawings) {
            SCOPED_TRACE(d.pixelsPerModule);
            const BcBinarizedWaveform runs = rowRuns(rowOf(code.dump), d.pixelsPerModule, 10, d.inkSpread, d.jitter);
            std::vector<BcPatternCandidate> starts;
            std::vector<BcPatternCandidate> ends;
            BcScanlineSearchTables searchTables;
            detector.collectCandidates(runs, searchTables, starts, ends);
            ASSERT_EQ(starts.size(), 1u);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].endRun, runs.runCount() - 1);
            detector.detect(runs, 0);
            const BcSharpDetectionResult& r = detector.result();
            // The value of both characters together is the data value itself.
            EXPECT_EQ(r.pairValues, std::vector<int64_t>{code.digits});
            EXPECT_EQ(r.values, std::vector<int32_t>{static_cast<int32_t>(code.digits)});
            EXPECT_EQ(r.startRun, 1);
            EXPECT_EQ(r.endRun, static_cast<int32_t>(runs.runCount()) - 1);
        }
    }
}

// A module row seen at a slant, as a projective map draws it: its modules narrow
// steadily from `pixelsPerModule` at the first bar to `endRatio` times that at the last.
BcBinarizedWaveform slantedRowRuns(const std::vector<bool>& modules, double pixelsPerModule, double endRatio) {
    constexpr int kQuiet = 10;
    const auto n = static_cast<double>(modules.size());
    const double change = (1 / std::sqrt(endRatio) - 1) / n;
    const auto pixelAt = [&](double u) { return std::lround(pixelsPerModule * u / (1 + change * u)); };
    std::vector<int> edges = {-kQuiet, 0};
    for (const int width : zintdump::runs(modules))
        edges.push_back(edges.back() + width);
    edges.push_back(edges.back() + kQuiet);
    std::vector<uint16_t> widths;
    for (std::size_t k = 1; k < edges.size(); ++k)
        widths.push_back(static_cast<uint16_t>(pixelAt(edges[k]) - pixelAt(edges[k - 1])));
    return sharp1dtest::runsOf(true, widths);
}

TEST(DataBarDetectorTest, LimitedReadsASymbolSeenAtASlant) {
    struct Slant {
        double pixelsPerModule;
        double endRatio;
    };
    // A code's end 70 % as far from the camera as its start, and the other way round.
    constexpr std::array<Slant, 4> kSlants = {{{3.0, 0.7}, {3.0, 1 / 0.7}, {2.5, 0.75}, {4.0, 1 / 0.75}}};
    BcSharpSymbologyDetectorDataBarLimited detector;
    for (const DataBarCode& code : kLimited) {
        SCOPED_TRACE(code.zint);
        for (const Slant& slant : kSlants) {
            SCOPED_TRACE(slant.endRatio);
            const BcBinarizedWaveform runs = slantedRowRuns(rowOf(code.dump), slant.pixelsPerModule, slant.endRatio);
            detector.detect(runs, 0);
            EXPECT_EQ(detector.result().pairValues, std::vector<int64_t>{code.digits});
            EXPECT_EQ(detector.result().startRun, 1);
        }
    }
}

TEST(DataBarDetectorTest, LimitedRejectsAWrongCheckCharacterAndAWideGuard) {
    BcSharpSymbologyDetectorDataBarLimited detector;
    const std::vector<bool> row = rowOf(kLimited[0].dump);
    // Swap two neighbouring modules of different colour inside the right data
    // character: its widths change, so the check character no longer agrees.
    std::vector<bool> wrong = row;
    size_t k = 2 + 26 + 18 + 8;
    while (wrong[k] == wrong[k + 1])
        ++k;
    wrong[k] = !wrong[k];
    wrong[k + 1] = !wrong[k + 1];
    detector.detect(rowRuns(wrong, 3, 10), 0);
    EXPECT_FALSE(detector.result().found());
    // A left guard bar of two modules is no symbol's.
    std::vector<bool> wide = row;
    wide.insert(wide.begin(), true);
    detector.detect(rowRuns(wide, 3, 10), 0);
    EXPECT_FALSE(detector.result().found());
}

TEST(DataBarDetectorTest, ExpandedPairsCarryTheEncodedCharacters) {
    BcSharpSymbologyDetectorDataBarExpanded detector;
    EXPECT_EQ(detector.symbology(), BcSymbology::databarExpanded);
    // A check character and four data characters: five, an odd count.
    const std::vector<int32_t> data = expandedCharacters("9001234567890", true);
    ASSERT_EQ(data.size(), 4u);
    for (const Drawing& d : kDrawings) {
        SCOPED_TRACE(d.pixelsPerModule);
        detector.detect(rowRuns(rowOf(kExpanded), d.pixelsPerModule, 10, d.inkSpread, d.jitter), 0);
        const std::vector<BcDataBarPair>& pairs = detector.result().pairs;
        EXPECT_TRUE(detector.result().values.empty());
        ASSERT_EQ(pairs.size(), 3u);
        EXPECT_EQ(pairs[0].rightValue, data[0]);
        EXPECT_EQ(pairs[1].leftValue, data[1]);
        EXPECT_EQ(pairs[1].rightValue, data[2]);
        EXPECT_EQ(pairs[2].leftValue, data[3]);
        EXPECT_FALSE(pairs[2].hasRight);
        // Finders A1, B2 and B1 (values 0, 3 and 2).
        EXPECT_EQ(pairs[0].finderValue, 0);
        // The check character: the weighted widths of the data characters.
        int weighted = pairs[0].rightChecksumWeight();
        for (size_t p = 1; p < pairs.size(); ++p)
            weighted += pairs[p].leftChecksumWeight() + (pairs[p].hasRight ? pairs[p].rightChecksumWeight() : 0);
        EXPECT_EQ(pairs[0].leftValue, 211 * (5 - 4) + weighted % 211);
    }
}

TEST(DataBarDetectorTest, ExpandedPairCutByTheScanlineEndHasNoRightCharacter) {
    BcSharpSymbologyDetectorDataBarExpanded detector;
    std::vector<bool> row = rowOf(kExpanded);
    // Keep the first pair's check character, finder and a little of its right character.
    row.resize(1 + 17 + 15 + 6);
    const BcBinarizedWaveform runs = rowRuns(row, 3, 10);
    detector.detect(runs, 0);
    ASSERT_EQ(detector.result().pairs.size(), 1u);
    const BcDataBarPair& pair = detector.result().pairs.front();
    EXPECT_FALSE(pair.hasRight);
    EXPECT_GE(pair.leftValue, 0);
    EXPECT_LT(pair.endPixel, runs.totalWidth());
}

} // namespace

// A group's runs read in either direction start with a white run whatever colour they had
// on the scanline, and keep their widths and total apart from the runs around them.
TEST(DataBarDetectorTest, GroupRunsTakeTheirWidthsInReadingOrder) {
    BcBinarizedWaveform scanline(6);
    const std::array<uint16_t, 6> widths = {7, 1, 2, 3, 4, 9};
    for (std::size_t i = 0; i < widths.size(); ++i)
        scanline.setRun(i, widths[i]);
    struct Case {
        int64_t first;
        bool upwards;
        std::vector<uint16_t> runs;
    };
    for (const Case& c : std::vector<Case>{{1, true, {1, 2, 3, 4}}, {4, false, {4, 3, 2, 1}}}) {
        const BcBinarizedWaveform group = dataBarRunsOf(scanline, c.first, 4, c.upwards);
        EXPECT_EQ(group.runs(), c.runs) << c.first;
        EXPECT_TRUE(group.firstRunIsWhite()) << c.first;
        EXPECT_EQ(group.totalWidth(), 10) << c.first;
    }
}
