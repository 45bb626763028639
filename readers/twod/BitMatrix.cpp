/*
 * Stores a black-and-white image as packed words, one bit per pixel, and builds, converts, turns
 * and prints it. Most methods go bit by bit through get and set on the shared storage, while
 * transposeInto works on blocks of 32 x 32 bits through transposeBlock, which has an SSE2 and a
 * plain form with the same result. The constructors and rotate90 write only the black bits and so
 * depend on new storage being clear. resize does not give that guarantee, so its callers either
 * clear the matrix or overwrite every word, as transposeInto does.
 */
#include "readers/twod/BitMatrix.h"

#include "base/KbIImage.h"
#include "readers/twod/BitArray.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zxing {

namespace {

// The limit itself is black: 126 sets the bit, 127 leaves it clear.
constexpr int whiteAbove = 126;

// Transposes a block of 32 x 32 bits in place, bit j of word i being element (i, j): at
// each level the off-diagonal halves of every block of that size change places.
#if defined(__SSE2__)
// Four words to a vector: the levels of 16, 8 and 4 rows exchange whole vectors, those of
// 2 and 1 rows words within a vector, each word paired with the one `size` after it.
template <int size>
void exchangeVectors(__m128i& upper, __m128i& lower, __m128i low) {
    // Holds the differences between the high half of upper and the low half of lower; applying
    // them to both sides exchanges the halves without a spare copy. At size 16, words 0xAAAABBBB
    // and 0xCCCCDDDD differ by 0x7777 and become 0xDDDDBBBB and 0xCCCCAAAA.
    const __m128i swapped = _mm_and_si128(_mm_xor_si128(_mm_srli_epi32(upper, size), lower), low);
    lower = _mm_xor_si128(lower, swapped);
    upper = _mm_xor_si128(upper, _mm_slli_epi32(swapped, size));
}

template <int size>
__m128i exchangeWithin(__m128i words, __m128i low) {
    // The partner of each word, and the lanes whose words come first in their pair.
    constexpr int partners = size == 2 ? _MM_SHUFFLE(1, 0, 3, 2) : _MM_SHUFFLE(2, 3, 0, 1);
    // _mm_set_epi32 takes the highest lane first, so size 2 marks lanes 0 and 1, and size 1 marks
    // lanes 0 and 2.
    const __m128i first = size == 2 ? _mm_set_epi32(0, 0, -1, -1) : _mm_set_epi32(0, -1, 0, -1);
    const __m128i swapped =
        _mm_and_si128(_mm_xor_si128(_mm_srli_epi32(words, size), _mm_shuffle_epi32(words, partners)), low);
    // The differences are meaningful only in the first lanes. Those shift them up to their own
    // high part, while the second lanes fetch them from their partner by the shuffle.
    const __m128i change = _mm_or_si128(_mm_and_si128(first, _mm_slli_epi32(swapped, size)),
                                        _mm_andnot_si128(first, _mm_shuffle_epi32(swapped, partners)));
    return _mm_xor_si128(words, change);
}

void transposeBlock(std::array<uint32_t, 32>& block) {
    __m128i v[8];
    // Vector k holds words 4k to 4k + 3, so words 16 apart are 4 vectors apart. The unaligned load
    // is needed because the array is only aligned for its 32-bit words.
    for (size_t k = 0; k < 8; ++k)
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + 4 * k));
    const __m128i low16 = _mm_set1_epi32(0x0000FFFF);
    const __m128i low8 = _mm_set1_epi32(0x00FF00FF);
    const __m128i low4 = _mm_set1_epi32(0x0F0F0F0F);
    for (size_t k = 0; k < 4; ++k)
        exchangeVectors<16>(v[k], v[k + 4], low16);
    // Vectors 2, 3, 6 and 7 are the second halves at this level and are reached as k + 2.
    for (const size_t k : {0, 1, 4, 5})
        exchangeVectors<8>(v[k], v[k + 2], low8);
    for (size_t k = 0; k < 8; k += 2)
        exchangeVectors<4>(v[k], v[k + 1], low4);
    const __m128i low2 = _mm_set1_epi32(0x33333333);
    const __m128i low1 = _mm_set1_epi32(0x55555555);
    for (size_t k = 0; k < 8; ++k) {
        v[k] = exchangeWithin<1>(exchangeWithin<2>(v[k], low2), low1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block.data() + 4 * k), v[k]);
    }
}
#else
void transposeBlock(std::array<uint32_t, 32>& block) {
    constexpr std::array<uint32_t, 5> lowHalves = {0x0000FFFFu, 0x00FF00FFu, 0x0F0F0F0Fu, 0x33333333u, 0x55555555u};
    int size = 16;
    for (const uint32_t low : lowHalves) {
        // The step skips every word that is the second of a pair: at size 8, i goes from 7 to (7 +
        // 9) & ~8 = 16.
        for (int i = 0; i < 32; i = (i + size + 1) & ~size) {
            const uint32_t swapped = ((block[size_t(i)] >> size) ^ block[size_t(i + size)]) & low;
            block[size_t(i + size)] ^= swapped;
            block[size_t(i)] ^= swapped << size;
        }
        size /= 2;
    }
}
#endif

} // namespace

// bits must hold at least width * height entries, as the index is not checked.
BitMatrix::BitMatrix(int width, int height, const std::vector<bool>& bits) : storage_(width, height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bits[size_t(y) * size_t(width) + size_t(x)])
                set(x, y);
}

