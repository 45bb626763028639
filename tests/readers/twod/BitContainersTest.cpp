/*
 * Checks the bit containers the 2D readers work on, mostly by comparing packed operations with a
 * plain bit-by-bit formula. Bit order differs between them: a matrix row starts at the lowest bit
 * of its 32-bit word, while arrays built from bytes and the bit source take the highest bit of a
 * byte first. Sizes and offsets are chosen on both sides of word and byte boundaries, where shifts
 * and masks change. One test loads a symbol drawn by zint.
 */
#include "readers/twod/BitArray.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/BitSource.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace {

using zxing::BitArray;
using zxing::BitMatrix;
using zxing::BitSource;
using zxing::Ref;

TEST(BitMatrixTest, WordLayoutAndResizeKeepStorage) {
    // A width of 33 needs two words a row, so pixel (32, 1) is in word 1 * 2 + 32 / 32 = 3, at bit
    // 0.
    BitMatrix matrix(33, 2);
    EXPECT_EQ(matrix.getRowSize(), 2);
    matrix.set(32, 1);
    EXPECT_EQ(matrix.words()[3], 1u);
    matrix.flip(32, 1);
    EXPECT_FALSE(matrix.get(32, 1));

    BitMatrix large(64, 64);
    large.setRegion(0, 0, 64, 64);
    // The row shrinks to one word and 32 words remain, still holding their old ones: resizing does
    // not clear the bits.
    large.resize(32, 32);
    EXPECT_EQ(large.getRowSize(), 1);
    ASSERT_EQ(large.words().size(), 32u);
    for (uint32_t word : large.words())
        EXPECT_EQ(word, 0xFFFFFFFFu);

    // A region with no width or a negative height sets nothing.
    BitMatrix untouched(8, 8);
    untouched.setRegion(1, 1, 0, 5);
    untouched.setRegion(1, 1, 5, -1);
    for (uint32_t word : untouched.words())
        EXPECT_EQ(word, 0u);
}

TEST(BitMatrixTest, ParseSkipsOtherCharactersAndCountsUnterminatedLastRow) {
    // The space in the second row is neither character, so it is skipped and takes up no column.
    const Ref<BitMatrix> matrix = BitMatrix::parse("X.\nX X\n", 'X', '.');
    ASSERT_EQ(matrix->getWidth(), 2);
    ASSERT_EQ(matrix->getHeight(), 2);
    EXPECT_TRUE(matrix->get(0, 0));
    EXPECT_FALSE(matrix->get(1, 0));
    EXPECT_TRUE(matrix->get(0, 1));
    EXPECT_TRUE(matrix->get(1, 1));
    EXPECT_EQ(BitMatrix::parse("..\r\nXX", 'X', '.')->getHeight(), 2);
}

TEST(BitMatrixTest, RotationsAndRowsAgreeWithTheBitFormula) {
    const Ref<BitMatrix> matrix = BitMatrix::parse("XX.\n..X\n", 'X', '.');
    // Pixel (x, y) moves to (height - 1 - y, x), so (2, 1) lands on (0, 2).
    const Ref<BitMatrix> turned = matrix->rotate90();
    ASSERT_EQ(turned->getWidth(), 2);
    ASSERT_EQ(turned->getHeight(), 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned->get(1 - y, x), matrix->get(x, y)) << x << "," << y;

    // rotate180 works in place, so it runs on a clone; the original's unchanged text shows that
    // the two share no storage.
    const Ref<BitMatrix> half = matrix->clone();
    half->rotate180();
    EXPECT_EQ(half->toString(), "1 0 0 \n0 1 1 \n");
    EXPECT_EQ(matrix->toString(), "1 1 0 \n0 0 1 \n");

    // An array longer than the row keeps its 64 bits, and setRow accepts it for a matrix only
    // three wide.
    Ref<BitArray> row = matrix->getRow(1, Ref<BitArray>(new BitArray(64)));
    EXPECT_EQ(row->getSize(), 64);
    EXPECT_TRUE(row->isRange(0, 2, false));
    EXPECT_TRUE(row->get(2));
    half->setRow(0, *row);
    EXPECT_EQ(half->toString(), "0 0 1 \n0 1 1 \n");
}

