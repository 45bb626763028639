#include "readers/twod/BitMatrix.h"

#include "base/KbIImage.h"
#include "readers/twod/BitArray.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <sstream>

namespace zxing {

namespace {

constexpr int whiteAbove = 126;

// Transposes a block of 32 x 32 bits in place, bit j of word i being element (i, j): at
// each level the off-diagonal halves of every block of that size change places.
void transposeBlock(std::array<uint32_t, 32>& block) {
    constexpr std::array<uint32_t, 5> lowHalves = {0x0000FFFFu, 0x00FF00FFu, 0x0F0F0F0Fu, 0x33333333u, 0x55555555u};
    int size = 16;
    for (const uint32_t low : lowHalves) {
        for (int i = 0; i < 32; i = (i + size + 1) & ~size) {
            const uint32_t swapped = ((block[size_t(i)] >> size) ^ block[size_t(i + size)]) & low;
            block[size_t(i + size)] ^= swapped;
            block[size_t(i)] ^= swapped << size;
        }
        size /= 2;
    }
}

} // namespace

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
    endRow();
    if (width <= 0)
        return Ref<BitMatrix>(new BitMatrix(0, 0));
    // Rows of another length than the first are laid out row-major all the same.
    height = int(bits.size() / size_t(width));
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
            for (int i = 0; i < bitsPerWord; ++i)
                block[size_t(i)] = i < rows ? storage_.bits[size_t(top + i) * size_t(rowSize) + size_t(column)] : 0u;
            transposeBlock(block);
            const int left = column * bitsPerWord;
            const int columns = std::min(bitsPerWord, width - left);
            for (int j = 0; j < columns; ++j)
                out.storage_.bits[size_t(left + j) * size_t(outRowSize) + size_t(top >> wordShift)] = block[size_t(j)];
        }
}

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

std::ostream& operator<<(std::ostream& out, const BitMatrix& matrix) {
    for (int y = 0; y < matrix.getHeight(); ++y) {
        for (int x = 0; x < matrix.getWidth(); ++x)
            out << (matrix.get(x, y) ? "1 " : "0 ");
        out << '\n';
    }
    return out;
}

} // namespace zxing