BitMatrix::BitMatrix(const KbIImage& image) : storage_(image.width(), image.height()) {
    const bool gray = image.isGray();
    const unsigned char* data = image.data();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Grey images are read straight from their buffer; others go through getPixel, whose
            // result is held against the same limit.
            const int value = gray ? data[image.pixelOffset(x, y)] : image.getPixel(x, y);
            if (value <= whiteAbove)
                set(x, y);
        }
}

Ref<BitMatrix> BitMatrix::parse(const std::string& text, char setChar, char unsetChar) {
    std::vector<bool> bits;
    int width = -1;
    int height = 0;
    size_t rowStart = 0;
    // Closes the row that began at rowStart. A row without cells is ignored, so a line feed after
    // a carriage return adds nothing, and only the first closed row sets the width.
    auto endRow = [&] {
        if (bits.size() == rowStart)
            return;
        if (width < 0)
            width = int(bits.size() - rowStart);
        rowStart = bits.size();
        ++height;
    };
    for (const char c : text) {
        if (c == setChar || c == unsetChar)
            bits.push_back(c == setChar);
        else if (c == '\n' || c == '\r')
            endRow();
    }
    // The last row may lack a line end.
    endRow();
    if (width <= 0)
        return Ref<BitMatrix>(new BitMatrix(0, 0));
    // Rows of another length than the first are laid out row-major all the same.
    height = int(bits.size() / size_t(width));
    // Cuts off an incomplete last row: rows of 3, 3 and 2 cells give 8 bits, width 3 and height 2,
    // and the last two bits are dropped.
    bits.resize(size_t(width) * size_t(height));
    return Ref<BitMatrix>(new BitMatrix(width, height, bits));
}

void BitMatrix::clear() {
    std::fill(storage_.bits.begin(), storage_.bits.end(), 0u);
}

void BitMatrix::setRegion(int left, int top, int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            set(x, y);
}

// The words form one run with rowSize words per row, so once rowSize changes, the kept words
// belong to other pixels. A width of 33 needs (33 + 31) >> 5 = 2 words.
void BitMatrix::resize(int width, int height) {
    storage_.width = width;
    storage_.height = height;
    storage_.rowSize = (std::max(width, 0) + bitsPerWord - 1) >> wordShift;
    storage_.bits.resize(size_t(std::max(height, 0)) * size_t(storage_.rowSize), 0u);
}

Ref<BitMatrix> BitMatrix::clone() const {
    Ref<BitMatrix> copy(new BitMatrix());
    copy->storage_ = storage_;
    return copy;
}

void BitMatrix::rotate180() {
    storage_ = storage_.rotated(180);
}

// In a matrix 3 wide and 2 high, (0, 0) goes to (1, 0) and (2, 1) to (0, 2).
Ref<BitMatrix> BitMatrix::rotate90() const {
    const int width = getWidth();
    const int height = getHeight();
    Ref<BitMatrix> rotated(new BitMatrix(height, width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (get(x, y))
                rotated->set(height - 1 - y, x);
    return rotated;
}

// out must be another matrix, because it is resized before the source is read. Each block takes
// one word from each of 32 rows; once transposed, its word j holds source column left + j and
// lands in that row of out.
void BitMatrix::transposeInto(BitMatrix& out) const {
    const int width = getWidth();
    const int height = getHeight();
    out.resize(height, width);
    const int rowSize = getRowSize();
    const int outRowSize = out.getRowSize();
    std::array<uint32_t, 32> block{};
    for (int top = 0; top < height; top += bitsPerWord)
        for (int column = 0; column < rowSize; ++column) {
            const int rows = std::min(bitsPerWord, height - top);
            // Rows below the image are filled with zeros, so the unused bits in the last word of
            // out's rows come out clear. At height 70 the third block has 6 real rows.
            for (int i = 0; i < bitsPerWord; ++i)
                block[size_t(i)] = i < rows ? storage_.bits[size_t(top + i) * size_t(rowSize) + size_t(column)] : 0u;
            transposeBlock(block);
            const int left = column * bitsPerWord;
            // Source bits past the width have no row in out and are left behind.
            const int columns = std::min(bitsPerWord, width - left);
            for (int j = 0; j < columns; ++j)
                out.storage_.bits[size_t(left + j) * size_t(outRowSize) + size_t(top >> wordShift)] = block[size_t(j)];
        }
}

// A longer reused array keeps its size, with the bits past the width clear, so callers should
// count by the matrix width. The reused array is overwritten for everyone who holds it.
Ref<BitArray> BitMatrix::getRow(int y, Ref<BitArray> reuse) const {
    Ref<BitArray> row = reuse;
    if (row.empty() || row->getSize() < getWidth())
        row = new BitArray(getWidth());
    else
        row->clear();
    for (int x = 0; x < getWidth(); ++x)
        if (get(x, y))
            row->set(x);
    return row;
}

// row needs at least getWidth() bits. Clear bits are written too, so the old row is fully
// replaced.
void BitMatrix::setRow(int y, const BitArray& row) {
    for (int x = 0; x < getWidth(); ++x) {
        if (row.get(x))
            set(x, y);
        else
            storage_.unset(x, y);
    }
}

std::string BitMatrix::toString() const {
    std::ostringstream out;
    out << *this;
    return out.str();
}

// parse with '1' and '0' reads this text back, as it skips the spaces.
std::ostream& operator<<(std::ostream& out, const BitMatrix& matrix) {
    for (int y = 0; y < matrix.getHeight(); ++y) {
        for (int x = 0; x < matrix.getWidth(); ++x)
            out << (matrix.get(x, y) ? "1 " : "0 ");
        out << '\n';
    }
    return out;
}

} // namespace zxing
