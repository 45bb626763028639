/*
 * Tests the barcode value object: its data, symbol values and flags, and the encoding ranges that
 * say which charset applies to which bytes of the data. Ranges are set separately from the data,
 * so the tests pin down when the two agree, how the ranges feed the UTF-8 conversion, and what
 * replacing the data does to them. Equality is checked last, with the properties it ignores.
 */
#include "engine/BcIBarcode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<int32_t>;

TEST(Barcode, NewBarcodeHasDefaultsAndOneAsciiRangeOverItsData) {
    const BcIBarcode barcode(BcSymbology::codabar, "A40156B", {16, 4, 0, 1, 5, 6, 17});
    EXPECT_EQ(barcode.symbology(), BcSymbology::codabar);
    EXPECT_EQ(barcode.data(), "A40156B");
    EXPECT_EQ(barcode.symbolValues(), (Values{16, 4, 0, 1, 5, 6, 17}));
    EXPECT_FALSE(barcode.isGs1DataCarrier());
    EXPECT_FALSE(barcode.isColorInverted());
    EXPECT_EQ(barcode.compositeFlag(), BcIBarcode::kCompositeUndetermined);
    ASSERT_EQ(barcode.dataEncodings().size(), 1u);
    EXPECT_EQ(barcode.dataEncodings()[0].charset, "ASCII");
    EXPECT_EQ(barcode.dataEncodings()[0].start, 0u);
    // The end is exclusive, so it equals the length of the seven characters.
    EXPECT_EQ(barcode.dataEncodings()[0].end, 7u);
    EXPECT_TRUE(barcode.encodingsCoverData());
    EXPECT_TRUE(barcode.isChecksumValid());

    // Empty data without symbol values is valid too, and its encoding counts as covering it.
    const BcIBarcode matrix(BcSymbology::qr, "");
    EXPECT_TRUE(matrix.symbolValues().empty());
    EXPECT_TRUE(matrix.isChecksumValid());
    EXPECT_TRUE(matrix.encodingsCoverData());
}

// The ranges must start at 0, each must begin where the one before ended, and the last must end at
// 12, the length of the data. They are checked in the order given and not sorted, so the right two
// ranges in reverse order fail.
TEST(Barcode, EncodingRangesMustTileTheData) {
    struct Case {
        const char* name;
        std::vector<BcEncodingRange> ranges;
        bool covers;
    };
    const std::vector<Case> cases = {
        {"one range", {{"ASCII", 0, 12}}, true},
        {"two adjacent ranges", {{"ASCII", 0, 5}, {"UTF-8", 5, 12}}, true},
        {"gap", {{"ASCII", 0, 5}, {"UTF-8", 6, 12}}, false},
        {"overlap", {{"ASCII", 0, 6}, {"UTF-8", 5, 12}}, false},
        {"short of the end", {{"ASCII", 0, 11}}, false},
        {"past the end", {{"ASCII", 0, 13}}, false},
        {"not from 0", {{"ASCII", 1, 12}}, false},
        {"out of order", {{"UTF-8", 5, 12}, {"ASCII", 0, 5}}, false},
        {"none", {}, false},
    };
    BcIBarcode barcode(BcSymbology::pdf417, "0123456789AB");
    for (const Case& c : cases) {
        barcode.setDataEncodings(c.ranges);
        EXPECT_EQ(barcode.encodingsCoverData(), c.covers) << c.name;
    }
}

// Ranges are {start, end}: the second range below ends at the data's end; read as
// {start, length} it would reach past it and the conversion would fail.
TEST(Barcode, EncodingRangesConvertToUtf8AsStartAndEnd) {
    // The literal is split before the e, because a hex escape takes in as many hex digits as
    // follow and would swallow it. The data has 5 bytes, and FC and DF each become two bytes in
    // UTF-8.
    BcIBarcode barcode(BcSymbology::pdf417, "Gr\xFC\xDF" "e");
    barcode.setDataEncodings({{"ASCII", 0, 2}, {"ISO-8859-1", 2, 5}});
    ASSERT_TRUE(barcode.encodingsCoverData());
    std::string utf8;
    ASSERT_TRUE(kbConvertToUtf8(barcode.dataEncodings(), barcode.data(), utf8));
    EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F" "e");
}

// The old ranges end at 7 and would leave the new 12 characters partly uncovered. Replacing the
// data drops them for a single ASCII range, so other encodings must be set after setData(), not
// before.
TEST(Barcode, ReplacingTheDataCoversTheNewDataWithOneAsciiRange) {
    BcIBarcode barcode(BcSymbology::upce, "0123456", Values{1, 2, 3, 4, 5, 6});
    barcode.setDataEncodings({{"ASCII", 0, 3}, {"ISO-8859-1", 3, 7}});
    barcode.setData("012345000065");
    ASSERT_EQ(barcode.dataEncodings().size(), 1u);
    EXPECT_EQ(barcode.dataEncodings()[0].charset, "ASCII");
    EXPECT_EQ(barcode.dataEncodings()[0].end, 12u);
    EXPECT_TRUE(barcode.encodingsCoverData());
}

// Two reads of the same code count as equal even if flags or encodings differ.
TEST(Barcode, EqualityComparesSymbologyDataAndValuesOnly) {
    const BcIBarcode plain(BcSymbology::itf, "1234", Values{1, 2, 3, 4});
    BcIBarcode inverted(BcSymbology::itf, "1234", Values{1, 2, 3, 4});
    inverted.setColorInverted(true);
    inverted.setGs1DataCarrier(true);
    inverted.setCompositeFlag(BcIBarcode::kCompositeNone);
    inverted.setDataEncodings({});
    EXPECT_EQ(plain, inverted);

    // Each comparison below changes one compared property; the last one leaves out a single symbol
    // value.
    EXPECT_NE(plain, BcIBarcode(BcSymbology::code25, "1234", Values{1, 2, 3, 4}));
    EXPECT_NE(plain, BcIBarcode(BcSymbology::itf, "1235", Values{1, 2, 3, 4}));
    EXPECT_NE(plain, BcIBarcode(BcSymbology::itf, "1234", Values{1, 2, 3, 5}));
    EXPECT_NE(plain, BcIBarcode(BcSymbology::itf, "1234", Values{1, 2, 3}));
}

} // namespace
