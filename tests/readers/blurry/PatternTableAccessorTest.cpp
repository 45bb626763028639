/*
 * Tests how the accessors turn a pattern table into the rows that may stand at each position of a
 * code. Tables are generated once per generator and shared by the tests. A row stands for
 * neighbouring symbol values, and its name joins them with underscores, with -1 where a guard
 * takes the place of a value. Decoding goes from left to right: the rows accepted at one position
 * are passed to candidateRows() for the next, which offers only rows that continue them.
 * expectedPattern() goes the other way, from a known text to the samples at a position.
 */
#include "readers/blurry/BcBlurKernel.h"
#include "readers/blurry/BcPatternTable.h"
#include "readers/blurry/BcPatternTableAccessorCode128.h"
#include "readers/blurry/BcPatternTableAccessorEANUPC.h"
#include "readers/blurry/BcPatternTableAccessorPairs.h"
#include "readers/blurry/BcPatternTableGeneratorCode128.h"
#include "readers/blurry/BcPatternTableGeneratorCode39.h"
#include "readers/blurry/BcPatternTableGeneratorCode93.h"
#include "readers/blurry/BcPatternTableGeneratorEANUPC.h"
#include "readers/blurry/BcPatternTableGeneratorITF.h"
#include "readers/blurry/BcPatternTableGeneratorMSIPlessey.h"

#include "symbologies/encoders/BcBlurKernels.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using TablePtr = std::shared_ptr<const BcPatternTable>;

// The static table exists once per generator type and not once per width: the first call fixes
// moduleWidth and later calls ignore it. This works because each generator has a single wrapper
// below with a constant width. A second width for the same generator would silently return the
// first table.
template <typename Generator>
TablePtr generatedTable(int32_t moduleWidth) {
    static const TablePtr table = [moduleWidth] {
        const auto taps = standardBlurKernel1D(2);
        KbVector<int> kernel(taps.size());
        std::copy(taps.begin(), taps.end(), kernel.data());
        const BcBlurKernel blur(kernel, moduleWidth);
        auto generated = std::make_shared<BcPatternTable>();
        Generator(&blur.scaled).generate(*generated);
        return generated;
    }();
    return table;
}

TablePtr eanTable() { return generatedTable<BcPatternTableGeneratorEANUPC>(3); }
TablePtr code128Table() { return generatedTable<BcPatternTableGeneratorCode128>(3); }
TablePtr code39Table() { return generatedTable<BcPatternTableGeneratorCode39>(2); }
TablePtr code93Table() { return generatedTable<BcPatternTableGeneratorCode93>(3); }
TablePtr itfTable() { return generatedTable<BcPatternTableGeneratorITF>(2); }
TablePtr msiTable() { return generatedTable<BcPatternTableGeneratorMSIPlessey>(3); }

BcPatternPositionContext at(int32_t position, int32_t symbolCount) { return {0, position, symbolCount}; }

// Keeps the order of the list, so checks on the first and last name also test the order of the
// rows.
std::vector<std::string> rowNames(const BcPatternTable& table, const BcPatternRowList& rows) {
    std::vector<std::string> names;
    for (const uint16_t row : rows)
        names.push_back(table.rowName(row));
    return names;
}

