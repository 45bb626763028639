/*
 * Checks the static knowledge held by the symbology descriptions, such as minimum widths, parity
 * tables, UPC-E expansion, Code 11 patterns and MicroPDF417 error correction counts. Where it can,
 * a test takes its expected value from a row drawn by zint: the dump becomes modules, then run
 * widths or symbol values, and these are compared with the description's tables and functions. The
 * other tests use tables of written-out cases. The tests share only the small helpers at the top
 * and keep no state between them.
 */
#include "symbologies/descriptions/BcSymbologyDescriptionCodabar.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode11.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode128.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode25.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode39.h"
#include "symbologies/descriptions/BcSymbologyDescriptionCode93.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBar14.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarExpanded.h"
#include "symbologies/descriptions/BcSymbologyDescriptionDataBarLimited.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN13UPCA.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEAN8.h"
#include "symbologies/descriptions/BcSymbologyDescriptionEANAddOn.h"
#include "symbologies/descriptions/BcSymbologyDescriptionITF.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMSIPlessey.h"
#include "symbologies/descriptions/BcSymbologyDescriptionMicroPDF417.h"
#include "symbologies/descriptions/BcSymbologyDescriptionPDF417.h"
#include "symbologies/descriptions/BcSymbologyDescriptionUPCE.h"
#include "symbologies/ZintDump.h"
#include "symbologies/ZintEanUpcCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

// Returns a factory, not an object, so that one table can list unrelated description classes under
// a single type. Each call of the factory makes a new description owned by the caller.
template <typename Description>
std::function<std::unique_ptr<BcISymbologyDescription>()> make() {
    return [] { return std::make_unique<Description>(); };
}

TEST(SymbologyDescription, MinimumWidthIsTheShortestSymbolZintDraws) {
    // Module counts of `zint --dump` rows of the shortest codes: EAN-13 -b 13,
    // EAN-8 -b 10, a two-digit add-on (-b 13 -d 12), Code 128 "12" (start, one
    // set C value, check, stop), Code 93 "A" (with C and K), Code 11 "00" with one
    // check digit (zint's wide elements are 2 modules, as here), MSI "123" without
    // check, and a one-column MicroPDF417 row.
    const struct {
        const char* name;
        std::function<std::unique_ptr<BcISymbologyDescription>()> make;
        // In modules, without the padding that fills the last hex digit of a dump: EAN-13 is 3 +
        // 42 + 5 + 42 + 3 = 95, and Code 93 "A" is a start, A, C and K of 9 each and a stop of 10,
        // so 46.
        float zintModules;
    } cases[] = {
        {"ean13", make<BcSymbologyDescriptionEAN13UPCA>(), 95},
        {"ean8", make<BcSymbologyDescriptionEAN8>(), 67},
        {"add-on", make<BcSymbologyDescriptionEANAddOn>(), 20},
        {"code128", make<BcSymbologyDescriptionCode128>(), 46},
        {"code93", make<BcSymbologyDescriptionCode93>(), 46},
        {"code11", make<BcSymbologyDescriptionCode11>(), 36},
        {"msi", make<BcSymbologyDescriptionMSIPlessey>(), 43},
        {"micropdf417", make<BcSymbologyDescriptionMicroPDF417>(), 38},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.make()->minimumWidth(), c.zintModules) << c.name;
}

