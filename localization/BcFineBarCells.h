#pragma once

#include "base/KbRectangle.h"

#include <array>
#include <cstdint>
#include <vector>

class BcTileMoments;
class KbIImage;

// The fine bar finder's cells: squares of 4 x 4 pixels from the area's corner.
constexpr int kFineBarCellSize = 4;
// The largest squared frequency response of the four smoothed second differences
// together, a little rounded up: (2 - 2 cos a)^2 (2 + 2 cos b)^2 summed over the four
// pairs of directions peaks at 288, where both frequencies are a quarter turn. A cell's
// total is at most this times the squared deviation of the pixels its sums reach.
constexpr double kFineBarLargestResponse = 290.0;

// What a cell sums over its pixels: the squared second differences along four
// directions, each smoothed (1 2 1) along the bars it answers to, and the squared first
// differences across columns and rows.
struct BcFineBarCell {
    // Across columns, across rows, the two diagonals, and the first differences.
    enum Sum { horizontal, vertical, falling, rising, slopes };

    std::array<int32_t, 5> energy{};
    // The four directions' energies together.
    int32_t total = 0;
    // The sum of the squares of each pixel's second-difference energy.
    float peaks = 0;
};

// The sums of the cells of columns x rows cells of the area; only the cells marked in
// `needed` (a byte a cell, row by row) are summed, all of them without it, the others
// are left as they were. A cell's sums are the same whichever others are summed.
void bcFineBarCellSums(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows,
                       const std::vector<uint8_t>* needed, std::vector<BcFineBarCell>& cells);

// Bounds on the totals of the area's cells, row by row, from the deviations of the pixels
// of the tiles they reach over (moments over tiles of the cells' size from the area's
// corner): at most refineAbove where a coarser bound shows that, each cell's own above,
// infinite where a cell reaches past the tiles.
void bcFineBarCellBounds(const BcTileMoments& moments, const KbRectangle<int>& area, int imageWidth,
                         int imageHeight, double refineAbove, std::vector<double>& bounds);
