#pragma once

#include "readers/twod/BitMatrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zxing::datamatrix {

// The crossings of a row of a bit matrix (a pixel whose right neighbour has the other
// colour) where a boundary goes on for some rows: a chain of crossings of the same
// colours, one per row, each at most `reach` pixels beside the one before. Rows past the
// top and the bottom repeat the first and the last row, as clamped reads see them.
//
// A boundary trace that steps a row at a time and keeps its colours can only follow such
// a chain, so a crossing left out here is one whose trace would stop as early: noise
// and texture offer a crossing every few pixels, and most of them are left out here, a
// whole row at a time, without being traced.
class LongBoundaryCrossings {
public:
    // The words are reused from image to image; `reach` is 1 or 2.
    void assign(const BitMatrix& image, int reach);

    // Bit x of word x / 64 is set for the crossings of row y that a chain goes on from
    // for at least `rows` rows above or below, leaving out those set in `skipped`
    // (wordsPerRow() words): a caller that would pass over them spends nothing on them.
    const std::vector<uint64_t>& find(int y, int rows, const uint64_t* skipped);

    int wordsPerRow() const { return words_; }

private:
    void readRow(int row, std::vector<uint64_t>& out) const;
    // The row's crossings, words_ words.
    const uint64_t* transitions(int row, bool darkLeft);
    const std::vector<uint64_t>& twoPixelRuns(int y);
    // The crossings of row y from which a chain goes on for `rows` rows in direction dy,
    // in the words marked in needed_ (elsewhere clear); `allNeeded` when every word is.
    void chain(int y, int dy, int rows, bool darkLeft, bool allNeeded, std::vector<uint64_t>& out);

    const BitMatrix* image_ = nullptr;
    int reach_ = 1;
    int words_ = 0;
    // Per row, its words for each colour order, made when first asked for: one block for
    // the image, as a frame asks for thousands of rows.
    std::unique_ptr<uint64_t[]> darkLeft_;
    std::unique_ptr<uint64_t[]> lightLeft_;
    size_t blockSize_ = 0;
    std::vector<bool> made_;
    std::vector<uint64_t> found_;
    std::vector<uint64_t> work_;
    std::vector<uint64_t> shifted_;
    std::vector<uint64_t> pixels_;
    std::vector<uint64_t> runs_;
    // The crossings asked about, and the words a chain from them can pass through.
    std::vector<uint64_t> starts_;
    std::vector<uint8_t> needed_;
};

} // namespace zxing::datamatrix
