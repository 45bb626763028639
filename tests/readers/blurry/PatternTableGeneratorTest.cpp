/*
 * Generates tables for each symbology and checks their layout, the values naming each row and the
 * samples themselves. A blur kernel is scaled to the module width and handed by pointer to a
 * generator, which adds entries to a table and fills one row per combination of values. A table is
 * a flat list of rows divided into consecutive entries, so the expected numbers are first row, row
 * count and row length. Other tests cover normalising around 127 and digests that repeat from run
 * to run.
 */
#include "readers/blurry/BcBlurKernel.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableGeneratorCode128.h"
#include "readers/blurry/BcPatternTableGeneratorCode39.h"
#include "readers/blurry/BcPatternTableGeneratorCode93.h"
#include "readers/blurry/BcPatternTableGeneratorEANUPC.h"
#include "readers/blurry/BcPatternTableGeneratorITF.h"
#include "readers/blurry/BcPatternTableGeneratorMSIPlessey.h"

#include "symbologies/encoders/BcBlurKernels.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// The generators are given the address of the scaled taps inside the returned kernel, so callers
// keep it in a variable that outlives the generator.
BcBlurKernel levelKernel(int32_t level, int32_t moduleWidth) {
    const auto taps = standardBlurKernel1D(level);
    KbVector<int> kernel(taps.size());
    std::copy(taps.begin(), taps.end(), kernel.data());
    return BcBlurKernel(kernel, moduleWidth);
}

// The value count is 2 unless given, as rows mostly stand for a pair; the entries of three values
// say so explicitly.
struct Entry {
    int32_t firstRow, rowCount, length;
    int valueCount = 2;
};

