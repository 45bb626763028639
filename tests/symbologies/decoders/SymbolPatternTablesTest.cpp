/*
 * Checks the bar and space width tables of the linear symbologies. Rows are first tested for the
 * shape of their symbology, by total modules or by the number of wide elements, and for being
 * distinct. Dumps of drawn symbols are then read through the tables, where a symbol that matches
 * no row fails the test, and so does a row that no dump uses. Finally the EAN-13 and UPC-E values
 * are compared with those of a second reader.
 */
#include "symbologies/ZintEanUpcCodes.h"
#include "symbologies/decoders/ZintLinearCodes.h"
#include "symbologies/decoders/ZintSymbolValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>

namespace {

using zintvalues::Values;

template <typename Row>
int sum(const Row& row) {
    return std::accumulate(row.begin(), row.end(), 0);
}

template <typename Row>
int wideCount(const Row& row) {
    // A wide element is stored as 2 in the tables of the two-width symbologies.
    return static_cast<int>(std::count(row.begin(), row.end(), 2));
}

template <typename Table>
bool rowsAreDistinct(const Table& table) {
    // A set drops equal rows, so a duplicate makes it smaller than the table.
    return std::set(table.begin(), table.end()).size() == table.size();
}

// The values read from every code, none of them unmatched, cover every row of a table.
void expectEveryRowDrawn(const char* name, size_t rows, const std::vector<Values>& readings) {
    std::set<int32_t> seen;
    for (const Values& values : readings) {
        EXPECT_EQ(std::count(values.begin(), values.end(), -1), 0) << name << ": a symbol matches no row";
        // A stored -1 does not disturb the coverage check, which starts at row 0.
        seen.insert(values.begin(), values.end());
    }
    for (int32_t row = 0; row < static_cast<int32_t>(rows); ++row)
        EXPECT_TRUE(seen.count(row)) << name << ": row " << row << " was never drawn";
}

// Gives one reading per code, in the order of the dumps.
template <typename Codes, typename Reader>
std::vector<Values> read(const Codes& codes, Reader reader) {
    std::vector<Values> readings;
    for (const auto& code : codes)
        readings.push_back(reader(code.dump));
    return readings;
}

TEST(SymbolPatternTables, RowsHaveTheShapeOfTheirSymbology) {
    // Code 128 symbols are 11 modules wide; the stop pattern reaches 13 through a final bar of two
    // modules. The Code 93 stop below likewise ends in an extra bar of one module.
    for (const auto& row : kCode128SymbolPatterns)
        EXPECT_EQ(sum(row), 11);
    EXPECT_EQ(sum(kCode128StopPattern), 13);
    for (const auto& row : kCode93SymbolPatterns)
        EXPECT_EQ(sum(row), 9);
    EXPECT_EQ(sum(kCode93StopPattern), 10);
    for (const auto& row : kCode39SymbolPatterns)
        EXPECT_EQ(wideCount(row), 3);
    for (const auto& row : kTwoOfFiveDigitPatterns)
        EXPECT_EQ(wideCount(row), 2);
    // Two wide elements for the digits, "-" and "$", three for the rest.
    for (size_t value = 0; value < kCodabarSymbolPatterns.size(); ++value)
        EXPECT_EQ(wideCount(kCodabarSymbolPatterns[value]), value < 12 ? 2 : 3) << value;
    // Code G is code L read backwards.
    for (size_t digit = 0; digit < 10; ++digit) {
        // The sum is taken for the first ten rows; the reversal check carries the 7 modules over
        // to rows 10 to 19.
        EXPECT_EQ(sum(kEANUPCDigitPatterns[digit]), 7);
        EXPECT_TRUE(std::equal(kEANUPCDigitPatterns[digit].begin(), kEANUPCDigitPatterns[digit].end(),
                               kEANUPCDigitPatterns[digit + 10].rbegin()))
            << digit;
    }

    // Two equal rows would make it ambiguous which value a drawn symbol has.
    EXPECT_TRUE(rowsAreDistinct(kCode128SymbolPatterns));
    EXPECT_TRUE(rowsAreDistinct(kCode93SymbolPatterns));
    EXPECT_TRUE(rowsAreDistinct(kCode39SymbolPatterns));
    EXPECT_TRUE(rowsAreDistinct(kCodabarSymbolPatterns));
    EXPECT_TRUE(rowsAreDistinct(kTwoOfFiveDigitPatterns));
    EXPECT_TRUE(rowsAreDistinct(kEANUPCDigitPatterns));
}

TEST(SymbolPatternTables, EverySymbolZintDrawsIsARowAndEveryRowIsDrawn) {
    // Plain and GS1 dumps use the same table, so their readings count together towards full
    // coverage.
    std::vector<Values> code128 = read(zintcodes::kCode128, zintvalues::code128);
    const std::vector<Values> gs1 = read(zintcodes::kGs1128, zintvalues::code128);
    code128.insert(code128.end(), gs1.begin(), gs1.end());
    expectEveryRowDrawn("Code 128", kCode128SymbolPatterns.size(), code128);

    std::vector<Values> code39 = read(zintcodes::kCode39, zintvalues::code39);
    expectEveryRowDrawn("Code 39", kCode39SymbolPatterns.size(), code39);
    expectEveryRowDrawn("Code 93", kCode93SymbolPatterns.size(), read(zintcodes::kCode93, zintvalues::code93));
    expectEveryRowDrawn("Codabar", kCodabarSymbolPatterns.size(), read(zintcodes::kCodabar, zintvalues::codabar));
    // Code 25 and ITF share one digit table, yet the dumps of either have to cover it on their
    // own.
    expectEveryRowDrawn("Code 25", kTwoOfFiveDigitPatterns.size(), read(zintcodes::kCode25, zintvalues::code25));
    expectEveryRowDrawn("ITF", kTwoOfFiveDigitPatterns.size(), read(zintcodes::kItf, zintvalues::itf));
    // Coverage includes the G rows from 10 on. EAN-13 uses code G in the left half when the first
    // digit is not 0, so the dumps need such codes.
    expectEveryRowDrawn("EAN-13", kEANUPCDigitPatterns.size(), read(zintcodes::kEan13, zintvalues::ean13));
}

// The two readers must agree value by value, so a wrong table row cannot go unnoticed by being
// used on both sides of the comparison.
TEST(SymbolPatternTables, EANUPCCharactersAgreeWithTheOddParityPatternsOfTheStandard) {
    // zintdump reads characters through set A bit strings alone, deriving the other
    // codes by inversion and reversal.
    for (const auto& code : zintcodes::kEan13)
        EXPECT_EQ(zintvalues::ean13(code.dump), zintdump::ean13Values(code.dump)) << code.digits;
    for (const auto& code : zintcodes::kUpce)
        EXPECT_EQ(zintvalues::upce(code.dump), zintdump::upceValues(code.dump)) << code.digits;
}

} // namespace
