#include "readers/sharp1d/BcSharpSymbologyDetectorMicroPDF417.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorPDF417.h"
#include "readers/sharp1d/BcStackedPatternKeys.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/decoders/Pdf417ErrorCorrection.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using sharp1dtest::rowRuns;

namespace {

// `zint --dump -b 55 --cols=2 --secure=1 -d "Korvane 5.7"`: six rows of start
// pattern, left row indicator, two data columns, right row indicator and stop
// pattern; four error-correction codewords.
const std::vector<const char*> kPdf417 = {
    "FF 54 7A BC 35 0C 1B 08 8F 57 87 F4 52", "FF 54 7A 88 39 06 5C 43 2F D5 C7 F4 52",
    "FF 54 75 7E 37 2E 19 F6 CA 8F 07 F4 52", "FF 54 57 9E 39 77 DD 91 8A F3 C7 F4 52",
    "FF 54 7A E3 BD 10 5B D3 EE B9 87 F4 52", "FF 54 7A F4 23 C8 51 DD EF 5E 27 F4 52",
};
constexpr int kPdf417Columns = 2;
constexpr int kPdf417Level = 1;
constexpr int kPdf417CorrectionCodewords = 4;

// The same with -b 56: truncated rows end after the left row indicator and the
// data with a one-module terminator bar.
const std::vector<const char*> kTruncatedPdf417 = {
    "FF 54 7A BC 35 0C 1B 08 88", "FF 54 7A 88 39 06 5C 43 28", "FF 54 75 7E 37 2E 19 F6 C8",
};

// `zint --dump -b 84 --cols=3 -d "Korvane 5.7.0 MicroPDF"`: twelve rows of left
// row address pattern, a data column, the centre row address pattern, two data
// columns and the right row address pattern with the stop bar.
const std::vector<const char*> kMicroPdf417 = {
    "EB 21 8C 96 16 C2 23 BA 41 D6 4", "EA 38 86 57 15 8B F3 05 D1 D4 4", "CA 36 BC 17 37 64 FB F5 CD 94 4",
    "CB 38 64 D7 26 1A 42 88 81 96 4", "CB BC 81 57 64 F4 F3 D3 9D 97 4", "C9 B1 F2 53 66 3E 4B 1F 25 93 4",
    "CD B3 98 51 66 61 42 82 21 9B 4", "ED BE 73 51 47 8A 12 33 E5 DB 4", "E5 BB A3 D3 47 A7 A2 7C C9 CB 4",
    "C5 B3 8C 97 46 99 C3 0C 25 8B 4", "C5 3D B2 16 47 AC 63 D4 21 8A 4", "CD 26 DE 16 67 E5 DB B9 3D 9A 4",
};
constexpr int kMicroColumns = 3;

// `zint --dump -b 84 --cols=1 -d "KV570"`... one column: left pattern, one data
// column, right pattern with the stop bar.
const std::vector<const char*> kOneColumnMicroPdf417 = {
    "EE AF D6 1D D4", "E6 A6 83 9C D4", "F6 BB A4 1E D4", "F2 B8 86 5E 54", "E2 B7 2E 1C 54", "C2 A1 8C 98 54",
    "C6 AF D6 18 D4", "C4 A0 F4 98 94", "E4 A8 48 1C 94", "F4 B8 58 9E 94", "F5 A8 13 DE B4", "F5 39 EC 5E A4",
    "E5 3B 0E 9C A4", "ED 36 8F 1D A4",
};

constexpr float kPixelsPerModule = 3.0f;

BcBinarizedWaveform runsOfRow(const std::vector<bool>& modules, float inkSpread = 0.0f) {
    return rowRuns(modules, kPixelsPerModule, 4, inkSpread, 0.03f);
}

// The row indicator values of the standard for row r of a symbol.
int leftIndicator(int r, int rows) {
    const int base = 30 * (r / 3);
    switch (r % 3) {
    case 0:
        return base + (rows - 1) / 3;
    case 1:
        return base + kPdf417Level * 3 + (rows - 1) % 3;
    default:
        return base + kPdf417Columns - 1;
    }
}

int rightIndicator(int r, int rows) {
    const int base = 30 * (r / 3);
    switch (r % 3) {
    case 0:
        return base + kPdf417Columns - 1;
    case 1:
        return base + (rows - 1) / 3;
    default:
        return base + kPdf417Level * 3 + (rows - 1) % 3;
    }
}

std::vector<int32_t> valuesOf(const std::vector<BcPdf417Codeword>& codewords) {
    std::vector<int32_t> values;
    for (const BcPdf417Codeword& c : codewords)
        values.push_back(c.value);
    return values;
}

TEST(StackedPatternKeysTest, KeysOfThePublishedPatterns) {
    // Row address pattern 1 with the stop bar, pattern 2, centre pattern 1, and
    // codeword 0 in the three clusters.
    const auto keyOf = [](const BcEdgeDistanceTable& table, uint16_t value) {
        const auto entry = std::find_if(table.begin(), table.end(), [value](const auto& e) { return e.value == value; });
        return entry == table.end() ? -1 : entry->key;
    };
    EXPECT_EQ(keyOf(microPdf417EndPatternKeys(), 0), 495372);
    EXPECT_EQ(keyOf(microPdf417EndPatternKeys(), 1), 249612);
    EXPECT_EQ(keyOf(microPdf417CentrePatternKeys(), 0), 57840);
    EXPECT_EQ(keyOf(microPdf417RowAddressPatternKeys(), 52), 57840);
    const BcPdf417CodewordKeys& codewords = pdf417CodewordKeys();
    const std::array<int32_t, 3> codewordZero = {62256, 129432, 117952};
    for (size_t cluster = 0; cluster < 3; ++cluster) {
        ASSERT_EQ(codewords.keys[cluster].size(), 929u);
        EXPECT_TRUE(std::is_sorted(codewords.keys[cluster].begin(), codewords.keys[cluster].end()));
        const auto at = std::find(codewords.values[cluster].begin(), codewords.values[cluster].end(), 0);
        EXPECT_EQ(codewords.keys[cluster][static_cast<size_t>(at - codewords.values[cluster].begin())], codewordZero[cluster]);
    }
}

TEST(Pdf417RowDetectorTest, ReadsTheCodewordsTheEncoderWrote) {
    BcSharpSymbologyDetectorPDF417 detector;
    const int rows = static_cast<int>(kPdf417.size());
    std::vector<int32_t> symbol;
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        const BcBinarizedWaveform runs = runsOfRow(zintdump::modules(kPdf417[static_cast<size_t>(r)]), 0.4f);
        std::vector<BcPdf417Row> found;
        ASSERT_TRUE(detector.detectAllRows(runs, found));
        ASSERT_FALSE(found.empty());
        const BcPdf417Row& row = found.front();
        EXPECT_EQ(row.startRun, 1);
        EXPECT_EQ(row.endRun, static_cast<int32_t>(runs.runCount()) - 1);
        EXPECT_NEAR(row.moduleWidth, kPixelsPerModule, 0.3f);
        ASSERT_EQ(row.codewords.size(), static_cast<size_t>(kPdf417Columns + 2));
        const std::vector<int32_t> values = valuesOf(row.codewords);
        EXPECT_EQ(values.front(), leftIndicator(r, rows));
        EXPECT_EQ(values.back(), rightIndicator(r, rows));
        for (const BcPdf417Codeword& c : row.codewords)
            EXPECT_EQ(c.cluster, (r % 3) * 3);
        EXPECT_EQ(row.codewords.front().flag, BcPdf417Codeword::kFirstForward);
        EXPECT_EQ(row.codewords.back().flag, BcPdf417Codeword::kFirstBackward);
        EXPECT_EQ(row.codewords[1].flag, BcPdf417Codeword::kInner);
        symbol.insert(symbol.end(), values.begin() + 1, values.end() - 1);
        // Every further row of the scanline is this row again, read from its stop pattern.
        for (const BcPdf417Row& again : found)
            EXPECT_EQ(valuesOf(again.codewords), values);
    }
    // The codewords form one error-free Reed-Solomon code word whose length
    // descriptor counts the data codewords.
    std::vector<int32_t> corrected;
    EXPECT_EQ(correctPdf417Codewords(symbol, {}, kPdf417CorrectionCodewords, corrected), 0);
    EXPECT_EQ(symbol.front(), static_cast<int32_t>(symbol.size()) - kPdf417CorrectionCodewords);
}

