/*
 * Checks the DataBar-14 and DataBar Limited decoders and the Limited check pattern table. Encoder
 * rows are cut into element widths, which the databarref arithmetic turns into character values;
 * these are combined into pair values and passed through decodePairs(), so the expected input does
 * not depend on the readers. Further tests feed hand-picked pair values at the edges of the
 * accepted ranges. The expected text is "01" followed by thirteen digits and the check digit from
 * withCheckDigit().
 */
#include "symbologies/decoders/BcSymbologyDecoderDataBar14.h"
#include "symbologies/decoders/BcSymbologyDecoderDataBarLimited.h"
#include "symbologies/tables/DataBarLimitedCheckPatterns.h"
#include "symbologies/tables/PatternDigits.h"

#include "engine/BcIBarcode.h"
#include "symbologies/ZintDump.h"
#include "symbologies/decoders/DataBarReference.h"
#include "symbologies/decoders/ZintDataBarCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The GS1 check digit written out: weights 3 and 1 from the right.
std::string withCheckDigit(const std::string& digits) {
    int sum = 0;
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 turns a 10 into 0 when the sum is a multiple of ten. For 0000000000001 the
    // sum is 3, so the check digit is 7.
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Element widths of a row after its left guard bar, starting with a space.
std::vector<int> elementsAfterGuard(const char* row) {
    // The row must hold at least one dark module, since the first one is taken as the guard and
    // skipped. Modules 0 1 0 0 1 give the widths 2, 1.
    const std::vector<bool> modules = zintdump::modules(row);
    const auto guard = std::find(modules.begin(), modules.end(), true);
    const std::vector<bool> rest(guard + 1, modules.end());
    std::vector<int> widths;
    for (size_t i = 0; i < rest.size(); ++i) {
        // The i == 0 test comes first so that rest[i - 1] is not read before the start, and so
        // that back() has an element to count in.
        if (i == 0 || rest[i] != rest[i - 1])
            widths.push_back(0);
        ++widths.back();
    }
    return widths;
}

// Characters printed mirrored are read with reversed set, which puts their elements back in the
// order the value routines expect. The range from + count must lie within widths.
std::vector<int> slice(const std::vector<int>& widths, size_t from, size_t count, bool reversed = false) {
    std::vector<int> part(widths.begin() + from, widths.begin() + from + count);
    if (reversed)
        std::reverse(part.begin(), part.end());
    return part;
}

template <typename Decoder>
std::shared_ptr<BcIBarcode> decodePairs(std::vector<uint64_t> pairValues) {
    Decoder decoder;
    decoder.setPairValues(std::move(pairValues));
    EXPECT_TRUE(decoder.run());
    return decoder.barcode();
}

TEST(DataBarDecoder, DecodesOmnidirectionalCodesOfAnEncoder) {
    for (const auto& code : zintcodes::kDataBarOmni) {
        // Outer character, finder, inner character (reversed) | inner character, finder,
        // outer character (reversed).
        const std::vector<int> w = elementsAfterGuard(code.row);
        // The 42 elements are 8 + 5 + 8 for the left half and 8 + 5 + 8 for the right. 1597 is the
        // number of inside character values: the last group starts at 1516 and holds 81. A pair
        // value is thus a two-digit number with the outside character as the high digit.
        const int64_t left = 1597 * databarref::outsideValue(slice(w, 0, 8)) + databarref::insideValue(slice(w, 13, 8, true));
        const int64_t right =
            1597 * databarref::outsideValue(slice(w, 34, 8, true)) + databarref::insideValue(slice(w, 21, 8));
        const auto barcode = decodePairs<BcSymbologyDecoderDataBar14>({uint64_t(left), uint64_t(right)});
        ASSERT_TRUE(barcode) << code.digits;
        EXPECT_EQ(barcode->data(), "01" + withCheckDigit(code.digits));
        EXPECT_EQ(barcode->symbology(), BcSymbology::databar);
        EXPECT_TRUE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), code.linked ? BcIBarcode::kCompositeLinked : BcIBarcode::kCompositeNone);
    }
}

TEST(DataBarDecoder, DecodesLimitedCodesOfAnEncoder) {
    for (const auto& code : zintcodes::kDataBarLimited) {
        const std::vector<int> w = elementsAfterGuard(code.row);
        // The layout is 14 elements of left character, 14 of check character and 14 of right
        // character. 2013571 is the number of values of one character (1996939 + 16632), so a left
        // value of 1 and a right value of 0 combine to 2013571.
        const uint64_t value = static_cast<uint64_t>(databarref::limitedValue(slice(w, 0, 14)) * 2013571 +
                                                     databarref::limitedValue(slice(w, 28, 14)));
        const auto barcode = decodePairs<BcSymbologyDecoderDataBarLimited>({value});
        ASSERT_TRUE(barcode) << code.digits;
        EXPECT_EQ(barcode->data(), "01" + withCheckDigit(code.digits));
        EXPECT_EQ(barcode->symbology(), BcSymbology::databarLimited);
        EXPECT_TRUE(barcode->isGs1DataCarrier());
        EXPECT_EQ(barcode->compositeFlag(), code.linked ? BcIBarcode::kCompositeLinked : BcIBarcode::kCompositeNone);
    }
}

