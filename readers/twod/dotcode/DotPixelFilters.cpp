#include "readers/twod/dotcode/DotPixelFilters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The dot pixels of word w of row y; none outside the matrix.
uint32_t dotWord(const KbBitMatrix& dots, int y, int w) {
    if (y < 0 || y >= dots.height || w < 0 || w >= dots.rowSize)
        return 0;
    uint32_t clear = ~dots.bits[size_t(y) * size_t(dots.rowSize) + size_t(w)];
    const int past = dots.width - w * KbBitMatrix::bitsPerWord;
    if (past < KbBitMatrix::bitsPerWord)
        clear &= (1u << past) - 1;
    return clear;
}

// The bits of a word from column first (inclusive) to column end (exclusive), both
// counted from the word's first column and cut to the word.
uint32_t columnsOf(int first, int end) {
    first = std::clamp(first, 0, KbBitMatrix::bitsPerWord);
    end = std::clamp(end, first, KbBitMatrix::bitsPerWord);
    const auto upTo = [](int n) { return n >= KbBitMatrix::bitsPerWord ? ~0u : (1u << n) - 1; };
    return upTo(end) & ~upTo(first);
}

} // namespace

void kbDropLoneDotPixels(KbBitMatrix& dots) {
    // In place: a lone pixel is no neighbour of any other dot pixel, so turning it to
    // background leaves the others as lone or not as they were.
    for (int y = 0; y < dots.height; ++y)
        for (int w = 0; w < dots.rowSize; ++w) {
            const uint32_t here = dotWord(dots, y, w);
            if (here == 0)
                continue;
            const uint32_t beside = (here << 1) | (here >> 1) | (dotWord(dots, y, w - 1) >> 31) |
                                    (dotWord(dots, y, w + 1) << 31);
            const uint32_t lone = here & ~(beside | dotWord(dots, y - 1, w) | dotWord(dots, y + 1, w));
            dots.bits[size_t(y) * size_t(dots.rowSize) + size_t(w)] |= lone;
        }
}

void kbKeepDotPixelsWithin(KbBitMatrix& dots, const KbRectangle<int>& window) {
    for (int y = 0; y < dots.height; ++y) {
        const bool inside = y >= window.y && y < window.y + window.height;
        for (int w = 0; w < dots.rowSize; ++w) {
            const int base = w * KbBitMatrix::bitsPerWord;
            const uint32_t kept = inside ? columnsOf(window.x - base, window.x + window.width - base) : 0u;
            dots.bits[size_t(y) * size_t(dots.rowSize) + size_t(w)] |= ~kept;
        }
    }
}