TEST(SymbologyDescription, MinimumWidthOfWidthCodedAndOtherSymbologies) {
    // Wide elements count 2.5 narrow; Code 39 adds the minimum gap; UPC-E counts a
    // centre guard like EAN-8; DataBar leaves it unset.
    const struct {
        const char* name;
        std::function<std::unique_ptr<BcISymbologyDescription>()> make;
        // In narrow elements. An ITF digit takes 3 + 2 * 2.5 = 8, so four digits with a start of 4
        // and a stop of 4.5 give 40.5. A Code 39 character takes 6 + 3 * 2.5 = 13.5, three of them
        // 40.5, and the remaining 0.9 is gap.
        float width;
    } cases[] = {
        {"code39", make<BcSymbologyDescriptionCode39>(), 41.4f},
        {"itf", make<BcSymbologyDescriptionITF>(), 40.5f},
        {"codabar", make<BcSymbologyDescriptionCodabar>(), 53},
        {"code25", make<BcSymbologyDescriptionCode25>(), 56},
        {"upce", make<BcSymbologyDescriptionUPCE>(), 56},
        {"pdf417", make<BcSymbologyDescriptionPDF417>(), 69},
        {"databar", make<BcSymbologyDescriptionDataBar14>(), 0},
        {"databar-expanded", make<BcSymbologyDescriptionDataBarExpanded>(), 0},
        {"databar-limited", make<BcSymbologyDescriptionDataBarLimited>(), 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.make()->minimumWidth(), c.width) << c.name;
}

// Reduces the first six symbol values to the form of the parity tables: 1 for odd parity (values 0
// to 9), 2 for even (10 to 19). {1, 2, 13, 4, 15, 16} becomes {1, 1, 2, 1, 2, 2}. The caller must
// pass at least six values; those after them, the right half of an EAN-13, are ignored.
Values parityOf(const Values& values) {
    Values parity;
    for (size_t i = 0; i < 6; ++i)
        parity.push_back(values[i] >= 10 ? 2 : 1);
    return parity;
}

// Widens a table row to the element type of parityOf(), so that the two compare directly and a
// failure prints numbers rather than characters.
Values asValues(const std::array<uint8_t, 6>& pattern) { return Values(pattern.begin(), pattern.end()); }

// The first digit of an EAN-13 has no bars of its own and exists only as the parity of the left
// half. Each dump therefore checks both directions: parity to digit through the function, and
// digit to parity through the table.
TEST(SymbologyDescription, Ean13LeadingDigitParityMatchesZint) {
    const BcSymbologyDescriptionEAN13UPCA description;
    for (const auto& code : zintcodes::kEan13) {
        const Values values = zintdump::ean13Values(code.dump);
        const int leadingDigit = zintcodes::digitAt(code, 0);
        EXPECT_EQ(BcSymbologyDescriptionEAN13UPCA::implicitDigitFromParity(values), leadingDigit) << code.digits;
        EXPECT_EQ(asValues(description.parityPatterns()[leadingDigit]), parityOf(values)) << code.digits;
    }
}

// UPC-E draws only its six middle digits; the number system (index 0) and the check digit (index
// 7) are both carried by their parity.
TEST(SymbologyDescription, UpcENumberSystemAndCheckDigitParityMatchZint) {
    const BcSymbologyDescriptionUPCE description;
    for (const auto& code : zintcodes::kUpce) {
        const Values values = zintdump::upceValues(code.dump);
        const int numberSystem = zintcodes::digitAt(code, 0);
        const int check = zintcodes::digitAt(code, 7);
        const auto parity = BcSymbologyDescriptionUPCE::decodeParity(values);
        // Stops the test here when nothing was decoded, because the lines below dereference the
        // result.
        ASSERT_TRUE(parity.has_value()) << code.digits;
        EXPECT_EQ(parity->numberSystem, numberSystem) << code.digits;
        EXPECT_EQ(parity->checkDigit, check) << code.digits;
        Values expected = asValues(description.parityPatterns()[check]);
        // The table holds the patterns of number system 0, and system 1 uses their mirror image. 3
        // - p swaps 1 and 2, so the row for check digit 0 turns from {2, 2, 2, 1, 1, 1} into {1,
        // 1, 1, 2, 2, 2}.
        if (numberSystem == 1)
            for (int32_t& p : expected)
                p = 3 - p;
        EXPECT_EQ(expected, parityOf(values)) << code.digits;
    }
}

TEST(SymbologyDescription, ParityEdgeCases) {
    using Ean = BcSymbologyDescriptionEAN13UPCA;
    using Upce = BcSymbologyDescriptionUPCE;
    // Six odd characters stand for 0. Any other digit needs exactly three even ones and an odd
    // first character, which the rejected inputs below break in turn: an even first, only two
    // even, and too few values.
    EXPECT_EQ(Ean::implicitDigitFromParity(Values{1, 2, 3, 4, 5, 6}), 0);
    EXPECT_EQ(Ean::implicitDigitFromParity(Values{1, 2, 13, 4, 15, 16}), 1);
    EXPECT_EQ(Ean::implicitDigitFromParity(Values{11, 2, 3, 4, 5, 6}), -1);
    EXPECT_EQ(Ean::implicitDigitFromParity(Values{1, 2, 3, 14, 15, 6}), -1);
    EXPECT_EQ(Ean::implicitDigitFromParity(Values{1, 2, 3}), -1);

    // The parity of the first character tells the number systems apart: even first is system 0,
    // odd first is system 1. Both halves of this pair have check digit 0.
    const auto evenFirst = Upce::decodeParity(Values{11, 12, 13, 4, 5, 6});
    ASSERT_TRUE(evenFirst.has_value());
    EXPECT_EQ(evenFirst->numberSystem, 0);
    EXPECT_EQ(evenFirst->checkDigit, 0);
    const auto oddFirst = Upce::decodeParity(Values{1, 2, 3, 14, 15, 16});
    ASSERT_TRUE(oddFirst.has_value());
    EXPECT_EQ(oddFirst->numberSystem, 1);
    EXPECT_EQ(oddFirst->checkDigit, 0);
    // Valid UPC-E has three even characters, so an all-odd row is rejected here although EAN-13
    // accepts it as 0.
    EXPECT_FALSE(Upce::decodeParity(Values{1, 2, 3, 4, 5, 6}).has_value());
    EXPECT_FALSE(Upce::decodeParity(Values{11, 12, 13}).has_value());
}

TEST(SymbologyDescription, UpcEExpandsByItsLastDigit) {
    // The four zero-suppression rules of UPC-E.
    const struct {
        // Number system, the six drawn digits, then the check digit. The sixth drawn digit picks
        // the rule: 0 to 2, 3, 4, or 5 to 9.
        Values upce;
        // The result has 13 digits, a 0 in front of the 12 of UPC-A. For 123450 the rule of 0
        // gives 12, then 0 and four zeros, then 345, so "0" "0" "12000" "00345" "7". The closing 7
        // is copied from the input in each case.
        std::string upcA;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 0, 7}, "0012000003457"},
        {{0, 1, 2, 3, 4, 5, 2, 7}, "0012200003457"},
        {{0, 1, 2, 3, 4, 5, 3, 7}, "0012300000457"},
        {{1, 1, 2, 3, 4, 5, 4, 7}, "0112340000057"},
        {{0, 1, 2, 3, 4, 5, 7, 7}, "0012345000077"},
    };
    for (const auto& c : cases) {
        const auto full = BcSymbologyDescriptionUPCE::expandToUpcA(c.upce, false);
        EXPECT_EQ(full.text, c.upcA);
        // Guards the indexing in the loop below. With the flag set to true the leading 0 is
        // dropped from both the text and the digits, leaving 12.
        ASSERT_EQ(full.digits.size(), 13u);
        for (size_t i = 0; i < 13; ++i)
            EXPECT_EQ(full.digits[i], c.upcA[i] - '0');
        const auto dropped = BcSymbologyDescriptionUPCE::expandToUpcA(c.upce, true);
        EXPECT_EQ(dropped.text, c.upcA.substr(1));
        EXPECT_EQ(dropped.digits, Values(full.digits.begin() + 1, full.digits.end()));
    }
    // Input that is too short gives an empty result instead of reading past its end.
    EXPECT_TRUE(BcSymbologyDescriptionUPCE::expandToUpcA(Values{0, 1, 2}, false).digits.empty());
}