// A row seen at a slant: its module width changes steadily from `leftWidth` to
// `rightWidth` pixels, as where one edge of a symbol is further away than the other.
BcBinarizedWaveform slantedRowRuns(const std::vector<bool>& modules, double leftWidth, double rightWidth) {
    const auto count = static_cast<double>(modules.size());
    const auto edgeAt = [&](double m) { return leftWidth * m + (rightWidth - leftWidth) * m * m / (2 * count); };
    const auto quiet = static_cast<uint16_t>(std::lround(4 * leftWidth));
    std::vector<uint16_t> widths{quiet};
    double start = 0;
    for (const int run : zintdump::runs(modules)) {
        const long from = std::lround(edgeAt(start));
        start += run;
        widths.push_back(static_cast<uint16_t>(std::lround(edgeAt(start)) - from));
    }
    widths.push_back(quiet);
    return sharp1dtest::runsOf(true, widths);
}

TEST(Pdf417RowDetectorTest, FollowsModulesThatNarrowAlongTheRow) {
    // The right end's modules half or twice as wide as the left end's: each codeword is
    // held to its neighbour's width, not the start pattern's.
    BcSharpSymbologyDetectorPDF417 detector;
    for (size_t r = 0; r < kPdf417.size(); ++r) {
        SCOPED_TRACE(r);
        const std::vector<bool> modules = zintdump::modules(kPdf417[r]);
        std::vector<BcPdf417Row> upright;
        detector.detectAllRows(runsOfRow(modules), upright);
        ASSERT_FALSE(upright.empty());
        for (const double rightWidth : {2.0, 8.0}) {
            std::vector<BcPdf417Row> found;
            detector.detectAllRows(slantedRowRuns(modules, 4.0, rightWidth), found);
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(valuesOf(found.front().codewords), valuesOf(upright.front().codewords));
        }
    }
}