// Sizes across and within the 32-bit words, with stale bits past the width and a
// target that held a larger matrix before.
TEST(BitMatrixTest, TransposesBitForBit) {
    std::mt19937 random(3);
    BitMatrix transposed(100, 100);
    // The last size needs 5 * 97 = 485 words once transposed, more than the 400 of the first
    // target, so the storage has to grow as well as shrink.
    for (const auto& [width, height] : {std::pair{1, 1}, {31, 2}, {32, 32}, {33, 65}, {70, 40}, {97, 131}}) {
        BitMatrix matrix(width, height);
        for (uint32_t& word : matrix.words())
            word = uint32_t(random());
        transposed.words().assign(transposed.words().size(), ~0u);
        matrix.transposeInto(transposed);
        ASSERT_EQ(transposed.getWidth(), height);
        ASSERT_EQ(transposed.getHeight(), width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(transposed.get(y, x), matrix.get(x, y)) << width << "x" << height << " at " << x << "," << y;
    }
}

TEST(BitMatrixTest, LoadsAZintQrMatrixBitExact) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const Ref<BitMatrix> matrix = twodtest::zintMatrix("-b 58 --vers=1 -d Hello");
    ASSERT_EQ(matrix->getWidth(), 21);
    // Finder patterns: dark 7x7 ring, light ring, dark 3x3 core, at three corners.
    for (auto [left, top] : {std::pair{0, 0}, std::pair{14, 0}, std::pair{0, 14}})
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // Distance from the centre as the larger of the two offsets: 0 and 1 are the core,
                // 2 the light ring, 3 the outer ring.
                const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                EXPECT_EQ(matrix->get(left + x, top + y), ring != 2) << left + x << "," << top + y;
            }
    // Timing patterns alternate, dark on even modules.
    for (int i = 8; i < 13; ++i) {
        EXPECT_EQ(matrix->get(i, 6), i % 2 == 0);
        EXPECT_EQ(matrix->get(6, i), i % 2 == 0);
    }
    // The text form read back gives the same bits.
    std::string text;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x)
            text += matrix->get(x, y) ? '#' : ' ';
        text += '\n';
    }
    EXPECT_EQ(BitMatrix::parse(text, '#', ' ')->toString(), matrix->toString());
}