TEST(SymbologyDescription, Code11PatternsAreThoseZintDraws) {
    // zint --dump -b 1 --vers=2 -d "0123456789-": start, the eleven characters in
    // value order, stop; each character is five elements and a gap.
    const std::vector<int> runs = zintdump::runs(zintdump::modules("B2 AD AD 2D 95 6D B5 35 4D A5 AA D5 9"));
    // 77 runs: a start with its gap, eleven characters of six, and a stop without a gap.
    // patternAt() does not check its range, so the test must end here if the count is off.
    ASSERT_EQ(runs.size(), 6u + 11 * 6 + 5);
    const auto patternAt = [&runs](size_t first, size_t count) {
        const auto begin = runs.begin() + static_cast<std::ptrdiff_t>(first);
        return std::vector<int>(begin, begin + static_cast<std::ptrdiff_t>(count));
    };
    const auto& startStop = BcSymbologyDescriptionCode11::startStopPatterns()[0];
    EXPECT_EQ(patternAt(0, 6), std::vector<int>(startStop.begin(), startStop.end()));
    // The characters were encoded in value order, so value v starts at run 6 + 6 * v; the dash,
    // value 10, starts at 66.
    for (size_t value = 0; value < 11; ++value) {
        const auto& pattern = BcSymbologyDescriptionCode11::dataPatterns()[value];
        EXPECT_EQ(patternAt(6 + 6 * value, 6), std::vector<int>(pattern.begin(), pattern.end())) << value;
    }
    // No gap follows the stop, so only the first five widths of the shared start and stop pattern
    // can be compared.
    EXPECT_EQ(patternAt(6 + 66, 5), std::vector<int>(startStop.begin(), startStop.begin() + 5));
}