TEST(Pdf417RowDetectorTest, DamagedStartPatternReadsBackwardsFromTheStop) {
    BcSharpSymbologyDetectorPDF417 detector;
    std::vector<bool> modules = zintdump::modules(kPdf417[1]);
    // The start pattern's wide bar broken in two.
    modules[3] = false;
    const BcBinarizedWaveform runs = runsOfRow(modules);
    std::vector<BcPdf417Row> found;
    detector.detectAllRows(runs, found);
    ASSERT_EQ(found.size(), 1u);
    const BcPdf417Row& row = found.front();
    EXPECT_EQ(row.startRun, -1);
    EXPECT_EQ(row.endRun, static_cast<int32_t>(runs.runCount()) - 1);
    const std::vector<int32_t> values = valuesOf(row.codewords);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values.front(), leftIndicator(1, 6));
    EXPECT_EQ(values.back(), rightIndicator(1, 6));
    EXPECT_EQ(row.codewords.back().flag, BcPdf417Codeword::kFirstBackward);
}

TEST(Pdf417RowDetectorTest, SmudgedCodewordBecomesAnErasure) {
    BcSharpSymbologyDetectorPDF417 detector;
    std::vector<bool> modules = zintdump::modules(kPdf417[2]);
    const std::vector<bool> clean = modules;
    // The first data codeword turned into a bar of sixteen modules and a space of one.
    for (size_t m = 34; m < 51; ++m)
        modules[m] = m < 50;
    std::vector<BcPdf417Row> found;
    detector.detectAllRows(runsOfRow(modules), found);
    std::vector<BcPdf417Row> cleanRows;
    detector.detectAllRows(runsOfRow(clean), cleanRows);
    ASSERT_FALSE(found.empty());
    ASSERT_FALSE(cleanRows.empty());
    const std::vector<BcPdf417Codeword>& codewords = found.front().codewords;
    ASSERT_EQ(codewords.size(), 4u);
    EXPECT_EQ(codewords[1].flag, BcPdf417Codeword::kErasure);
    EXPECT_EQ(codewords[1].value, BcPdf417Codeword::kNoValue);
    EXPECT_EQ(codewords[2].value, cleanRows.front().codewords[2].value);
    EXPECT_EQ(codewords[3].value, cleanRows.front().codewords[3].value);
}

