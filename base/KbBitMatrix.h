#pragma once

#include "base/KbVector2.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

// A binarised image, one bit per pixel in 32-bit words, rows starting on a
// word boundary; a set bit is black. Bit (x, y) is bit (x & bitMask) of word
// y * rowSize + (x >> logBitsPerWord). Bits past the width carry no meaning.
struct KbBitMatrix {
    static constexpr int bitsPerWord = 32;
    static constexpr uint8_t logBitsPerWord = 5;
    static constexpr uint32_t bitMask = 31;

    KbBitMatrix() = default;
    // All bits clear.
    KbBitMatrix(int width, int height);

    // Always inlined: with the undefined-behaviour checks of a sanitized build it grew past
    // what the inliner takes, and the per-pixel loops of the 2D readers then paid a call
    // (and, under the fuzzer, traced comparisons of those checks) for every bit.
    [[gnu::always_inline]] bool get(int x, int y) const { return (bits[index(x, y)] >> (x & bitMask)) & 1u; }
    void set(int x, int y) { bits[index(x, y)] |= 1u << (x & bitMask); }
    void unset(int x, int y) { bits[index(x, y)] &= ~(1u << (x & bitMask)); }

    // Reverses every row in place.
    void mirrorHorizontally();
    // Reverses the order of the rows in place.
    void mirrorVertically();
    // Turned clockwise (y downwards) by whole quarter turns: the angle in
    // degrees is brought into 0..359 and rounded down to a quarter turn.
    KbBitMatrix rotated(int angle) const;
    // Bilinear resampling to the new size, a result of at least one half set.
    KbBitMatrix resampled(int newWidth, int newHeight) const;
    // Sets output bit (x, y) when the window around it, the border repeated,
    // holds at least fraction * window area set bits (rounded). The output
    // takes the matrix's size.
    KbBitMatrix& majorityFilter(KbVector2<int> window, float fraction, KbBitMatrix& output) const;
    // One line per row, "[]" for a set bit and "__" for a clear one.
    void print(std::ostream& stream) const;

    std::vector<uint32_t> bits;
    int width = 0;
    int height = 0;
    int rowSize = 0;

private:
    size_t index(int x, int y) const { return size_t(y) * rowSize + (x >> logBitsPerWord); }
};