TEST(SymbologyDescription, MicroPdf417ErrorCorrectionFitsZintCapacities) {
    // For each size, the most text codewords (two capital letters each) that zint
    // put into a symbol of that size when asked for its column count (-b 84 --cols).
    // zint spends one further codeword on such text in every size.
    const struct {
        int columns;
        int rows;
        int zintCapacity;
    } sizes[] = {
        {1, 11, 3},   {1, 14, 6},   {1, 17, 9},   {1, 20, 11},  {1, 24, 15},  {1, 28, 19},  {2, 8, 7},
        {2, 11, 12},  {2, 14, 18},  {2, 17, 23},  {2, 20, 28},  {2, 23, 32},  {2, 26, 36},  {3, 6, 5},
        {3, 8, 9},    {3, 10, 13},  {3, 12, 17},  {3, 15, 23},  {3, 20, 33},  {3, 26, 45},  {3, 32, 57},
        {3, 38, 69},  {3, 44, 81},  {4, 4, 7},    {4, 6, 11},   {4, 8, 17},   {4, 10, 23},  {4, 12, 29},
        {4, 15, 38},  {4, 20, 53},  {4, 26, 71},  {4, 32, 89},  {4, 38, 107}, {4, 44, 125},
    };
    // Equal counts, with every listed size found below, catch a size that is missing from this
    // table or added to the description.
    ASSERT_EQ(BcSymbologyDescriptionMicroPDF417::symbolSizes().size(), std::size(sizes));
    for (const auto& size : sizes) {
        const auto count = microPdf417ErrorCorrectionCount(size.rows, size.columns);
        ASSERT_TRUE(count.has_value()) << size.columns << " x " << size.rows;
        // What is neither text nor the one further codeword is error correction: one column of 11
        // rows gives 11 - 3 - 1 = 7, and four columns of 44 rows give 176 - 125 - 1 = 50. The
        // function takes rows first, the table lists columns first.
        EXPECT_EQ(*count, size.columns * size.rows - size.zintCapacity - 1) << size.columns << " x " << size.rows;
    }
    // Twelve rows do not exist for one column, and no size has five columns.
    EXPECT_FALSE(microPdf417ErrorCorrectionCount(12, 1).has_value());
    EXPECT_FALSE(microPdf417ErrorCorrectionCount(11, 5).has_value());
}

// Composite components have their own sizes, apart from the table above. Two columns with 11 rows
// is a plain MicroPDF417 size but not a composite one, while 12 rows is the reverse. Three rows
// exist only with four columns, so the same row count with three columns is refused.
TEST(SymbologyDescription, CompositeMicroPdf417Sizes) {
    EXPECT_FALSE(compositeMicroPdf417ErrorCorrectionCount(11, 2).has_value());
    EXPECT_EQ(compositeMicroPdf417ErrorCorrectionCount(12, 2), 7);
    EXPECT_EQ(compositeMicroPdf417ErrorCorrectionCount(3, 4), 4);
    EXPECT_EQ(compositeMicroPdf417ErrorCorrectionCount(7, 4), 8);
    EXPECT_FALSE(compositeMicroPdf417ErrorCorrectionCount(3, 3).has_value());
}

} // namespace