TEST(Pdf417RowDetectorTest, TruncatedRowEndsWithATerminatorMarker) {
    BcSharpSymbologyDetectorPDF417 detector;
    for (size_t r = 0; r < kTruncatedPdf417.size(); ++r) {
        SCOPED_TRACE(r);
        const BcBinarizedWaveform runs = runsOfRow(zintdump::modules(kTruncatedPdf417[r]));
        std::vector<BcPdf417Row> full;
        detector.detectAllRows(runsOfRow(zintdump::modules(kPdf417[r])), full);
        std::vector<BcPdf417Row> found;
        detector.detectAllRows(runs, found);
        ASSERT_EQ(found.size(), 1u);
        const std::vector<BcPdf417Codeword>& codewords = found.front().codewords;
        ASSERT_EQ(codewords.size(), 4u);
        EXPECT_EQ(codewords.back().flag, BcPdf417Codeword::kTerminator);
        // The left row indicator and the data are those of the full row.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(codewords[k].value, full.front().codewords[k].value);
        EXPECT_EQ(found.front().endRun, static_cast<int32_t>(runs.runCount()) - 1);
    }
}

TEST(Pdf417RowDetectorTest, KnownRowLengthStopsTheRead) {
    BcSharpSymbologyDetectorPDF417 detector;
    detector.setCodewordsPerRow(3);
    detector.setReadFromStop(false);
    std::vector<BcPdf417Row> found;
    detector.detectAllRows(runsOfRow(zintdump::modules(kPdf417[0])), found);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(found.front().codewords.size(), 3u);
    EXPECT_EQ(found.front().codewords.back().flag, BcPdf417Codeword::kFirstBackward);
    EXPECT_EQ(found.front().endRun, -1);
}

// The data codewords of a MicroPDF417 row read with the layout of its column count.
std::vector<int32_t> microCodewords(const BcMicroPdf417Row& row) {
    std::vector<int32_t> values;
    for (const BcMicroPdf417RowEntry& e : row.entries)
        if (e.kind == BcMicroPdf417RowEntry::dataCodeword)
            values.push_back(e.value);
    return values;
}

std::vector<int32_t> rowAddresses(const BcMicroPdf417Row& row) {
    std::vector<int32_t> values;
    for (const BcMicroPdf417RowEntry& e : row.entries)
        if (e.isRowAddress())
            values.push_back(e.value);
    return values;
}

// Reads every row of a symbol with the given column index and checks what the
// encoder wrote: the data codewords form an error-free Reed-Solomon code word,
// and each row address column counts up by one per row.
void expectMicroSymbol(const std::vector<const char*>& dump, int columns, int rowHint, bool reversed) {
    BcSharpSymbologyDetectorMicroPDF417 detector;
    detector.setColumnIndex(columns - 1);
    detector.setRowHint(rowHint);
    detector.setKnownReversed(reversed);
    std::vector<int32_t> symbol;
    std::vector<std::vector<int32_t>> addresses;
    for (size_t r = 0; r < dump.size(); ++r) {
        SCOPED_TRACE(r);
        BcBinarizedWaveform runs = runsOfRow(zintdump::modules(dump[r]), 0.3f);
        if (reversed)
            runs.reverse();
        detector.setWaveform(runs);
        ASSERT_TRUE(detector.run());
        ASSERT_FALSE(detector.rows().empty());
        // With the column count known one row is read; without it the first
        // complete candidate is the row.
        const auto complete = std::find_if(detector.rows().begin(), detector.rows().end(), [](const BcMicroPdf417Row& row) {
            return !row.entries.empty() && row.entries.back().kind == BcMicroPdf417RowEntry::endRowAddress;
        });
        ASSERT_NE(complete, detector.rows().end());
        const std::vector<int32_t> codewords = microCodewords(*complete);
        ASSERT_EQ(codewords.size(), static_cast<size_t>(columns));
        symbol.insert(symbol.end(), codewords.begin(), codewords.end());
        addresses.push_back(rowAddresses(*complete));
        if (columns > 1 && !reversed) {
            EXPECT_EQ(complete->leftRun, 1);
            EXPECT_EQ(complete->endRun, static_cast<int32_t>(runs.runCount()) - 2);
        }
    }
    for (size_t r = 1; r < addresses.size(); ++r)
        for (size_t k = 0; k < addresses[r].size(); ++k)
            EXPECT_EQ(addresses[r][k], (addresses[r - 1][k] + 1) % 52);
    const auto correction = microPdf417ErrorCorrectionCount(static_cast<int32_t>(dump.size()), columns);
    ASSERT_TRUE(correction.has_value());
    std::vector<int32_t> corrected;
    EXPECT_EQ(correctPdf417Codewords(symbol, {}, *correction, corrected), 0);
}

