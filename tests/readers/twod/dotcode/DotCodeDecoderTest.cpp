/*
 * Tests DotCode reading from a grid of dots to its text, and below that the pattern table and the
 * error correction over codewords 0 to 112. Symbols drawn by zint pass through the grid decoder,
 * whose values then go to the symbol decoder. They are read turned, mirrored and damaged. The
 * tests on hand-made grids and codewords need no zint and run without it.
 */
#include "readers/twod/dotcode/BcDotCodeDecoder.h"
#include "readers/twod/dotcode/BcDotCodeReedSolomon.h"

#include "engine/BcIBarcode.h"
#include "symbologies/decoders/BcSymbolDecoderDotCode.h"
#include "tests/readers/twod/dotcode/DotCodeSymbols.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using dotcodetest::zintGrid;

// The two failure texts tell which stage gave up: "<invalid>" is the grid decoder's refusal,
// "<undecodable>" means that its values made no barcode.
std::string textOf(const KbBitMatrix& grid) {
    const auto data = BcDotCodeDecoder().decode(grid);
    if (!data->valid)
        return "<invalid>";
    BcSymbolDecoderDotCode decoder(true, false);
    decoder.setSymbolValues(std::vector<int32_t>(data->data->begin(), data->data->end()));
    decoder.run();
    return decoder.barcode() ? decoder.barcode()->data() : "<undecodable>";
}

// A skip in SetUp keeps the test body from running, so the bodies can call zintGrid without asking
// again.
class DotCodeDecoderZintTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
};

TEST_F(DotCodeDecoderZintTest, ReadsZintGridsInEveryPlacementItTellsApart) {
    struct Case {
        const char* text;
        int columns;
        int mask;
    };
    // The sides of a DotCode symbol add up to an odd number, so 13 columns come with an even
    // height and 16 with an odd one. The cases cover both kinds and masks 1 to 4. Each text goes
    // between single quotes in the arguments, so it must not contain one.
    const Case cases[] = {
        {"12", 13, 1},          {"DOTCODE 2026", 16, 2},     {"Hello, dots!", 21, 3},
        {"0123456789012345", 30, 1}, {"mixed Case & 42", 24, 4}, {"A", 9, 2},
    };
    for (const Case& c : cases) {
        const KbBitMatrix grid =
            zintGrid("--mask=" + std::to_string(c.mask) + " -d '" + c.text + "'", c.columns);
        ASSERT_GT(grid.height, 0) << c.text;
        // Quarter turns swap which side is odd: both orientation tables are used.
        for (const int angle : {0, 90, 180, 270})
            EXPECT_EQ(textOf(grid.rotated(angle)), c.text) << c.columns << " columns, mask " << c.mask << ", turned "
                                                           << angle;
        // A transposed grid is a mirror image, which DotCode readers do not accept.
        EXPECT_NE(textOf(dotcodetest::transposed(grid)), c.text) << c.columns << " columns, mirrored";
    }
}

TEST_F(DotCodeDecoderZintTest, CorrectsLostAndStrayDotsWithinItsMargin) {
    // Dots lie on one checkerboard colour only, so the six cells cleared below hold at most three
    // dots.
    KbBitMatrix grid = zintGrid("--mask=1 -d 'ERROR CORRECTION AT WORK'", 30);
    ASSERT_GT(grid.height, 0);
    // Clear a run of dots in one row: a few codewords become erasures or errors.
    for (int x = 4; x < 10; ++x)
        grid.unset(x, 3);
    const auto data = BcDotCodeDecoder().decode(grid);
    ASSERT_TRUE(data->valid);
    // Shows that the cleared cells did hold dots; otherwise the test could pass without correcting
    // anything.
    EXPECT_GT(data->erasures + data->errors, 0);
    EXPECT_EQ(textOf(grid), "ERROR CORRECTION AT WORK");

    // Destroying most of the symbol leaves no trustworthy correction.
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width / 2; ++x)
            grid.unset(x, y);
    EXPECT_EQ(textOf(grid), "<invalid>");
}

TEST(DotCodeDecoder, RejectsGridsItCannotFrame) {
    // Too few cells, square, both sides even, no dot at all, and a single row
    // or column, which has no room for the corner dots (dots on either parity).
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> dots;
    };
    // The 8 x 9 and 20 x 9 grids have sides with an odd sum, 17 and 29, so parity does not rule
    // them out: the first fails on its 72 cells, the second on having no dots. The single rows and
    // columns have 80 cells and an odd sum too.
    const Case cases[] = {{8, 9, {{0, 0}}},   {11, 11, {{0, 0}}}, {12, 10, {{0, 0}}}, {20, 9, {}},
                          {80, 1, {{0, 0}}},  {80, 1, {{1, 0}}},  {1, 80, {{0, 0}}},  {1, 80, {{0, 1}}}};
    for (const auto& [width, height, dots] : cases) {
        KbBitMatrix grid(width, height);
        for (const auto& [x, y] : dots)
            grid.set(x, y);
        EXPECT_FALSE(BcDotCodeDecoder().decode(grid)->valid) << width << " x " << height;
    }
}

