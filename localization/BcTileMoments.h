#pragma once

#include "base/KbRectangle.h"

#include <cstdint>
#include <memory>
#include <vector>

class KbIImage;

// The sums of the pixels and of their squares over the square tiles of an area, tile
// by tile from its corner (the last partial tiles left out). They bound what a filter
// that gives nothing on a flat image can give: over any window of whole tiles that
// holds a filter's reach, the sum of its squared outputs is at most its largest squared
// frequency response times the sum of the pixels' squared deviations from their mean
// there. Smooth areas, which hold no bars, are known to be so without filtering them.
class BcTileMoments {
public:
    // Tiles of four pixels a side; no tile when the area does not lie in the image.
    BcTileMoments(const KbIImage& image, const KbRectangle<int>& area);

    static constexpr int tileSize = 4;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The sum of the squared deviations from their mean of the pixels of tiles
    // [column, column + width) x [row, row + height); the window must lie on the grid.
    double squaredDeviation(int column, int row, int width, int height) const;
    // For every window of width x height tiles on the grid, row by row from the window
    // at the grid's corner ((columns - width + 1) x (rows - height + 1) of them), the sum
    // of the squared deviations of its pixels from their mean.
    void squaredDeviations(int width, int height, std::vector<double>& out) const;
    // The share of the windows of width x height tiles placed every `step` tiles across
    // and down from the grid's corner whose squared deviation is at most `limit`: a quick
    // look at how much of the area is smooth. 0 without a window.
    double smoothShare(int width, int height, int step, double limit) const;

private:
    int columns_ = 0;
    int rows_ = 0;
    // Each entry sums the tiles above and to the left of it, row by row over columns + 1
    // entries. Left unset when made, as every entry is written once: zeroing a frame's
    // tables first costs a good part of filling them.
    std::unique_ptr<int64_t[]> sums_;
    std::unique_ptr<int64_t[]> squares_;
};