TEST(BitArrayTest, BytesAppendsAndRanges) {
    // The highest bit of the first byte is index 0, so 0x80 sets bit 0 and 0x01 in the second byte
    // sets bit 15.
    const BitArray fromBytes(std::string("\x80\x01", 2));
    EXPECT_EQ(fromBytes.getSize(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fromBytes.get(i), i == 0 || i == 15) << i;

    BitArray bits;
    EXPECT_TRUE(bits.appendBits(0b101, 3));
    EXPECT_EQ(bits.getSize(), 3);
    EXPECT_TRUE(bits.get(0));
    EXPECT_FALSE(bits.get(1));
    EXPECT_TRUE(bits.get(2));
    EXPECT_FALSE(bits.appendBits(1, -1));
    // A count above 32 is cut to 32: the size goes from 3 to 35, not 43. The refused negative
    // count before it added nothing.
    EXPECT_TRUE(bits.appendBits(0xFFFFFFFF, 40));
    EXPECT_EQ(bits.getSize(), 35);

    BitArray range(40);
    EXPECT_FALSE(range.setRange(-1, 3));
    EXPECT_FALSE(range.setRange(5, 4));
    EXPECT_FALSE(range.setRange(0, 41));
    // Ranges leave out their end. This one sets bits 30 to 33, across the word boundary at 32.
    EXPECT_TRUE(range.setRange(30, 34));
    EXPECT_TRUE(range.isRange(30, 34, true));
    EXPECT_TRUE(range.isRange(0, 30, false));
    // An empty range passes for either value; bit 7 itself is clear.
    EXPECT_TRUE(range.isRange(7, 7, true));
    EXPECT_FALSE(range.isRange(29, 31, true));
}

TEST(BitArrayTest, AppendingArraysAlignedAndUnaligned) {
    // Heads of 0 and 32 bits end on a word boundary, 5 and 37 do not, so the tail's words must be
    // shifted into place.
    for (int head : {0, 5, 32, 37}) {
        BitArray joined;
        for (int i = 0; i < head; ++i)
            joined.appendBit(i % 3 == 0);
        BitArray tail;
        tail.appendBits(0xDEADBEEF, 32);
        tail.appendBits(0x5, 3);
        joined.appendBitArray(tail);
        ASSERT_EQ(joined.getSize(), head + 35) << head;
        for (int i = 0; i < head; ++i)
            EXPECT_EQ(joined.get(i), i % 3 == 0) << head << ":" << i;
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ(joined.get(head + i), tail.get(i)) << head << ":" << i;
    }
}

TEST(BitArrayTest, XorReverseBytesAndSubArrays) {
    BitArray a(std::string("\xF0\x0F", 2));
    const BitArray b(std::string("\xFF", 1));
    // Arrays of different sizes are refused and the target stays as it was, its first four bits
    // still set.
    EXPECT_FALSE(a.xorWith(b));
    EXPECT_TRUE(a.isRange(0, 4, true));
    EXPECT_TRUE(a.xorWith(BitArray(std::string("\xFF\xFF", 2))));
    uint8_t bytes[2] = {};
    a.toBytes(0, bytes, 2);
    EXPECT_EQ(bytes[0], 0x0F);
    EXPECT_EQ(bytes[1], 0xF0);
    // The offset counts bits, not bytes: bits 4 to 11 of 0x0F 0xF0 are all ones.
    a.toBytes(4, bytes, 1);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_THROW(a.toBytes(32, bytes, 1), std::out_of_range);

    // The set bits 4 to 11 lie symmetrically in the sixteen, so the reversed array gives the same
    // bytes.
    a.reverse();
    a.toBytes(0, bytes, 2);
    EXPECT_EQ(bytes[0], 0x0F);
    EXPECT_EQ(bytes[1], 0xF0);

    BitArray sub;
    a.getSubArray(2, 4, sub);
    EXPECT_EQ(sub.getSize(), 4);
    EXPECT_TRUE(sub.isRange(0, 2, false));
    EXPECT_TRUE(sub.isRange(2, 4, true));
    // A length of -1 takes the rest, 16 - 10 = 6 bits. One bit too many or a negative start leaves
    // the result empty.
    a.getSubArray(10, -1, sub);
    EXPECT_EQ(sub.getSize(), 6);
    a.getSubArray(10, 7, sub);
    EXPECT_EQ(sub.getSize(), 0);
    a.getSubArray(-1, 2, sub);
    EXPECT_EQ(sub.getSize(), 0);

    std::ostringstream text;
    // The explicit length keeps the zero byte, which would otherwise end the string.
    text << BitArray(std::string("\x81\x00", 2));
    EXPECT_EQ(text.str(), " X......X ........");
}

TEST(BitSourceTest, ReadsAcrossBytesAndRewinds) {
    const unsigned char data[] = {0xA5, 0x0F};
    BitSource source(zxing::ArrayRef<unsigned char>(data, 2));
    int value = -1;
    EXPECT_FALSE(source.readBits(33, value));
    EXPECT_TRUE(source.readBits(0, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(source.readBits(4, value));
    EXPECT_EQ(value, 0xA);
    // These eight bits straddle the bytes: the low half of 0xA5, then the high half of 0x0F.
    EXPECT_TRUE(source.readBits(8, value));
    EXPECT_EQ(value, 0x50);
    EXPECT_EQ(source.available(), 4);
    // A read that asks for more than is left fails without using up any bits.
    EXPECT_FALSE(source.readBits(5, value));
    EXPECT_EQ(source.available(), 4);

    source.rewind(12);
    EXPECT_EQ(source.available(), 16);
    EXPECT_TRUE(source.readBits(16, value));
    EXPECT_EQ(value, 0xA50F);
    // Going back further than was read stops at the start, here and within the first byte below.
    source.rewind(20);
    EXPECT_EQ(source.available(), 16);
    EXPECT_TRUE(source.readBits(3, value));
    source.rewind(5);
    EXPECT_EQ(source.available(), 16);
}

TEST(BitSourceTest, ThirtyTwoBitsAreUnsigned) {
    const unsigned char data[] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF};
    BitSource source(zxing::ArrayRef<unsigned char>(data, 5));
    int value = 0;
    // Dropping the leading zero leaves 32 ones spread over five bytes, more than one 32-bit word
    // of input can supply.
    ASSERT_TRUE(source.readBits(1, value));
    ASSERT_TRUE(source.readBits(32, value));
    EXPECT_EQ(uint32_t(value), 0xFFFFFFFFu);
    EXPECT_EQ(source.available(), 7);
}

} // namespace