TEST(DataBarLimitedCheckPatterns, MatchTheCheckCharactersOfAnEncoder) {
    // The weights are successive powers of 3 modulo 89: after 81 comes 243 mod 89 = 65. The first
    // fourteen belong to the left character and the rest to the right one, and the remainder of
    // the sum selects one of the 89 table patterns.
    constexpr std::array<int, 28> kWeights = {1,  3,  9,  27, 81, 65, 17, 51, 64, 14, 42, 37, 22, 66,
                                              20, 60, 2,  6,  18, 54, 73, 41, 34, 13, 39, 28, 84, 74};
    for (const auto& code : zintcodes::kDataBarLimited) {
        const std::vector<int> w = elementsAfterGuard(code.row);
        int sum = 0;
        for (size_t i = 0; i < 14; ++i)
            sum += w[i] * kWeights[i] + w[28 + i] * kWeights[14 + i];
        const auto expected = patternWidths<14>(dataBarLimitedCheckPatterns[sum % 89]);
        EXPECT_EQ(slice(w, 14, 14), std::vector<int>(expected.begin(), expected.end())) << code.digits;
    }
}

TEST(DataBarLimitedCheckPatterns, AreDistinctEighteenModulePatterns) {
    std::set<uint64_t> distinct(dataBarLimitedCheckPatterns.begin(), dataBarLimitedCheckPatterns.end());
    // A repeated pattern would shrink the set, and two different checksums could then not be told
    // apart.
    EXPECT_EQ(distinct.size(), 89u);
    for (const uint64_t pattern : dataBarLimitedCheckPatterns) {
        const auto widths = patternWidths<14>(pattern);
        int modules = 0;
        for (const int w : widths) {
            EXPECT_GE(w, 1);
            modules += w;
        }
        EXPECT_EQ(modules, 18) << pattern;
    }
    // A pattern is stored as a decimal number with one digit per element: ten 1s, 3, 3, 1, 1 make
    // fourteen elements and 18 modules.
    EXPECT_EQ(dataBarLimitedCheckPatterns[0], 11111111113311u);
}

TEST(DataBarDecoder, OmnidirectionalValueLimits) {
    // The symbol value is left x 4537077 + right, where 4537077 = 2841 x 1597 is the number of
    // pair values; 0 and 1 therefore give 1.
    auto barcode = decodePairs<BcSymbologyDecoderDataBar14>({0, 1});
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "01" + withCheckDigit("0000000000001"));
    EXPECT_EQ(barcode->symbolValues(), std::vector<int32_t>{});

    // 10^13 = 2204062 x 4537077 + 993226: linked, GTIN zero.
    barcode = decodePairs<BcSymbologyDecoderDataBar14>({2204062, 993226});
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "0100000000000000");
    EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeLinked);

    // Values from 10^13 up mean linked, with 10^13 taken off, so 2 x 10^13 is the first without a
    // thirteen-digit number. The extra parentheses keep the preprocessor from splitting the macro
    // argument at the commas inside the braces.
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBar14>({4408124, 1986452}))) << "2 x 10^13";
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBar14>({0}))) << "one pair value";
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBar14>({0, 1, 2}))) << "three pair values";
}

// left x 4537077 + right must not wrap around 2^64 into a small, valid-looking value.
TEST(DataBarDecoder, RejectsPairValuesWhoseCombinationOverflows) {
    // 4537077 x 4065777167482 + 1821503 = 2^64 + 1 wraps to 1.
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBar14>({4065777167482u, 1821503u})));
    // With a left value of 0 nothing wraps: the sum is 2^64 - 1 itself and must fail for being too
    // large.
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBar14>({0, UINT64_MAX})));
}

TEST(DataBarDecoder, LimitedValueLimits) {
    // Limited marks linkage with the offset 2015133531096, so this value is a linked 1.
    auto barcode = decodePairs<BcSymbologyDecoderDataBarLimited>({2015133531097});
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "01" + withCheckDigit("0000000000001"));
    EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeLinked);

    barcode = decodePairs<BcSymbologyDecoderDataBarLimited>({2015133531096});
    ASSERT_TRUE(barcode) << "the linkage offset itself is a linked GTIN of zero";
    EXPECT_EQ(barcode->data(), "01" + withCheckDigit("0000000000000"));
    EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeLinked);

    barcode = decodePairs<BcSymbologyDecoderDataBarLimited>({1999999999999});
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "01" + withCheckDigit("1999999999999"));
    EXPECT_EQ(barcode->compositeFlag(), BcIBarcode::kCompositeNone);

    // Plain numbers start with 0 or 1, which makes 1999999999999 the largest; this value falls in
    // the gap below the linkage offset.
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBarLimited>({2000000000000})));
    // This is 2013571 squared plus 1, more than two characters can express.
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBarLimited>({4054468172042})));
    EXPECT_FALSE((decodePairs<BcSymbologyDecoderDataBarLimited>({})));
}

// Uses one decoder twice, unlike decodePairs(), to show that a rejected value clears the barcode
// of the run before. Rejection still leaves run() and hasValidParameters() true, so callers have
// to test barcode().
TEST(DataBarDecoder, AFailedRunLeavesNoEarlierBarcode) {
    BcSymbologyDecoderDataBarLimited decoder;
    decoder.setPairValues({5});
    ASSERT_TRUE(decoder.run());
    ASSERT_TRUE(decoder.barcode());
    decoder.setPairValues({2000000000000});
    EXPECT_TRUE(decoder.run());
    EXPECT_FALSE(decoder.barcode());
    EXPECT_TRUE(decoder.hasValidParameters());
}

} // namespace