TEST(MicroPdf417RowDetectorTest, ReadsRowsWithTheLayoutOfTheColumnCount) {
    // The three row address columns of this size start at the same pattern, so
    // the indices of one row are equal. Row 2 opens with a row address pattern
    // that the row search takes for a centre pattern; the row hint rejects that
    // reading, and the row is read from its true centre pattern.
    expectMicroSymbol(kMicroPdf417, kMicroColumns, 0, false);
    expectMicroSymbol(kMicroPdf417, kMicroColumns, 0, true);
}

TEST(MicroPdf417RowDetectorTest, ExploresRowsOfAnUnknownColumnCount) {
    // Row 2's first codeword ends with a space of five modules.
    expectMicroSymbol(kOneColumnMicroPdf417, 1, -1, false);
}

TEST(MicroPdf417RowDetectorTest, RowWithADamagedLeftPatternIsReadFromItsCentrePattern) {
    BcSharpSymbologyDetectorMicroPDF417 detector;
    detector.setColumnIndex(kMicroColumns - 1);
    detector.setRowHint(0);
    std::vector<bool> modules = zintdump::modules(kMicroPdf417[0]);
    detector.setWaveform(runsOfRow(modules));
    detector.run();
    ASSERT_EQ(detector.rows().size(), 1u);
    const std::vector<int32_t> clean = microCodewords(detector.rows().front());
    ASSERT_EQ(clean.size(), 3u);
    // The left row address pattern becomes a bar of one module and a space of nine.
    for (size_t m = 0; m < 10; ++m)
        modules[m] = m == 0;
    detector.setWaveform(runsOfRow(modules));
    detector.run();
    ASSERT_EQ(detector.rows().size(), 1u);
    const BcMicroPdf417Row& row = detector.rows().front();
    // The codeword before the centre pattern, then the layout after it.
    EXPECT_EQ(microCodewords(row), clean);
    EXPECT_EQ(row.entries[1].kind, BcMicroPdf417RowEntry::centreRowAddress);
    EXPECT_EQ(row.entries.back().kind, BcMicroPdf417RowEntry::endRowAddress);
    EXPECT_EQ(row.centreRun, row.entries[1].run);
}

TEST(MicroPdf417RowDetectorTest, ReversedScanlineIsFoundInTheReversedPass) {
    BcSharpSymbologyDetectorMicroPDF417 detector;
    BcBinarizedWaveform runs = runsOfRow(zintdump::modules(kOneColumnMicroPdf417[0]));
    runs.reverse();
    detector.setWaveform(runs);
    detector.run();
    ASSERT_FALSE(detector.rows().empty());
    for (const BcMicroPdf417Row& row : detector.rows())
        EXPECT_TRUE(row.entries.front().reversed);
    detector.setSearchReversed(false);
    detector.run();
    EXPECT_TRUE(detector.rows().empty());
}

TEST(MicroPdf417RowDetectorTest, ReportsTheSidePatternsOfARowCrossedAtASlant) {
    // Row 0 up to its codeword, then row 3's right pattern: no row reads, but the two
    // sides still tell where rows 0 and 3 meet the scanline.
    std::vector<bool> modules = zintdump::modules(kOneColumnMicroPdf417[0]);
    const std::vector<bool> other = zintdump::modules(kOneColumnMicroPdf417[3]);
    constexpr std::size_t kRightPattern = 27;
    std::copy(other.begin() + kRightPattern, other.end(), modules.begin() + kRightPattern);
    BcSharpSymbologyDetectorMicroPDF417 detector;
    detector.setColumnIndex(0);
    detector.setKnownReversed(false);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        BcBinarizedWaveform runs = runsOfRow(modules);
        if (reversed)
            runs.reverse();
        detector.setWaveform(runs);
        detector.run();
        EXPECT_TRUE(std::none_of(detector.rows().begin(), detector.rows().end(), [](const BcMicroPdf417Row& row) {
            return row.entries.back().kind == BcMicroPdf417RowEntry::endRowAddress;
        }));
        std::vector<BcMicroPdf417SidePattern> sides;
        for (const BcMicroPdf417SidePattern& side : detector.sidePatterns())
            if (side.reversed == reversed)
                sides.push_back(side);
        ASSERT_EQ(sides.size(), 2u);
        // The outer edges: the first bar of the left pattern and the end of the stop bar.
        const int quiet = static_cast<int>(std::lround(4 * kPixelsPerModule));
        const int width = runs.totalWidth();
        const auto edge = [&](int fromStart) { return reversed ? width - fromStart : fromStart; };
        EXPECT_EQ(sides[0].kind, BcMicroPdf417RowEntry::leftRowAddress);
        EXPECT_NEAR(sides[0].position, edge(quiet), 1);
        EXPECT_EQ(sides[1].kind, BcMicroPdf417RowEntry::endRowAddress);
        EXPECT_NEAR(sides[1].position, edge(width - quiet), 1);
        EXPECT_FALSE(microPdf417RapDistanceIsValid(sides[0].value, sides[1].value));
        EXPECT_EQ((sides[1].value - sides[0].value + 52) % 52, 3);
    }
}