// The entries must account for all rows: the last one's first row plus its row count is the
// table's size. Both sizes are asserted before anything is indexed. A failed ASSERT leaves only
// this helper, so the calling test goes on.
void expectEntries(const BcPatternTable& table, const std::vector<Entry>& entries) {
    ASSERT_EQ(table.symbolCount(), entries.size());
    ASSERT_EQ(table.rows().size(), size_t(entries.back().firstRow + entries.back().rowCount));
    for (size_t e = 0; e < entries.size(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(table.firstRowOf(e), entries[e].firstRow);
        EXPECT_EQ(table.rowCountOf(e), entries[e].rowCount);
        for (int32_t r = 0; r < entries[e].rowCount; ++r) {
            const auto& row = table.rows()[entries[e].firstRow + r];
            ASSERT_EQ(row.length, entries[e].length) << r;
            ASSERT_EQ(row.valueCount, entries[e].valueCount) << r;
        }
    }
}

TEST(PatternTableGenerator, EntryLayoutsAndRowLengths) {
    using Factory = std::function<std::unique_ptr<BcPatternTableGenerator>(const KbVector<int>*)>;
    struct Case {
        const char* name;
        Factory make;
        int32_t moduleWidth;
        std::vector<Entry> entries;
    };
    // Each first row is the sum of the counts before it, for instance 8400 + 400 = 8800 for
    // EANUPC. Counts are products of the value ranges: 43 * 43 = 1849 for Code39, 20 * 20 * 20 =
    // 8000 for the second EANUPC entry. The last entry of each case is the one tested for distinct
    // rows.
    const Case cases[] = {
        {"MSIPlessey", [](auto k) { return std::make_unique<BcPatternTableGeneratorMSIPlessey>(k); }, 3,
         {{0, 10, 45}, {10, 10, 48}, {20, 100, 66}}},
        {"Code39", [](auto k) { return std::make_unique<BcPatternTableGeneratorCode39>(k); }, 2,
         {{0, 43, 58}, {43, 43, 58}, {86, 1849, 56}}},
        {"Code93", [](auto k) { return std::make_unique<BcPatternTableGeneratorCode93>(k); }, 3,
         {{0, 47, 54}, {47, 47, 57}, {94, 2209, 48}}},
        {"ITF", [](auto k) { return std::make_unique<BcPatternTableGeneratorITF>(k); }, 2,
         {{0, 100, 40}, {100, 100, 41}, {200, 10000, 60}}},
        {"EANUPC", [](auto k) { return std::make_unique<BcPatternTableGeneratorEANUPC>(k); }, 3,
         {{0, 400, 48},
          {400, 8000, 51, 3},
          {8400, 400, 43},
          {8800, 100, 43},
          {8900, 1000, 51, 3},
          {9900, 100, 48},
          {10000, 400, 57}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Row lengths depend on the module width, so it is given for each case along with the
        // lengths.
        const BcBlurKernel kernel = levelKernel(3, c.moduleWidth);
        BcPatternTable table;
        c.make(&kernel.scaled)->generate(table);
        expectEntries(table, c.entries);
        // Pair rows must differ, or matching could not tell the symbols apart.
        const auto& pairs = c.entries.back();
        // Whole sample arrays are compared, including the part beyond the row's length. That part
        // is zero, and the rows of one entry have equal length, so it cannot make two equal rows
        // look different.
        std::set<std::array<uint8_t, BcPatternRow::maxSamples>> distinct;
        for (int32_t r = 0; r < pairs.rowCount; ++r)
            distinct.insert(table.rows()[pairs.firstRow + r].samples);
        EXPECT_EQ(distinct.size(), size_t(pairs.rowCount));
    }
}

TEST(PatternTableGenerator, RowValuesFollowLoopOrder) {
    const BcBlurKernel kernel = levelKernel(3, 3);
    BcPatternTable msi;
    BcPatternTableGeneratorMSIPlessey(&kernel.scaled).generate(msi);
    // Where a pair has no symbol on one side, -1 takes its place: on the left in the first entry,
    // on the right in the second.
    EXPECT_EQ(msi.rowName(3), "-1_3");
    EXPECT_EQ(msi.rowName(17), "7_-1");
    // The last value runs fastest. Row 20 + 4 * 10 + 9 = 69 skips the two entries of 10 rows, then
    // four full rounds of the second value.
    EXPECT_EQ(msi.rowName(20 + 4 * 10 + 9), "4_9");

    const BcBlurKernel itfKernel = levelKernel(3, 2);
    BcPatternTable itf;
    BcPatternTableGeneratorITF(&itfKernel.scaled).generate(itf);
    EXPECT_EQ(itf.rowName(200 + 37 * 100 + 5), "37_5");
    BcPatternTable code39;
    BcPatternTableGeneratorCode39(&itfKernel.scaled).generate(code39);
    // Code39 puts 43, one past its values 0 to 42, where MSI Plessey has -1.
    EXPECT_EQ(code39.rowName(5), "43_5");
    EXPECT_EQ(code39.rowName(43 + 42), "42_43");

    BcPatternTable eanUpc;
    BcPatternTableGeneratorEANUPC(&kernel.scaled).generate(eanUpc);
    // Row 843 is 443 rows into the second entry, which starts at 400: 1 * 400 + 2 * 20 + 3 = 443.
    // Each of the three values has a range of 20 here, but of 10 in the entry at 8900.
    EXPECT_EQ(eanUpc.rowName(843), "1_2_3");
    EXPECT_EQ(eanUpc.rowName(8900 + 4 * 100 + 5 * 10 + 6), "4_5_6");
    // The values go up to 19, so this is row 10391 of 10400.
    EXPECT_EQ(eanUpc.rowName(10000 + 19 * 20 + 11), "19_11");
}

TEST(PatternTableGenerator, Code128TableLayout) {
    const BcBlurKernel kernel = levelKernel(2, 3);
    BcPatternTable table;
    BcPatternTableGeneratorCode128(&kernel.scaled).generate(table);
    // The second entry has 3 * 103 = 309 rows and the last 103 * 103 = 10609, which makes 11024
    // rows in all.
    expectEntries(table, {{0, 3, 33}, {3, 309, 66}, {312, 103, 72}, {415, 10609, 60}});
    EXPECT_EQ(table.rowName(0), "-1_103");
    // The first value starts at 103, so two full rounds of 103 rows lead to 105.
    EXPECT_EQ(table.rowName(3 + 2 * 103 + 5), "105_5");
    EXPECT_EQ(table.rowName(312 + 102), "102_106");
    EXPECT_EQ(table.rowName(415 + 17 * 103 + 42), "17_42");

    // The largest table of all still fits through a file.
    std::vector<uint8_t> file;
    // The header stores the row count in two bytes, so it must stay below 65536; 11024 does.
    std::string written, readBack;
    table.serialize(file, &written);
    BcPatternTable back;
    ASSERT_TRUE(back.deserialize(file.data(), file.size(), &readBack));
    EXPECT_EQ(back, table);
    EXPECT_EQ(readBack, written);
}

TEST(PatternTableGenerator, RowsAreNormalisedAroundMidGrey) {
    const BcBlurKernel kernel = levelKernel(2, 3);
    BcPatternTable table;
    BcPatternTableGeneratorMSIPlessey(&kernel.scaled).generate(table);
    // Only the samples within the length are averaged. The zeros behind them would pull the mean
    // down: a row of 40 samples taken over all 80 places would give about 64. The tolerance of 1
    // leaves room for rounding to whole bytes.
    for (const auto& row : table.rows()) {
        double sum = 0;
        for (int i = 0; i < row.length; ++i)
            sum += row.samples[i];
        EXPECT_NEAR(sum / row.length, 127, 1.0);
    }
}

TEST(PatternTableGenerator, GenerationIsReproducibleToTheDigest) {
    const BcBlurKernel kernel = levelKernel(4, 3);
    BcPatternTable first, second;
    BcPatternTableGeneratorMSIPlessey(&kernel.scaled).generate(first);
    BcPatternTableGeneratorMSIPlessey(&kernel.scaled).generate(second);
    // The digests are compared rather than the bytes, because the header carries a seed that need
    // not be the same twice.
    std::vector<uint8_t> bytes;
    std::string firstDigest, secondDigest;
    first.serialize(bytes, &firstDigest);
    second.serialize(bytes, &secondDigest);
    EXPECT_EQ(firstDigest, secondDigest);

    // Another blur gives another table.
    const BcBlurKernel sharper = levelKernel(0, 3);
    BcPatternTable third;
    BcPatternTableGeneratorMSIPlessey(&sharper.scaled).generate(third);
    std::string thirdDigest;
    third.serialize(bytes, &thirdDigest);
    EXPECT_NE(thirdDigest, firstDigest);
}

// Renders one flat waveform, to show what normalising does when nothing varies.
class FlatGenerator : public BcPatternTableGenerator {
public:
    using BcPatternTableGenerator::BcPatternTableGenerator;
    // The entry has to be added first, since it creates the row 0 that the last call fills.
    void generate(BcPatternTable& table) const override {
        table.addSymbol(1);
        Waveform<unsigned char> waveform;
        appendFiller(3, waveform);
        appendFiller(3, waveform);
        blurCropNormalize(waveform, 2, 3, {5, 6}, table, 0);
    }
};

TEST(PatternTableGenerator, FlatWaveformNormalisesToMidGrey) {
    const BcBlurKernel kernel = levelKernel(1, 3);
    BcPatternTable table;
    FlatGenerator(&kernel.scaled).generate(table);
    const auto& row = table.rows()[0];
    // The 5 taken off equals the 2 and 3 passed to blurCropNormalize, leaving 19 samples.
    ASSERT_EQ(row.length, 24 - 5);
    for (int i = 0; i < row.length; ++i)
        EXPECT_EQ(row.samples[i], 127) << i;
    // The place just after the last sample is still zero, so normalising stops at the row's
    // length.
    EXPECT_EQ(row.samples[row.length], 0);
}

}  // namespace
