/*
 * Checks the table's file format, its digest and the blur kernel's resampling. A file is a 16-byte
 * header followed by a compressed payload: the row counts of all entries, their first rows, then
 * the rows. Tests write small tables, damage or hand-build files and read them back, expecting
 * either an equal table or a refusal. What is accepted must have entries that cover the rows
 * exactly, since later code walks rows by entry.
 */
#include "readers/blurry/BcPatternTable.h"

#include "base/KbCompressData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>

namespace {

// Two entries of 2 and 3 rows with distinct contents in every field.
BcPatternTable smallTable() {
    BcPatternTable table;
    table.addSymbol(2);
    table.addSymbol(3);
    // Row 0 has a negative value and row 4 three values. Lengths run from 40 to 44, and the
    // largest sample is 43 * 3 + 4 = 133, so nothing wraps in a byte.
    for (size_t r = 0; r < table.rows().size(); ++r) {
        auto& row = table.rows()[r];
        row.values = {static_cast<int16_t>(r == 0 ? -1 : r), static_cast<int16_t>(100 + r), 0};
        row.valueCount = r == 4 ? 3 : 2;
        row.length = static_cast<uint8_t>(40 + r);
        for (size_t i = 0; i < row.length; ++i)
            row.samples[i] = static_cast<uint8_t>(i * 3 + r);
    }
    return table;
}

bool read(BcPatternTable& table, const std::vector<uint8_t>& file, std::string* digest = nullptr) {
    return table.deserialize(file.data(), file.size(), digest);
}

// A file written by hand: plain, compressed payload with the given entries and zeroed rows.
std::vector<uint8_t> handWrittenFile(const std::vector<int32_t>& rowCounts, const std::vector<int32_t>& firstRows,
                                     uint16_t rowCount) {
    // An entry takes 8 bytes, a 4-byte count and a 4-byte first row, stored as two separate
    // arrays. Two entries and 5 rows need 16 + 5 * 88 = 456 bytes. Both vectors must have the same
    // length, as the space is reckoned from the first.
    std::vector<uint8_t> raw(rowCounts.size() * 8 + rowCount * sizeof(BcPatternRow), 0);
    std::memcpy(raw.data(), rowCounts.data(), rowCounts.size() * 4);
    std::memcpy(raw.data() + rowCounts.size() * 4, firstRows.data(), firstRows.size() * 4);
    KbCompressData compress(raw.data(), raw.size());
    EXPECT_TRUE(compress.run());
    // Header numbers are stored high byte first. The 1 marks the payload as compressed, and the 0
    // after it says that no seed was applied. The length field stays zero because the reader
    // ignores it. The high byte of the entry count is fixed at 0, so at most 255 entries can be
    // given.
    std::vector<uint8_t> file{42, 9, 5, 1, 0, static_cast<uint8_t>(rowCounts.size()), static_cast<uint8_t>(rowCount >> 8),
                              static_cast<uint8_t>(rowCount), 1, 0, 0, 0, 0, 0, 0, 0};
    file.insert(file.end(), compress.output(), compress.output() + compress.outputSize());
    return file;
}

TEST(PatternTable, AddSymbolAppendsZeroedEntries) {
    BcPatternTable table;
    // The result is the index of the new entry's first row, which equals the number of rows before
    // the call: 0, then 3.
    EXPECT_EQ(table.addSymbol(3), 0u);
    EXPECT_EQ(table.addSymbol(309), 3u);
    ASSERT_EQ(table.rows().size(), 312u);
    EXPECT_EQ(table.symbolCount(), 2u);
    EXPECT_EQ(table.firstRowOf(1), 3);
    EXPECT_EQ(table.rowCountOf(1), 309);
    EXPECT_EQ(table.rows()[311], BcPatternRow{});
}

TEST(PatternTable, RoundTripGivesAnEqualTableAndTheSameDigest) {
    // The empty table is included because a file without entries or rows must still be valid and
    // read back as such.
    for (const auto& table : {smallTable(), BcPatternTable{}}) {
        std::vector<uint8_t> file;
        std::string written;
        table.serialize(file, &written);
        ASSERT_GE(file.size(), 16u);
        EXPECT_EQ(file[0], 42);
        EXPECT_EQ(file[4] << 8 | file[5], static_cast<int>(table.symbolCount()));
        EXPECT_EQ(file[6] << 8 | file[7], static_cast<int>(table.rows().size()));
        EXPECT_EQ(file[8], 1);
        EXPECT_EQ(file[9], 1);
        // The seed can differ from file to file, so only its range is checked.
        const int seed = file[10] << 8 | file[11];
        EXPECT_GE(seed, 10000);
        EXPECT_LE(seed, 65024);
        // The length field counts the bytes after the header: a file of 316 bytes stores 300 as 0,
        // 0, 1, 44.
        EXPECT_EQ(static_cast<size_t>(file[12] << 24 | file[13] << 16 | file[14] << 8 | file[15]), file.size() - 16);
        EXPECT_EQ(written.size(), 32u);

        BcPatternTable back;
        back.addSymbol(1);  // replaced by the file's contents
        std::string readDigest;
        ASSERT_TRUE(read(back, file, &readDigest));
        EXPECT_EQ(back, table);
        EXPECT_EQ(readDigest, written);
    }
}

// The cache names files by digest, so writing the same contents again has to give the same one
// whatever seed the header carries.
TEST(PatternTable, DigestDependsOnContentsNotOnTheSeed) {
    const BcPatternTable table = smallTable();
    std::vector<uint8_t> first, second;
    std::string firstDigest, secondDigest;
    table.serialize(first, &firstDigest);
    table.serialize(second, &secondDigest);
    EXPECT_EQ(firstDigest, secondDigest);

    BcPatternTable changed = smallTable();
    // One flipped bit in one sample is enough to change the digest.
    changed.rows()[2].samples[0] ^= 1;
    std::string changedDigest;
    changed.serialize(second, &changedDigest);
    EXPECT_NE(changedDigest, firstDigest);
}

TEST(PatternTable, HeaderChecks) {
    std::vector<uint8_t> valid;
    smallTable().serialize(valid);

    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool accepted;
    };
    // This changes the low byte of the length field. The reader goes by the size of the data it is
    // given, so the file is still accepted.
    std::vector<uint8_t> wrongLength = valid;
    wrongLength[15] ^= 0x55;
    // Bytes 2 and 3 may hold any numbers, while byte 1 must match.
    std::vector<uint8_t> otherMinorNumbers = valid;
    otherMinorNumbers[2] = 77;
    otherMinorNumbers[3] = 0;
    // The two altered counts are caught by the payload size. The true one is 456 bytes, while 6
    // rows would need 544 and a single entry 448.
    const Case cases[] = {
        {"fifteen bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 15), false},
        {"wrong magic", [&] { auto f = valid; f[0] = 43; return f; }(), false},
        {"first format number 8", [&] { auto f = valid; f[1] = 8; return f; }(), false},
        {"length field ignored", wrongLength, true},
        {"other minor format numbers", otherMinorNumbers, true},
        {"truncated payload", std::vector<uint8_t>(valid.begin(), valid.begin() + 16 + (valid.size() - 16) / 2), false},
        {"one more row in the header", [&] { auto f = valid; f[7] += 1; return f; }(), false},
        {"one fewer entry in the header", [&] { auto f = valid; f[5] -= 1; return f; }(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcPatternTable table;
        EXPECT_EQ(read(table, c.file), c.accepted);
    }

    BcPatternTable table;
    ASSERT_TRUE(read(table, otherMinorNumbers));
    // The numbers from the file are kept in the table; index 1 is byte 2 of the header.
    EXPECT_EQ(table.formatNumbers()[1], 77);
}

TEST(PatternTable, EntriesThatDoNotTileTheRowsAreRefused) {
    struct Case {
        const char* name;
        std::vector<int32_t> rowCounts, firstRows;
        uint16_t rowCount;
        bool accepted;
    };
    // The payload size agrees with the header in every case, so only the check of the entries can
    // refuse. In the negative case even the sums work out, 0 - 1 = -1 and -1 + 6 = 5, so the sign
    // has to be checked as well. With first rows 1 and 3 the entries join up, but row 0 belongs to
    // none.
    const Case cases[] = {
        {"consistent", {2, 3}, {0, 2}, 5, true},
        {"second entry past the rows", {2, 3}, {0, 4}, 5, false},
        {"first entry not at 0", {2, 3}, {1, 3}, 6, false},
        {"counts exceed the rows", {2, 30000}, {0, 2}, 5, false},
        {"negative count", {-1, 6}, {0, -1}, 5, false},
        {"rows left over", {2, 2}, {0, 2}, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BcPatternTable table;
        const auto file = handWrittenFile(c.rowCounts, c.firstRows, c.rowCount);
        EXPECT_EQ(read(table, file), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(table, BcPatternTable{});  // a refused file leaves the table untouched
        }
    }
}

TEST(PatternTable, RowsClaimingMoreSamplesThanTheyHoldAreRefused) {
    BcPatternTable table = smallTable();
    // A row has room for 80 samples, but its length is a byte and could claim up to 255. Writing
    // does not check it, so reading must, or loops over the samples would run past the row.
    table.rows()[1].length = 81;
    std::vector<uint8_t> file;
    table.serialize(file);
    BcPatternTable back;
    EXPECT_FALSE(read(back, file));
}

TEST(PatternTable, DamagedFilesNeverReadOutOfBounds) {
    std::vector<uint8_t> valid;
    smallTable().serialize(valid);
    // A fixed seed repeats the same random numbers on each run.
    std::mt19937 random(7);
    for (int trial = 0; trial < 80; ++trial) {
        auto file = valid;
        // One to four bytes are changed by XOR with a value from 1 to 255, never 0, so that each
        // change takes effect. The file is then cut to anything from one byte to its full size.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            file[random() % file.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        file.resize(1 + random() % file.size());
        BcPatternTable table;
        // Acceptance is no failure here: damage confined to the length field or to bytes 2 and 3
        // leaves a readable file.
        if (!read(table, file))
            continue;
        // Whatever a damaged file yields must be a table whose entries can be walked.
        for (size_t e = 0; e < table.symbolCount(); ++e)
            for (int32_t r = 0; r < table.rowCountOf(e); ++r)
                EXPECT_LT(static_cast<size_t>(table.firstRowOf(e) + r), table.rows().size());
    }
}

TEST(PatternTable, RowNameJoinsTheMeaningfulValues) {
    const BcPatternTable table = smallTable();
    // The value count decides what is shown. Row 0 has two values, so its third is left out, while
    // row 4 has three and shows the 0.
    EXPECT_EQ(table.rowName(0), "-1_100");
    EXPECT_EQ(table.rowName(4), "4_104_0");
}

TEST(BlurKernel, ScalesToTheModuleWidthAndNormalises) {
    KbVector<int> taps(9);
    const int values[9] = {1, 4, 9, 16, 20, 16, 9, 4, 1};
    for (size_t i = 0; i < 9; ++i)
        taps[i] = values[i] * 1000;
    // The tap counts fit 9 * width / 5 rounded to the nearest whole number: 5.4 gives 5, 3.6 gives
    // 4, and width 5 keeps all 9.
    for (const auto& [moduleWidth, expectedTaps] : {std::pair{3, 5u}, std::pair{2, 4u}, std::pair{5, 9u}}) {
        SCOPED_TRACE(moduleWidth);
        const BcBlurKernel kernel(taps, moduleWidth);
        ASSERT_EQ(kernel.scaled.size(), expectedTaps);
        EXPECT_EQ(kernel.unscaled.size(), 9u);
        EXPECT_EQ(kernel.moduleWidth, moduleWidth);
        int sum = 0;
        for (size_t i = 0; i < kernel.scaled.size(); ++i)
            sum += kernel.scaled[i];
        // Each tap is rounded to a whole number, so the sum may miss the target by up to one per
        // tap.
        EXPECT_NEAR(sum, BcBlurKernel::tapSum, static_cast<int>(expectedTaps));
    }
}

TEST(BlurKernel, LinearResamplingInterpolatesBetweenTaps) {
    KbVector<int> taps(4);
    for (size_t i = 0; i < 4; ++i)
        taps[i] = static_cast<int>(i) * 100;
    // The taps are replaced in place. Going from 4 to 8 moves half a tap per step, so step 1 falls
    // between 0 and 100 and gives 50. Step 7 lies at 3.5, beyond the last tap, and repeats its
    // 300.
    resampleLinear(taps, 8);
    const int expected[8] = {0, 50, 100, 150, 200, 250, 300, 300};
    ASSERT_EQ(taps.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(taps[i], expected[i]) << i;
}

}  // namespace