// What a row read gives, as comparable values: each entry's kind, value and run, the
// row's runs, then each side pattern's kind, value, position and direction.
std::vector<int32_t> rowsAndSides(const BcSharpSymbologyDetectorMicroPDF417& detector) {
    std::vector<int32_t> out;
    for (const BcMicroPdf417Row& row : detector.rows()) {
        for (const BcMicroPdf417RowEntry& e : row.entries)
            out.insert(out.end(), {e.kind, e.value, e.run});
        out.insert(out.end(), {row.leftRun, row.centreRun, row.endRun, -100});
    }
    for (const BcMicroPdf417SidePattern& side : detector.sidePatterns())
        out.insert(out.end(), {side.kind, side.value, side.position, side.reversed ? 1 : 0});
    return out;
}

TEST(MicroPdf417RowDetectorTest, RowStartsOfTheShapeSearchReadAsAFreshSearch) {
    // The starts found with the shape unknown, both ways, are handed to a detector that
    // knows it: it reads what its own search would, in the direction it knows only.
    BcSharpSymbologyDetectorMicroPDF417 searching;
    BcSharpSymbologyDetectorMicroPDF417 fresh;
    BcSharpSymbologyDetectorMicroPDF417 handed;
    for (BcSharpSymbologyDetectorMicroPDF417* detector : {&fresh, &handed}) {
        detector->setColumnIndex(kMicroColumns - 1);
        detector->setRowHint(0);
    }
    for (const bool reversed : {false, true})
        for (size_t r = 0; r < kMicroPdf417.size(); r += 5) {
            SCOPED_TRACE(testing::Message() << "row " << r << " reversed " << reversed);
            BcBinarizedWaveform runs = runsOfRow(zintdump::modules(kMicroPdf417[r]), 0.3f);
            if (reversed)
                runs.reverse();
            searching.setWaveform(runs);
            searching.run();
            const std::vector<BcMicroPdf417RowEntry> starts = searching.rowStarts();
            for (const bool known : {false, true}) {
                fresh.setKnownReversed(known);
                handed.setKnownReversed(known);
                fresh.setWaveform(runs);
                fresh.run();
                handed.setWaveform(runs);
                handed.runFromRowStarts(starts);
                EXPECT_EQ(rowsAndSides(handed), rowsAndSides(fresh));
                if (known == reversed)
                    EXPECT_EQ(handed.rows().size(), 1u);
            }
        }
}

TEST(MicroPdf417RowDetectorTest, RowAddressNeighbours) {
    EXPECT_TRUE(microPdf417RapDistanceIsValid(0, 8));
    EXPECT_TRUE(microPdf417RapDistanceIsValid(50, 6));
    EXPECT_FALSE(microPdf417RapDistanceIsValid(0, 40));
    EXPECT_FALSE(microPdf417RapDistanceIsValid(3, 7));
    BcMicroPdf417Row row;
    row.entries = {{BcMicroPdf417RowEntry::leftRowAddress, 10}, {BcMicroPdf417RowEntry::dataCodeword, 900},
                   {BcMicroPdf417RowEntry::centreRowAddress, 26}};
    EXPECT_TRUE(microPdf417RapSequenceIsConsistent(row, 16));
    EXPECT_FALSE(microPdf417RapSequenceIsConsistent(row, 8));
    EXPECT_TRUE(microPdf417RapSequenceIsConsistent(row, -1));
    row.entries.resize(1);
    EXPECT_FALSE(microPdf417RapSequenceIsConsistent(row, -1));
    microPdf417RowCandidateInit(row);
    EXPECT_TRUE(row.entries.empty());
    EXPECT_EQ(row.endRun, -1);
}

} // namespace
