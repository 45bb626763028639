/*
 * Reduces the clipped area to a coarse map with one flag a block, slides a window over that map,
 * and averages the flagged blocks round the fullest position. Pixels are read only while the map
 * is built. The later steps count in blocks from the clipped corner, and the return alone turns
 * them back into picture pixels.
 */
#include "readers/twod/maxicode/InkCentre.h"

#include <algorithm>
#include <vector>

namespace zxing::maxicode {

std::optional<KbVector2<float>> findInkCentre(const KbIImage& image, const KbRectangle<int>& area, int blockSize,
                                              int windowBlocks, int leastSpread) {
    const int left = std::max(0, area.x), top = std::max(0, area.y);
    const int right = std::min(image.width(), area.x + area.width);
    const int bottom = std::min(image.height(), area.y + area.height);
    // An area wholly off the picture gives a negative width or height and ends here too. Past
    // this, there is at least one column and one row.
    if (blockSize < 1 || windowBlocks < 1 || right - left < blockSize || bottom - top < blockSize)
        return std::nullopt;
    // Whole blocks only: 100 pixels in blocks of 8 give 12, and the last 4 pixels are not looked
    // at.
    const int columns = (right - left) / blockSize, rows = (bottom - top) / blockSize;
    std::vector<bool> ink(size_t(columns) * size_t(rows), false);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            int lowest = 255, highest = 0;
            for (int y = top + row * blockSize; y < top + (row + 1) * blockSize; ++y)
                for (int x = left + column * blockSize; x < left + (column + 1) * blockSize; ++x) {
                    const int value = image.getPixel(x, y);
                    lowest = std::min(lowest, value);
                    highest = std::max(highest, value);
                }
            ink[size_t(row) * size_t(columns) + size_t(column)] = highest - lowest >= leastSpread;
        }
    // The window may be larger than the area: it then spans the area whole.
    const int windowColumns = std::min(windowBlocks, columns), windowRows = std::min(windowBlocks, rows);
    const auto inkIn = [&](int firstColumn, int firstRow) {
        int count = 0;
        for (int row = firstRow; row < firstRow + windowRows; ++row)
            for (int column = firstColumn; column < firstColumn + windowColumns; ++column)
                count += ink[size_t(row) * size_t(columns) + size_t(column)] ? 1 : 0;
        return count;
    };
    int most = 0, bestColumn = 0, bestRow = 0;
    // On equal counts the first window stays, the topmost and then the leftmost.
    for (int row = 0; row + windowRows <= rows; ++row)
        for (int column = 0; column + windowColumns <= columns; ++column)
            if (const int count = inkIn(column, row); count > most) {
                most = count;
                bestColumn = column;
                bestRow = row;
            }
    if (most == 0)
        return std::nullopt;
    // A symbol seldom lies on the blocks' grid: its edge blocks may fall just beyond the window,
    // which is grown by a block each way for the centre.
    float sumX = 0, sumY = 0;
    int count = 0;
    // The grown window still holds the blocks counted in the best one, so count ends above zero
    // and the division below is sound.
    for (int row = std::max(0, bestRow - 1); row < std::min(rows, bestRow + windowRows + 1); ++row)
        for (int column = std::max(0, bestColumn - 1); column < std::min(columns, bestColumn + windowColumns + 1);
             ++column)
            if (ink[size_t(row) * size_t(columns) + size_t(column)]) {
                sumX += float(column) + 0.5f;
                sumY += float(row) + 0.5f;
                ++count;
            }
    // With left at 100 and blocks of 8, a lone ink block in column 3 gives 100 + 3.5 * 8 = 128,
    // its middle.
    return KbVector2<float>{float(left) + sumX / float(count) * float(blockSize),
                            float(top) + sumY / float(count) * float(blockSize)};
}

} // namespace zxing::maxicode
