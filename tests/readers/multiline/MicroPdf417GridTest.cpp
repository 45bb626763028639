#include "readers/multiline/BcSharpMicroPDF417Reader.h"

#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "imaging/BcScanline.h"
#include "readers/sharp1d/BcBinarizeWaveformHistogram.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorMicroPDF417.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace {

using Entry = BcMicroPdf417RowEntry;

Entry rap(Entry::Kind kind, int index) { return {kind, static_cast<int16_t>(index), Entry::kNoCluster}; }
Entry codeword(int value, int row) {
    return {Entry::dataCodeword, static_cast<int16_t>(value), static_cast<uint8_t>(row % 3 * 3)};
}

// `zint --dump -b 84 --cols=1 -d "Korvane"`.
const std::vector<const char*> kKorvane = {
    "EE AF D6 1D D4", "E6 A6 83 9C D4", "F6 BB A4 1E D4", "F2 B8 86 5E 54", "E2 B7 2E 1C 54",
    "C2 A1 8C 98 54", "C6 AF D6 18 D4", "C4 A0 F4 98 94", "E4 A8 48 1C 94", "F4 B8 58 9E 94",
    "F5 A8 13 DE B4", "F5 39 EC 5E A4", "E5 3B 0E 9C A4", "ED 36 8F 1D A4",
};

BcMicroPdf417Row rowOf(std::vector<Entry> entries) {
    BcMicroPdf417Row row;
    row.entries = std::move(entries);
    return row;
}

