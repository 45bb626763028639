#pragma once

#include "base/KbBitMatrix.h"
#include "readers/twod/Counted.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class KbIImage;

namespace zxing {

class BitArray;

// A black-and-white image, one bit per pixel, a set bit black. The storage is the
// base library's bit matrix, so its row and word layout is shared with the base
// library's functions. No operation checks coordinates.
class BitMatrix : public Counted {
public:
    static constexpr int bitsPerWord = KbBitMatrix::bitsPerWord;
    static constexpr int wordShift = KbBitMatrix::logBitsPerWord;
    static constexpr int bitMask = int(KbBitMatrix::bitMask);

    // 0 x 0 with no words: the reusable work matrices.
    BitMatrix() = default;
    // All bits clear.
    BitMatrix(int width, int height) : storage_(width, height) {}
    // Row-major bits, bit index y * width + x.
    BitMatrix(int width, int height, const std::vector<bool>& bits);
    // Grey value above 126 is white, anything else black.
    explicit BitMatrix(const KbIImage& image);

    // setChar sets the next bit and unsetChar clears it; a line feed or carriage
    // return ends a non-empty row; every other character is skipped. The first row
    // gives the width.
    static Ref<BitMatrix> parse(const std::string& text, char setChar, char unsetChar);

    int getWidth() const { return storage_.width; }
    int getHeight() const { return storage_.height; }
    int getRowSize() const { return storage_.rowSize; }

    [[gnu::always_inline]] bool get(int x, int y) const { return storage_.get(x, y); }
    void set(int x, int y) { storage_.set(x, y); }
    void flip(int x, int y) { storage_.bits[index(x, y)] ^= 1u << (x & bitMask); }

    void clear();
    // Sets every bit of the rectangle, which the caller keeps inside the matrix.
    void setRegion(int left, int top, int width, int height);
    // Keeps the words there are and adds clear ones; callers clear when they need white.
    void resize(int width, int height);
    Ref<BitMatrix> clone() const;
    // Left-right, in place.
    void mirror() { storage_.mirrorHorizontally(); }
    void flipVertically() { storage_.mirrorVertically(); }
    void rotate180();
    // New matrix, width and height exchanged; bit (x, y) goes to (height - 1 - y, x).
    Ref<BitMatrix> rotate90() const;
    // Bit (x, y) goes to (y, x) of `out`, which takes the height as width and the width
    // as height; its words are reused.
    void transposeInto(BitMatrix& out) const;

    // Reuses the given array when it holds at least the width.
    Ref<BitArray> getRow(int y, Ref<BitArray> reuse) const;
    void setRow(int y, const BitArray& row);

    std::vector<uint32_t>& words() { return storage_.bits; }
    const std::vector<uint32_t>& words() const { return storage_.bits; }
    KbBitMatrix& storage() { return storage_; }
    const KbBitMatrix& storage() const { return storage_; }

    // Per row, "1 " or "0 " per bit, then a line end.
    std::string toString() const;

private:
    size_t index(int x, int y) const { return size_t(y) * size_t(storage_.rowSize) + size_t(x >> wordShift); }

    KbBitMatrix storage_;
};

std::ostream& operator<<(std::ostream& out, const BitMatrix& matrix);

} // namespace zxing