TEST(PatternTableAccessor, WithoutTableEverythingIsEmpty) {
    // A table of another layout is as good as none: its indices would run past the rows.
    auto foreign = std::make_shared<BcPatternTable>();
    // Three rows are enough for the indices 0, 1 and 2 used below. Empty answers therefore come
    // from rejecting the layout, not from indices out of range.
    foreign->addSymbol(3);
    using Make = std::function<std::shared_ptr<BcIPatternTableAccessor>(TablePtr)>;
    const Make makers[] = {
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorCode128>(t, 16); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorCode39>(t, 32); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorCode93>(t, 64); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorITF>(t, 128); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorMSIPlessey>(t, 2048); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorEAN13UPCA>(t, 1); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorEAN8>(t, 2); },
        [](TablePtr t) { return std::make_shared<BcPatternTableAccessorUPCE>(t, 8); },
    };
    for (const TablePtr& table : {TablePtr(), TablePtr(foreign)}) {
        for (const auto& make : makers) {
            const auto accessor = make(table);
            SCOPED_TRACE(accessor->symbology());
            // The accessor drops a table of the wrong layout on construction, so callers see the
            // same null as when none was given.
            EXPECT_FALSE(accessor->table());
            EXPECT_TRUE(accessor->getPatternRow(0).empty());
            // Covers the first, an inner and the last position of a code with six symbols.
            for (const int32_t position : {0, 1, 5})
                EXPECT_TRUE(accessor->candidateRows(at(position, 6), {0, 1, 2}).empty());
            EXPECT_TRUE(accessor->fixedRows(at(0, 6)).empty());
            EXPECT_FALSE(accessor->expectedPattern(0, 6, "4006381333931"));
        }
        EXPECT_TRUE(BcPatternTableAccessorCode128(table, 16).startRows().empty());
        EXPECT_TRUE(BcPatternTableAccessorITF(table, 128).endRows().empty());
    }
}