TEST(DotCodeDecoder, PatternsMapBothWaysAndForeignPatternsReadAsZero) {
    for (unsigned value = 0; value < 113; ++value) {
        const unsigned pattern = BcDotCodeDecoder::valueToPattern(value);
        EXPECT_EQ(__builtin_popcount(pattern), 5) << value;
        EXPECT_EQ(BcDotCodeDecoder::patternToValue(pattern), value);
    }
    EXPECT_EQ(BcDotCodeDecoder::valueToPattern(0), 0x155u);
    // 0x1f0 has five dots like a real pattern, but nine positions allow 126 such patterns and only
    // 113 carry values. As 0x155 also reads as 0, the result alone does not tell a foreign pattern
    // from value 0.
    for (const unsigned foreign : {0x00fu, 0x1ffu, 0x03fu, 0x1f0u})
        EXPECT_EQ(BcDotCodeDecoder::patternToValue(foreign), 0u) << foreign;
}

TEST(DotCodeReedSolomon, RefusesInvalidInput) {
    const std::vector<uint32_t> five{1, 2, 3, 4, 5};
    using Failure = BcDotCodeReedSolomon::Failure;
    // Gives -1 for a result that holds a correction, so that an input wrongly accepted shows up as
    // a mismatch.
    const auto failure = [](const BcDotCodeReedSolomon::Result& r) {
        return std::holds_alternative<Failure>(r) ? int(std::get<Failure>(r)) : -1;
    };
    // In turn: more check codewords than codewords, an erasure listed twice, an erasure one past
    // the last index 4, a value outside 0 to 112, and 113 codewords where a block over this field
    // holds at most 112.
    EXPECT_EQ(failure(BcDotCodeReedSolomon::decode(five, 6, {})), int(Failure::invalidInput));
    EXPECT_EQ(failure(BcDotCodeReedSolomon::decode(five, 3, {1, 1})), int(Failure::invalidInput));
    EXPECT_EQ(failure(BcDotCodeReedSolomon::decode(five, 3, {5})), int(Failure::invalidInput));
    EXPECT_EQ(failure(BcDotCodeReedSolomon::decode({1, 2, 113, 4, 5}, 3, {})), int(Failure::invalidInput));
    EXPECT_EQ(failure(BcDotCodeReedSolomon::decode(std::vector<uint32_t>(113, 1), 40, {})), int(Failure::invalidInput));
}

TEST_F(DotCodeDecoderZintTest, CorrectionRestoresCodewordsAndKeepsItsSpare) {
    const auto read = BcDotCodeDecoder().decode(zintGrid("--mask=2 -d 'REED SOLOMON OVER 113'", 40));
    ASSERT_TRUE(read->valid);
    const std::vector<uint32_t> clean(read->codewords->begin(), read->codewords->end());
    const int n = int(clean.size());
    // Undoes the rule that d data codewords get 3 + d / 2 check codewords, with one mask codeword
    // in front: d = 10 gives 8 checks and n = 19, and (19 - 1) / 3 + 2 is 8 again.
    const int checks = (n - 1) / 3 + 2;
    const auto dataOf = [](const BcDotCodeReedSolomon::Result& r) {
        const auto* ok = std::get_if<BcDotCodeReedSolomon::Corrected>(&r);
        return ok ? ok->data : std::vector<uint32_t>{};
    };
    const std::vector<uint32_t> expected(clean.begin(), clean.end() - checks);
    EXPECT_EQ(dataOf(BcDotCodeReedSolomon::decode(clean, checks, {})), expected);

    std::vector<uint32_t> damaged = clean;
    damaged[2] = (damaged[2] + 7) % 113;
    damaged[size_t(n - 1)] = (damaged[size_t(n - 1)] + 50) % 113;
    // Position 5 is passed as an erasure and takes one check codeword, while the two errors at
    // unknown places take two each: 5 in all. The count of corrected positions includes the
    // erasure, hence 3.
    damaged[5] = 0;
    const auto corrected = BcDotCodeReedSolomon::decode(damaged, checks, {5});
    EXPECT_EQ(dataOf(corrected), expected);
    EXPECT_EQ(std::get<BcDotCodeReedSolomon::Corrected>(corrected).correctedPositions, 3);

    // As many errors as the check codewords cannot place.
    for (int i = 0; i < checks; ++i)
        damaged[size_t(i)] = (clean[size_t(i)] + 1) % 113;
    // Only about half as many errors as check codewords can be placed. Both a refusal, which
    // dataOf turns into an empty list, and a correction to other data satisfy this.
    EXPECT_NE(dataOf(BcDotCodeReedSolomon::decode(damaged, checks, {})), expected);
}

} // namespace