TEST(MicroPdf417Grid, MeasuresTheRowAddressDistance) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int32_t distance;
    };
    const Case cases[] = {
        {"left and right", {rap(Entry::leftRowAddress, 10), codeword(1, 10), rap(Entry::endRowAddress, 26)}, 16},
        {"across index 0", {rap(Entry::leftRowAddress, 48), codeword(1, 48), rap(Entry::endRowAddress, 4)}, 8},
        {"40 apart", {rap(Entry::leftRowAddress, 0), codeword(1, 0), rap(Entry::endRowAddress, 40)}, -1},
        {"not a multiple of 8", {rap(Entry::leftRowAddress, 0), rap(Entry::endRowAddress, 12)}, -1},
        {"four patterns",
         {rap(Entry::leftRowAddress, 0), rap(Entry::centreRowAddress, 8), rap(Entry::centreRowAddress, 16),
          rap(Entry::endRowAddress, 24)},
         -1},
        {"one pattern", {rap(Entry::leftRowAddress, 0), codeword(1, 0)}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(microPdf417RowRapDistance(rowOf(c.entries)), c.distance) << c.name;
}

// The cluster of row r is r mod 3 times 3 (0, 3, 6), whatever the pattern the row was
// found at names it by.
TEST(MicroPdf417Grid, TellsRowsWhoseCodewordsFitTheirRowAddress) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int32_t distance;
        bool fit;
    };
    const Case cases[] = {
        {"left, codeword of its row", {rap(Entry::leftRowAddress, 10), codeword(1, 10), rap(Entry::endRowAddress, 26)}, 16,
         true},
        {"left, codeword of another row", {rap(Entry::leftRowAddress, 10), codeword(1, 11), rap(Entry::endRowAddress, 26)},
         16, false},
        {"one codeword of two fits",
         {rap(Entry::leftRowAddress, 4), codeword(1, 5), codeword(2, 4), rap(Entry::endRowAddress, 12)}, 8, true},
        {"centre names row 51 across index 0",
         {rap(Entry::centreRowAddress, 7), codeword(1, 51), codeword(2, 51), rap(Entry::endRowAddress, 15)}, 8, true},
        {"centre, codewords of the centre's own index",
         {rap(Entry::centreRowAddress, 7), codeword(1, 7), codeword(2, 7), rap(Entry::endRowAddress, 15)}, 8, false},
        {"no codeword", {rap(Entry::leftRowAddress, 0), rap(Entry::endRowAddress, 8)}, 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(microPdf417RowClustersFit(rowOf(c.entries), c.distance), c.fit) << c.name;
}

TEST(MicroPdf417Grid, PlacesCodewordsNextToRowAddressesAndCollectsThem) {
    MicroPdf417Grid grid;
    // Two columns, distance 16: rows 0 and 1 of a 2-column symbol.
    for (int row = 0; row < 2; ++row)
        microPdf417AddRowToGrid(grid,
                                rowOf({rap(Entry::leftRowAddress, row), codeword(100 + row, row),
                                       codeword(200 + row, row), rap(Entry::endRowAddress, row + 16)}),
                                2, 16, {});
    // A codeword whose cluster does not fit row 2 is not counted.
    microPdf417AddRowToGrid(grid, rowOf({rap(Entry::leftRowAddress, 2), codeword(9, 0), rap(Entry::endRowAddress, 18)}),
                            2, 16, {});
    EXPECT_EQ(grid[0][0].front().codeword, 100);
    EXPECT_EQ(grid[1][1].front().codeword, 201);
    EXPECT_TRUE(grid[2][0].empty());

    std::vector<int32_t> codewords;
    std::vector<int32_t> erasures;
    int32_t ecCount = 0;
    // Two rows of two columns is no MicroPDF417 size.
    EXPECT_FALSE(microPdf417CollectCodewords(grid, 2, 16, {0, 1}, codewords, ecCount, erasures));
    EXPECT_EQ(codewords, (std::vector<int32_t>{100, 200, 101, 201}));

    EXPECT_TRUE(microPdf417RowRanges(MicroPdf417Grid{}, 2, 16).empty());
}

// One column: 11, 14, 17, 20, 24 or 28 rows. A row at either end may be missing, and a
// look-alike row outside the symbol read once must not stretch it to no size at all.
TEST(MicroPdf417Grid, ChoosesTheRowsOfASymbolSize) {
    struct Case {
        const char* name;
        int firstRead; // to lastRead, each row read twice
        int lastRead;
        int alsoReadOnce;
        int alsoReadTwice;
        std::vector<std::pair<int, int>> ranges;
    };
    const Case cases[] = {
        {"every row", 35, 51, -1, -1, {{35, 51}}},
        {"the first row missing", 36, 51, -1, -1, {{35, 51}, {32, 51}}},
        {"either end missing", 36, 50, -1, -1, {{34, 50}, {35, 51}}},
        {"a look-alike row apart", 35, 51, 31, -1, {{35, 51}, {32, 51}}},
        {"rows read twice too far apart", 35, 51, -1, 2, {}},
    };
    for (const Case& c : cases) {
        MicroPdf417Grid grid;
        const auto add = [&](int row, int votes) {
            for (int v = 0; v < votes; ++v)
                microPdf417AddRowToGrid(grid,
                                        rowOf({rap(Entry::leftRowAddress, row), codeword(7, row),
                                               rap(Entry::endRowAddress, row)}),
                                        1, 0, {});
        };
        for (int row = c.firstRead; row <= c.lastRead; ++row)
            add(row, 2);
        if (c.alsoReadOnce >= 0)
            add(c.alsoReadOnce, 1);
        if (c.alsoReadTwice >= 0)
            add(c.alsoReadTwice, 2);
        std::vector<std::pair<int, int>> ranges;
        for (const MicroPdf417RowRange& range : microPdf417RowRanges(grid, 1, 0))
            ranges.emplace_back(range.first, range.last);
        EXPECT_EQ(ranges, c.ranges) << c.name;
    }
}

// A row of a left and a right row address alone votes for no columns, and a composite
// has no single column: their rows could never be decoded.
TEST(MicroPdf417Grid, KnowsTheShapesThatHaveSizes) {
    struct Case {
        int32_t columns;
        int32_t distance;
        bool hasSizes;
    };
    const Case cases[] = {
        {0, 0, false}, {0, 16, false}, {1, 0, true},   {4, 24, true},  {5, 8, false},
        {1, 32, false}, {2, 32, true},  {4, 32, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(microPdf417ShapeHasSizes(c.columns, c.distance), c.hasSizes) << c.columns << " x " << c.distance;
}

// A byte per vote count: a codeword seen 300 times must still beat one seen 100 times.
TEST(MicroPdf417Grid, VoteCountersSaturateInsteadOfWrapping) {
    MicroPdf417Grid grid;
    const auto add = [&](int value, int times) {
        for (int i = 0; i < times; ++i)
            microPdf417AddRowToGrid(
                grid, rowOf({rap(Entry::leftRowAddress, 0), codeword(value, 0), rap(Entry::endRowAddress, 16)}), 1, 16,
                {});
    };
    add(100, 300);
    add(200, 100);
    std::vector<int32_t> codewords;
    std::vector<int32_t> erasures;
    int32_t ecCount = 0;
    microPdf417CollectCodewords(grid, 1, 16, {0, 0}, codewords, ecCount, erasures);
    ASSERT_FALSE(codewords.empty());
    EXPECT_EQ(codewords.front(), 100);
}

// The sides both fitting tests draw: fourteen rows, the left side 6 pixels a row from
// (100, 100), the right one 4 from (200, 110).
void expectTheSlantedSymbolsSides(const MicroPdf417Sides& sides) {
    EXPECT_EQ(sides.lastRow - sides.firstRow, 13);
    const std::array<KbVector2<int>, 4> corners = sides.corners();
    const std::array<KbVector2<int>, 4> expected = {KbVector2<int>{100, 100}, {200, 110}, {200, 162}, {100, 178}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(corners[k].x, expected[k].x, 1) << k;
        EXPECT_NEAR(corners[k].y, expected[k].y, 1) << k;
    }
}

TEST(MicroPdf417Grid, FitsEachSideOfASymbolSeenAtASlant) {
    // Rows 44 to 51 and on over index 0 to 5: the left side 6 pixels a row, the right one
    // 4, as a symbol whose right edge is further away. Each row is sighted on both sides
    // a pixel or two off its centre, and look-alikes of row address patterns in the data
    // lie between the sides.
    const KbVector2<float> leftTop{100, 100};
    const KbVector2<float> rightTop{200, 110};
    std::vector<MicroPdf417SideSighting> sightings;
    for (int k = 0; k < 14; ++k) {
        const float jitter = k % 2 == 0 ? 1.5f : -1.5f;
        const int row = (44 + k) % 52;
        sightings.push_back({false, row, leftTop + KbVector2<float>{0, 6.0f * static_cast<float>(k) + jitter}});
        sightings.push_back({true, row, rightTop + KbVector2<float>{0, 4.0f * static_cast<float>(k) - jitter}});
    }
    sightings.push_back({false, 7, {150, 120}});
    sightings.push_back({false, 30, {160, 140}});
    sightings.push_back({true, 20, {140, 130}});

    MicroPdf417Sides sides;
    ASSERT_TRUE(microPdf417FitSides(sightings, sides));
    expectTheSlantedSymbolsSides(sides);
    // One side sighted in a single row gives no fit.
    std::vector<MicroPdf417SideSighting> oneRight(sightings.begin(), sightings.begin() + 2);
    oneRight.push_back({false, 45, {100, 106}});
    EXPECT_FALSE(microPdf417FitSides(oneRight, sides));
}

// Rows met at a slant bring look-alikes of row address patterns in the data by the dozen:
// here a third of the left side's sightings, at rows the symbol does not have. The sides
// follow the sightings that lie on one line.
TEST(MicroPdf417Grid, FitsTheSidesPastManyLookAlikes) {
    std::vector<MicroPdf417SideSighting> sightings;
    for (int k = 0; k < 14; ++k) {
        const float jitter = k % 2 == 0 ? 1.0f : -1.0f;
        for (int twice = 0; twice < 2; ++twice) {
            sightings.push_back({false, 8 + k, {100, 100 + 6.0f * static_cast<float>(k) + jitter}});
            sightings.push_back({true, 8 + k, {200, 110 + 4.0f * static_cast<float>(k) - jitter}});
        }
    }
    for (int k = 0; k < 14; ++k)
        sightings.push_back(
            {false, 24 + k, {120.0f + 5.0f * static_cast<float>(k % 5), 105.0f + 7.0f * static_cast<float>(k % 9)}});
    MicroPdf417Sides sides;
    ASSERT_TRUE(microPdf417FitSides(sightings, sides));
    expectTheSlantedSymbolsSides(sides);
}

// Left row address patterns met by probing scanlines: those at one edge whose rows count
// on by a step or three the same way are a symbol's side; look-alikes in other codes
// repeat on neighbouring scanlines, lie apart or count at random.
TEST(MicroPdf417Grid, TellsASymbolsSideFromLookAlikesOfRowStarts) {
    struct Sighting {
        int32_t scanline;
        float along;
        int32_t row;
        bool reversed = false;
    };
    const struct {
        const char* what;
        std::vector<Sighting> sightings;
        bool aligned;
    } cases[] = {
        {"rows counting up", {{0, 100, 7}, {1, 101, 7}, {2, 99, 8}, {3, 100, 8}, {4, 101, 9}}, true},
        {"rows counting down, every third row met", {{0, 100, 20}, {2, 102, 17}, {5, 100, 14}}, true},
        {"rows counting on past 51", {{0, 100, 50}, {1, 100, 51}, {2, 100, 0}}, true},
        {"rows counting on, read reversed", {{0, 40, 3, true}, {1, 41, 4, true}, {2, 40, 5, true}}, true},
        {"one row on every scanline", {{0, 100, 7}, {1, 100, 7}, {2, 100, 7}, {3, 100, 7}}, false},
        {"rows counting on at edges apart", {{0, 100, 7}, {1, 105, 8}, {2, 110, 9}}, false},
        {"rows counting up, then down", {{0, 100, 7}, {1, 100, 8}, {2, 100, 7}}, false},
        {"rows too far apart", {{0, 100, 7}, {1, 100, 11}, {2, 100, 15}}, false},
        {"rows counting on along one scanline", {{0, 100, 7}, {0, 100, 8}, {0, 100, 9}}, false},
        {"rows counting on, read each way", {{0, 100, 7}, {1, 100, 8, true}, {2, 100, 9}}, false},
    };
    for (const auto& c : cases) {
        std::vector<MicroPdf417RowStartSighting> sightings;
        for (const Sighting& s : c.sightings)
            sightings.push_back({s.scanline, s.reversed, s.along, s.row, 2.0f});
        EXPECT_EQ(microPdf417RowStartsAlign(sightings), c.aligned) << c.what;
    }
}

// The rows the detector finds on the runs with no shape known, those of row address
// patterns a valid distance apart.
std::vector<BcMicroPdf417Row> rowsOfAnyShape(const BcBinarizedWaveform& runs) {
    BcSharpSymbologyDetectorMicroPDF417 detector;
    detector.setWaveform(runs);
    detector.run();
    std::vector<BcMicroPdf417Row> rows;
    for (const BcMicroPdf417Row& row : detector.rows())
        if (microPdf417RowRapDistance(row) >= 0)
            rows.push_back(row);
    return rows;
}

// Alternating modules of one width, as along a 2D symbol's edge, read as a row of row
// address patterns and a codeword; the rows of a symbol, however drawn, never look so.
TEST(MicroPdf417Reader, TellsRowsOfEvenBarsFromASymbolsRows) {
    // Varied bars before the even ones, so that a reversed row's runs are told apart.
    std::vector<uint16_t> widths = {40, 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 30};
    widths.insert(widths.end(), 19, 6);
    widths.insert(widths.end(), {1, 6, 40});
    for (const bool reversed : {false, true}) {
        BcBinarizedWaveform edge = sharp1dtest::runsOf(true, widths);
        if (reversed)
            edge.reverse();
        const std::vector<BcMicroPdf417Row> rows = rowsOfAnyShape(edge);
        ASSERT_FALSE(rows.empty()) << reversed;
        for (const BcMicroPdf417Row& row : rows)
            EXPECT_TRUE(microPdf417RowIsEven(edge, row)) << reversed;
    }

    struct Drawing {
        float pixelsPerModule;
        float inkSpread;
        float jitter;
    };
    // Pixels a module, ink spread in pixels and edge jitter in modules.
    for (const Drawing d : {Drawing{2.0f, 0.0f, 0.2f}, Drawing{2.0f, 0.4f, 0.1f}, Drawing{2.0f, -0.4f, 0.1f},
                            Drawing{3.0f, 0.5f, 0.2f}, Drawing{6.0f, 0.0f, 0.05f}}) {
        for (std::size_t r = 0; r < kKorvane.size(); ++r) {
            for (const bool reversed : {false, true}) {
                BcBinarizedWaveform runs = sharp1dtest::rowRuns(zintdump::modules(kKorvane[r]), d.pixelsPerModule, 4,
                                                                d.inkSpread, d.jitter, static_cast<unsigned>(r + 1));
                if (reversed)
                    runs.reverse();
                const std::vector<BcMicroPdf417Row> rows = rowsOfAnyShape(runs);
                ASSERT_FALSE(rows.empty()) << d.pixelsPerModule << " px, row " << r;
                for (const BcMicroPdf417Row& row : rows)
                    EXPECT_FALSE(microPdf417RowIsEven(runs, row)) << d.pixelsPerModule << " px, row " << r;
            }
        }
    }
}

// A reader over the scanlines the engine hands it for one upright location.
struct ReaderOverScanlines {
    BcActiveSymbologyManager manager;
    BcSharpMicroPDF417Reader reader{manager};

    ReaderOverScanlines(std::shared_ptr<KbIImage> image, KbVector2<int> centre, KbVector2<int> size,
                        std::shared_ptr<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection> handed) {
        reader.setImage(std::move(image));
        reader.setLocation(std::make_shared<BcBarcodeLocation>(KbAngle(0.0f), centre, size, BcBarcodeLocation::kKind1d));
        reader.setBinarizedScanlines(std::move(handed));
    }
};

} // namespace

// Binarizers that agree hand the reader equal runs of one scanline, which it reads once,
// and every entry still votes; other runs on the same scanline are read as theirs. The
// first scanline carries the first row twice and the second row once, every later
// scanline its own row twice.
TEST(MicroPdf417Reader, EveryEntryVotesThoughEqualRunsAreReadOnce) {
    const std::vector<const char*>& symbol = kKorvane;
    const auto runsOf = [&](std::size_t r) {
        return sharp1dtest::rowRuns(zintdump::modules(symbol[r]), 3.0f, 4, 0.0f, 0.03f);
    };
    std::list<BcScanline> scanlines;
    auto handed = std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
    for (std::size_t r = 0; r < symbol.size(); ++r) {
        if (r == 1)
            continue;
        const int y = 10 + 6 * static_cast<int>(r);
        scanlines.emplace_back(Waveform<unsigned char>(), BcScanlineSegment{{0, y}, {300, y}});
        handed->entries.push_back({runsOf(r), &scanlines.back()});
        handed->entries.push_back({runsOf(r), &scanlines.back()});
        if (r == 0)
            handed->entries.push_back({runsOf(1), &scanlines.back()});
    }
    ReaderOverScanlines over(std::make_shared<KbImageGray8U>(320, 120), {150, 50}, {300, 100}, handed);
    BcSharpMicroPDF417Reader& reader = over.reader;
    ASSERT_TRUE(reader.run());
    ASSERT_FALSE(reader.results().empty());
    EXPECT_TRUE(reader.results().front()->isRecognized());

    // The second row is on one entry, every other row on two.
    std::vector<int> votes;
    for (const auto& row : reader.grid())
        if (!row[0].empty())
            votes.push_back(std::max_element(row[0].begin(), row[0].end(), [](const auto& a, const auto& b) {
                                return a.votes < b.votes;
                            })->votes);
    ASSERT_EQ(votes.size(), symbol.size());
    std::sort(votes.begin(), votes.end());
    EXPECT_EQ(votes.front() * 2, votes[1]);
    EXPECT_EQ(votes[1], votes.back());
}

// Straight scanlines over a symbol seen obliquely read few of its converging rows whole: two
// rows each read more than once decide its shape, while rows read once, as look-alikes in a
// texture, or one row however often, do not.
TEST(MicroPdf417Reader, DecidesTheShapeOnTwoRowsReadOften) {
    struct Case {
        std::vector<std::size_t> rows;
        int readings; // entries each row is read on
        bool decided;
    };
    for (const Case& c : {Case{{3, 7}, 2, true}, Case{{3, 7, 9}, 1, true}, Case{{3, 7}, 1, false},
                          Case{{5}, 4, false}}) {
        std::list<BcScanline> scanlines;
        auto handed = std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
        for (const std::size_t r : c.rows)
            for (int k = 0; k < c.readings; ++k) {
                const int y = 10 + 6 * static_cast<int>(r);
                scanlines.emplace_back(Waveform<unsigned char>(), BcScanlineSegment{{0, y}, {300, y}});
                handed->entries.push_back({sharp1dtest::rowRuns(zintdump::modules(kKorvane[r]), 2.0f, 4, 0.0f, 0.1f,
                                                                static_cast<unsigned>(k + 1)),
                                           &scanlines.back()});
            }
        ReaderOverScanlines over(std::make_shared<KbImageGray8U>(320, 120), {150, 50}, {300, 100}, handed);
        BcSharpMicroPDF417Reader& reader = over.reader;
        BcSharpMicroPDF417Reader::Shape shape;
        const bool decided = reader.detectSymbolShape(shape);
        EXPECT_EQ(decided, c.decided) << c.rows.size() << " rows read " << c.readings << " times";
        if (decided && c.decided) {
            EXPECT_EQ(shape.columns, 1);
            EXPECT_EQ(shape.distance, 0);
        }
    }
}

// A symbol seen from its left, as a label on a turned box: its right edge a share of the
// left edge's height and its modules narrowing along the rows to under 1.3 pixels. The
// rows' look-alikes of row address patterns in the data must not bend its sides, and the
// far side's modules must be placed finer than whole pixels.
TEST(MicroPdf417Reader, ReadsASymbolSeenAtASlant) {
    const std::vector<const char*>& symbol = kKorvane;
    std::vector<std::vector<bool>> modules;
    for (const char* row : symbol)
        modules.push_back(zintdump::modules(row));
    const auto width = static_cast<float>(modules[0].size());
    const auto rows = static_cast<float>(modules.size());
    struct Case {
        float farHeight; // of the right edge, a share of the left edge's
        float nearModule; // pixels a module along the rows at the left edge
    };
    // The last: modules 1.8 pixels wide at the near side, under one at the far side.
    for (const Case c : {Case{0.8f, 2.0f}, Case{0.75f, 2.3f}, Case{0.7f, 2.6f}, Case{0.7f, 1.8f}}) {
        // Module (u, v) at (nearModule u, 4 v) / (1 + depth u) from the left edge's middle, a
        // row two modules tall and each module area averaged over 4 x 4 points.
        constexpr float kLeft = 20, kMiddle = 45, kRowPixels = 4;
        constexpr int kSub = 4;
        const float depth = (1 / c.farHeight - 1) / width;
        const auto image = std::make_shared<KbImageGray8U>(140, 90);
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                int dark = 0;
                for (int k = 0; k < kSub * kSub; ++k) {
                    const float px = static_cast<float>(x) + (static_cast<float>(k % kSub) + 0.5f) / kSub - kLeft;
                    const float py = static_cast<float>(y) + (static_cast<float>(k / kSub) + 0.5f) / kSub - kMiddle;
                    const float u = px / (c.nearModule - depth * px);
                    const float v = py * (1 + depth * u) / kRowPixels + rows / 2;
                    if (u >= 0 && v >= 0 && u < width && v < rows)
                        dark += modules[static_cast<std::size_t>(v)][static_cast<std::size_t>(u)] ? 1 : 0;
                }
                image->setPixel(x, y, static_cast<uint8_t>(220 - 180 * dark / (kSub * kSub)));
            }
        // The image's rows every other pixel, as the engine hands them over a location.
        std::list<BcScanline> scanlines;
        auto handed = std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
        BcBinarizeWaveformHistogram binarizer(false, BcBinarizeWaveformHistogram::kCloseToBlack);
        for (int y = 17; y < 75; y += 2) {
            Waveform<unsigned char> samples(static_cast<std::size_t>(image->width()));
            for (int x = 0; x < image->width(); ++x)
                samples[static_cast<std::size_t>(x)] = static_cast<unsigned char>(image->getPixel(x, y));
            scanlines.emplace_back(samples, BcScanlineSegment{{0, y}, {image->width() - 1, y}});
            BcBinarizedWaveform runs;
            binarizer.binarize(samples, runs);
            handed->entries.push_back({runs, &scanlines.back()});
        }
        ReaderOverScanlines over(image, {60, 45}, {80, 60}, handed);
        BcSharpMicroPDF417Reader& reader = over.reader;
        ASSERT_TRUE(reader.run()) << c.farHeight;
        const bool read = !reader.results().empty() && reader.results().front()->isRecognized();
        ASSERT_TRUE(read) << c.farHeight << ", " << c.nearModule << " px";
        EXPECT_EQ(reader.results().front()->barcode()->data(), "Korvane") << c.farHeight << ", " << c.nearModule << " px";
    }
}