TEST(PatternTableAccessor, StartAndEndRowsPerLayout) {
    struct Case {
        std::shared_ptr<BcIPatternTableAccessor> accessor;
        size_t starts, ends;
        std::string firstStart, lastEnd;
    };
    // The counts follow from the values a row can combine. Code 128 has three start codes, 103 to
    // 105, and 103 values before the stop 106. Code 39 and Code 93 use one value, 43 or 47, at
    // both ends. ITF counts pairs of digits, hence 100. In the EAN table a left digit has 20
    // values, 0 to 9 for L and 10 to 19 for G, so two of them make 400 rows, while two right
    // digits make 100.
    const Case cases[] = {
        {std::make_shared<BcPatternTableAccessorCode128>(code128Table(), 16), 3, 103, "-1_103", "102_106"},
        {std::make_shared<BcPatternTableAccessorCode39>(code39Table(), 32), 43, 43, "43_0", "42_43"},
        {std::make_shared<BcPatternTableAccessorCode93>(code93Table(), 64), 47, 47, "47_0", "46_47"},
        {std::make_shared<BcPatternTableAccessorITF>(itfTable(), 128), 100, 100, "-1_0", "99_-1"},
        {std::make_shared<BcPatternTableAccessorMSIPlessey>(msiTable(), 2048), 10, 10, "-1_0", "9_-1"},
        {std::make_shared<BcPatternTableAccessorEAN13UPCA>(eanTable(), 1), 400, 100, "0_0", "9_9"},
        // EAN-8 starts with two L digits; UPC-E ends with its own guard after L/G digits.
        {std::make_shared<BcPatternTableAccessorEAN8>(eanTable(), 2), 100, 100, "0_0", "9_9"},
        {std::make_shared<BcPatternTableAccessorUPCE>(eanTable(), 8), 400, 400, "0_0", "19_19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accessor->symbology());
        const auto& table = *c.accessor->table();
        ASSERT_EQ(c.accessor->startRows().size(), c.starts);
        ASSERT_EQ(c.accessor->endRows().size(), c.ends);
        EXPECT_EQ(table.rowName(c.accessor->startRows().front()), c.firstStart);
        EXPECT_EQ(table.rowName(c.accessor->endRows().back()), c.lastEnd);
    }
    const BcPatternTableAccessorEAN8 ean8(eanTable(), 2);
    // Checking the larger of the two values covers both digits: a G digit would show as 10 or
    // more.
    for (const uint16_t row : ean8.startRows())
        EXPECT_LT(std::max(ean8.table()->rows()[row].values[0], ean8.table()->rows()[row].values[1]), 10);
}

TEST(PatternTableAccessor, Code128CandidatesFollowTheStartCode) {
    const BcPatternTableAccessorCode128 accessor(code128Table(), 16);
    const auto& table = *accessor.table();
    EXPECT_EQ(accessor.candidateRows(at(0, 7), {}), accessor.startRows());

    // Row 1 is the second start row and carries start code 104, so each candidate begins with 104,
    // followed by one of the values 0 to 102.
    const auto afterB = rowNames(table, accessor.candidateRows(at(1, 7), {1}));
    ASSERT_EQ(afterB.size(), 103u);
    EXPECT_EQ(afterB.front(), "104_0");
    EXPECT_EQ(afterB.back(), "104_102");
    // The previous rows are given as 2, 0, yet the candidates for 103 come before those for 105:
    // the order follows the values and not the ranking of the previous rows.
    const auto afterAC = rowNames(table, accessor.candidateRows(at(1, 7), {2, 0}));
    ASSERT_EQ(afterAC.size(), 206u);
    EXPECT_EQ(afterAC.front(), "103_0");
    EXPECT_EQ(afterAC.back(), "105_102");

    // Rows sharing a value give its candidates once; the last position takes the stop.
    const uint16_t pair17to42 = static_cast<uint16_t>(table.firstRowOf(3) + 17 * 103 + 42);
    const uint16_t pair5to42 = static_cast<uint16_t>(table.firstRowOf(3) + 5 * 103 + 42);
    const auto inner = rowNames(table, accessor.candidateRows(at(3, 7), {pair17to42, pair5to42}));
    ASSERT_EQ(inner.size(), 103u);
    EXPECT_EQ(inner.front(), "42_0");
    EXPECT_EQ(rowNames(table, accessor.candidateRows(at(6, 7), {pair17to42, pair5to42})),
              std::vector<std::string>{"42_106"});
    EXPECT_FALSE(accessor.expectedPattern(1, 7, "ABC"));
    // Rows that are not in the table continue nothing.
    EXPECT_TRUE(accessor.candidateRows(at(3, 7), {60000}).empty());
}

TEST(PatternTableAccessor, PairLayoutCandidates) {
    const BcPatternTableAccessorCode39 code39(code39Table(), 32);
    const BcPatternTableAccessorCode93 code93(code93Table(), 64);
    const BcPatternTableAccessorITF itf(itfTable(), 128);
    const BcPatternTableAccessorMSIPlessey msi(msiTable(), 2048);
    struct Case {
        const BcPatternTableAccessorPairs* accessor;
        int32_t values;
        size_t lastCount;  // candidates at the last position after one previous value
    };
    // At the last position Code 39 still offers 43 rows, as many as it has end rows. The other
    // three offer only the single row that closes the previous value.
    const Case cases[] = {{&code39, 43, 43}, {&code93, 47, 1}, {&itf, 100, 1}, {&msi, 10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        const auto& table = *c.accessor->table();
        EXPECT_EQ(c.accessor->candidateRows(at(0, 6), {}), c.accessor->startRows());
        // Start rows of values 3 and 5 (twice): each candidate continues one of them.
        const BcPatternRowList previous = {c.accessor->startRows()[5], c.accessor->startRows()[3],
                                           c.accessor->startRows()[5]};
        const auto inner = c.accessor->candidateRows(at(1, 6), previous);
        ASSERT_EQ(inner.size(), size_t(2 * c.values));
        for (size_t i = 0; i < inner.size(); ++i) {
            const auto& values = table.rows()[inner[i]].values;
            EXPECT_EQ(values[0], i < size_t(c.values) ? 3 : 5);
            EXPECT_EQ(values[1], int(i % size_t(c.values)));
        }
        // Index 7 lies in the first half for each layout, even with the ten values of MSI Plessey,
        // so this is the row 3_7 and its closing row must begin with 7.
        const auto last = c.accessor->candidateRows(at(5, 6), {inner[7]});
        ASSERT_EQ(last.size(), c.lastCount);
        if (c.lastCount == 1) {
            EXPECT_EQ(table.rows()[last[0]].values[0], 7);
        }
    }
    // Only the first and last positions of ITF have fixed rows. Code 93 has none even at the
    // start.
    EXPECT_EQ(itf.fixedRows(at(0, 5)), itf.startRows());
    EXPECT_EQ(itf.fixedRows(at(4, 5)), itf.endRows());
    EXPECT_TRUE(itf.fixedRows(at(2, 5)).empty());
    EXPECT_TRUE(code93.fixedRows(at(0, 5)).empty());
}

TEST(PatternTableAccessor, EanCandidatesShareTheirDigits) {
    const auto table = eanTable();
    const BcPatternTableAccessorEAN13UPCA ean13(table, 1);
    // Three rows with value 1 = 7 continue as one: 400 candidates, not 1200.
    const int32_t triples = table->firstRowOf(1);
    const BcPatternRowList sevens = {static_cast<uint16_t>(triples + 1 * 400 + 7 * 20 + 2),
                                     static_cast<uint16_t>(triples + 3 * 400 + 7 * 20 + 9),
                                     static_cast<uint16_t>(triples + 12 * 400 + 7 * 20 + 0)};
    const auto next = ean13.candidateRows(at(2, 12), sevens);
    ASSERT_EQ(next.size(), 400u);
    for (const uint16_t row : next)
        EXPECT_EQ(table->rows()[row].values[0], 7);

    // EAN-8 never proposes a G digit, and every EAN symbology stops at its last window.
    const BcPatternTableAccessorEAN8 ean8(table, 2);
    // With the first digit carried over, the two free places have ten L values each, so 100 rows
    // remain instead of 400.
    const auto ean8Second = ean8.candidateRows(at(1, 8), {ean8.startRows()[23]});
    ASSERT_EQ(ean8Second.size(), 100u);
    for (const uint16_t row : ean8Second)
        for (const int16_t value : table->rows()[row].values)
            EXPECT_LT(value, 10);
    const BcPatternTableAccessorUPCE upce(table, 8);
    // Positions count from 0, so a position equal to the symbol count already lies behind the last
    // window.
    EXPECT_TRUE(ean13.candidateRows(at(12, 12), next).empty());
    EXPECT_TRUE(ean8.candidateRows(at(8, 8), next).empty());
    EXPECT_TRUE(upce.candidateRows(at(6, 6), next).empty());
    // Position 6 of 12 opens the right half. The centre guard separates it from the left digits,
    // so the previous rows restrict nothing and all 10 * 10 pairs of right digits are offered.
    EXPECT_EQ(ean13.candidateRows(at(6, 12), next).size(), 100u);
}

// Walks a code position by position: the row the text renders at each position must be
// among the candidates that the previous position's row allows.
TEST(PatternTableAccessor, ExpectedRowsChainThroughTheCandidates) {
    // The symbol count gives the number of positions, not of characters. An EAN-13 half of six
    // digits takes six windows: two digits beside the guard, four triples, then two digits beside
    // the other guard. ITF needs one position more than it has pairs, so 123456 takes 4.
    struct Case {
        std::shared_ptr<BcIPatternTableAccessor> accessor;
        std::string text;
        int32_t symbolCount;
        std::vector<std::string> rows;
    };
    // For 4006381333931 the left digits 0, 0, 6, 3, 8, 1 become 0, 10, 6, 3, 18, 11. The first
    // window is thus 0_10, the next 0_10_6, and the sixth 18_11 closes the half; the right half
    // starts afresh with 3_3. In the Code 93 case the count of 3 puts the stop right after Y,
    // although the text goes on.
    const Case cases[] = {
        // Leading 4 makes digits 2, 5 and 6 of the left half G (value + 10).
        {std::make_shared<BcPatternTableAccessorEAN13UPCA>(eanTable(), 1), "4006381333931", 12,
         {"0_10", "0_10_6", "10_6_3", "6_3_18", "3_18_11", "18_11", "3_3", "3_3_3", "3_3_9", "3_9_3", "9_3_1",
          "3_1"}},
        {std::make_shared<BcPatternTableAccessorEAN8>(eanTable(), 2), "96385074", 8,
         {"9_6", "9_6_3", "6_3_8", "3_8", "5_0", "5_0_7", "0_7_4", "7_4"}},
        // Number system 0, check digit 5: parity even odd odd even even odd puts G on digits
        // 1, 4 and 5.
        {std::make_shared<BcPatternTableAccessorUPCE>(eanTable(), 8), "01234565", 6,
         {"11_2", "11_2_3", "2_3_14", "3_14_15", "14_15_6", "15_6"}},
        // Number system 1 swaps the parities.
        {std::make_shared<BcPatternTableAccessorUPCE>(eanTable(), 8), "11234565", 6,
         {"1_12", "1_12_13", "12_13_4", "13_4_5", "4_5_16", "5_16"}},
        {std::make_shared<BcPatternTableAccessorCode39>(code39Table(), 32), "AB1", 4,
         {"43_10", "10_11", "11_1", "1_43"}},
        {std::make_shared<BcPatternTableAccessorCode93>(code93Table(), 64), "XY2", 3, {"47_33", "33_34", "34_47"}},
        {std::make_shared<BcPatternTableAccessorITF>(itfTable(), 128), "123456", 4,
         {"-1_12", "12_34", "34_56", "56_-1"}},
        {std::make_shared<BcPatternTableAccessorMSIPlessey>(msiTable(), 2048), "8051", 5,
         {"-1_8", "8_0", "0_5", "5_1", "1_-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto& table = *c.accessor->table();
        BcPatternRowList previous;
        for (int32_t position = 0; position < c.symbolCount; ++position) {
            SCOPED_TRACE(position);
            const auto expected = c.accessor->expectedPattern(position, c.symbolCount, c.text);
            ASSERT_TRUE(expected.has_value());
            uint16_t found = 0;
            size_t matches = 0;
            for (const uint16_t row : c.accessor->candidateRows(at(position, c.symbolCount), previous)) {
                const auto& candidate = table.rows()[row];
                // The lengths are compared first, because std::equal only covers the expected
                // samples and would accept a longer row that merely begins with them.
                if (candidate.length == expected->size() &&
                    std::equal(expected->begin(), expected->end(), candidate.samples.begin())) {
                    found = row;
                    ++matches;
                }
            }
            // Exactly one match is required: none would mean that the candidates lose the true
            // row, two that the samples cannot tell rows apart.
            ASSERT_EQ(matches, 1u);
            EXPECT_EQ(table.rowName(found), c.rows[size_t(position)]);
            // Only the true row is handed on, so the next position has to be reached from it alone
            // and not through some other candidate.
            previous = {found};
        }
        EXPECT_FALSE(c.accessor->expectedPattern(c.symbolCount + 3, c.symbolCount, c.text));
    }
    // Texts that cannot fill the position.
    const BcPatternTableAccessorEAN13UPCA ean13(eanTable(), 1);
    // Twelve digits are one short of an EAN-13. In the next text the x stands near the end, yet
    // position 0 is refused as well, so the whole text has to be valid and not just the digits in
    // the window.
    EXPECT_FALSE(ean13.expectedPattern(0, 12, "400638133393"));
    EXPECT_FALSE(ean13.expectedPattern(0, 12, "40063813339x1"));
    const BcPatternTableAccessorITF itf(itfTable(), 128);
    // Position 2 of 4 needs a third pair of digits, and 1234 holds only two.
    EXPECT_FALSE(itf.expectedPattern(2, 4, "1234"));
    const BcPatternTableAccessorCode39 code39(code39Table(), 32);
    // With five symbols, position 3 joins the third character to a fourth, which AB1 does not
    // have.
    EXPECT_FALSE(code39.expectedPattern(3, 5, "AB1"));
}

}  // namespace
