/*
 * Sums pixels and their squares over four-by-four tiles and turns them into two summed-area
 * tables, from which four entries give the spread of the pixels in a window of tiles. The
 * constructor walks the area one row of tiles at a time: tileRowMoments sums the tiles of that
 * row, and the loop adds those sums to the table row above. The queries read only the finished
 * tables and never go back to the image. An area that is refused leaves a grid of no tiles, for
 * which squaredDeviations gives an empty list and smoothShare gives 0.
 */
#include "localization/BcTileMoments.h"

#include "base/KbGrayPixels.h"
#include "base/KbIImage.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The sums and the sums of squares of the four-pixel tiles along four rows, tile by tile.
void tileRowMoments(const std::array<const unsigned char*, 4>& rows, int tiles, int32_t* sums, int32_t* squares) {
    // Shared by both loops: the plain loop goes on from the tile where the vector loop stopped.
    int tile = 0;
#if defined(__SSE2__)
    // Sixteen pixels, four tiles, at a time: pairs of pixels multiplied and added in
    // 32-bit lanes, then the pairs of each tile added.
    const __m128i zero = _mm_setzero_si128();
    // Multiplying by ones turns the multiply-and-add into a plain sum of neighbouring pixels.
    const __m128i ones = _mm_set1_epi16(1);
    // The bound keeps each 16-byte load inside whole tiles, so nothing past the last tile is read.
    for (; tile + 4 <= tiles; tile += 4) {
        __m128i sumLow = zero, sumHigh = zero, squareLow = zero, squareHigh = zero;
        for (const unsigned char* row : rows) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + tile * BcTileMoments::tileSize));
            const __m128i low = _mm_unpacklo_epi8(pixels, zero);
            const __m128i high = _mm_unpackhi_epi8(pixels, zero);
            sumLow = _mm_add_epi32(sumLow, _mm_madd_epi16(low, ones));
            sumHigh = _mm_add_epi32(sumHigh, _mm_madd_epi16(high, ones));
            // Pixels widened to 16 bits stay positive as signed numbers, and a pair gives at most
            // 2 * 255 * 255 = 130050, far within a lane.
            squareLow = _mm_add_epi32(squareLow, _mm_madd_epi16(low, low));
            squareHigh = _mm_add_epi32(squareHigh, _mm_madd_epi16(high, high));
        }
        // Lanes 0 and 2 of a lane and the next added hold two tiles each.
        const auto store = [](__m128i pairs, int32_t* out) {
            // Lanes p0 p1 p2 p3 become p0+p1, p1+p2, p2+p3, p3: lanes 0 and 2 are whole tiles,
            // while lanes 1 and 3 are leftovers and are not stored.
            const __m128i added = _mm_add_epi32(pairs, _mm_srli_si128(pairs, 4));
            out[0] = _mm_cvtsi128_si32(added);
            out[1] = _mm_cvtsi128_si32(_mm_srli_si128(added, 8));
        };
        store(sumLow, sums + tile);
        // The high half holds pixels 8 to 15, which are the third and fourth tiles of the group.
        store(sumHigh, sums + tile + 2);
        store(squareLow, squares + tile);
        store(squareHigh, squares + tile + 2);
    }
#endif
    // The last one to three tiles, or the whole row where there is no SSE2.
    for (; tile < tiles; ++tile) {
        int32_t sum = 0;
        int32_t square = 0;
        for (const unsigned char* row : rows)
            for (int x = tile * BcTileMoments::tileSize; x < (tile + 1) * BcTileMoments::tileSize; ++x) {
                sum += row[x];
                // A tile reaches at most 16 * 255 * 255 = 1040400, so 32 bits hold it.
                square += int32_t(row[x]) * row[x];
            }
        sums[tile] = sum;
        squares[tile] = square;
    }
}

} // namespace

BcTileMoments::BcTileMoments(const KbIImage& image, const KbRectangle<int>& area) {
    // Returning here leaves both counts 0 and the tables null, so squaredDeviation must not be
    // called on such an object.
    if (area.x < 0 || area.y < 0 || area.width < tileSize || area.height < tileSize ||
        area.x + area.width > image.width() || area.y + area.height > image.height())
        return;
    // The division drops partial tiles: a width of 18 gives 4 columns and leaves out the last two
    // pixels.
    columns_ = area.width / tileSize;
    rows_ = area.height / tileSize;
    // One extra column and row of zeros let a window at the top or left edge use the same
    // four-entry formula as any other.
    const size_t stride = size_t(columns_) + 1;
    const size_t entries = stride * (size_t(rows_) + 1);
    sums_.reset(new int64_t[entries]);
    squares_.reset(new int64_t[entries]);
    std::fill(sums_.get(), sums_.get() + stride, 0);
    std::fill(squares_.get(), squares_.get() + stride, 0);
    // A plain gray image is read in place; any other has its rows copied first. Four buffers are
    // needed because the four rows of a tile are read together.
    const bool plain = kbIsPlainGray(image);
    const KbGrayPixels gray(image);
    std::array<std::vector<unsigned char>, tileSize> copies;
    if (!plain)
        for (auto& copy : copies)
            copy.resize(size_t(image.width()));
    std::vector<int32_t> sums(static_cast<size_t>(columns_));
    std::vector<int32_t> squares(static_cast<size_t>(columns_));
    for (int row = 0; row < rows_; ++row) {
        std::array<const unsigned char*, tileSize> pixels{};
        for (int k = 0; k < tileSize; ++k) {
            const int y = area.y + row * tileSize + k;
            if (plain) {
                pixels[size_t(k)] = kbGrayRow(image, y) + area.x;
            } else {
                gray.copyRow(y, copies[size_t(k)].data());
                pixels[size_t(k)] = copies[size_t(k)].data() + area.x;
            }
        }
        tileRowMoments(pixels, columns_, sums.data(), squares.data());
        // Table row `row` is already complete and sums the tiles above this one; the results go to
        // row + 1.
        const int64_t* sumAbove = sums_.get() + size_t(row) * stride;
        const int64_t* squareAbove = squares_.get() + size_t(row) * stride;
        int64_t* sumRow = sums_.get() + size_t(row + 1) * stride;
        int64_t* squareRow = squares_.get() + size_t(row + 1) * stride;
        sumRow[0] = 0;
        squareRow[0] = 0;
        int64_t sumLeft = 0;
        int64_t squareLeft = 0;
        // Each entry is the running sum along this row plus the entry above. Tile sums 1 2 over 3
        // 4 give the table rows 0 1 3 and 0 4 10.
        for (int column = 0; column < columns_; ++column) {
            sumLeft += sums[size_t(column)];
            squareLeft += squares[size_t(column)];
            sumRow[column + 1] = sumAbove[column + 1] + sumLeft;
            squareRow[column + 1] = squareAbove[column + 1] + squareLeft;
        }
    }
}

double BcTileMoments::squaredDeviation(int column, int row, int width, int height) const {
    const size_t stride = size_t(columns_) + 1;
    // Both strips outside the window are taken away and their shared corner added back: with the
    // entries 0 1 3 and 0 4 10, the lower right tile is 10 - 4 - 3 + 1 = 4. The differences are
    // taken in integers, so they are exact before the conversion.
    const auto window = [&](const std::unique_ptr<int64_t[]>& table) {
        const auto at = [&](int c, int r) { return table[size_t(r) * stride + size_t(c)]; };
        return double(at(column + width, row + height) - at(column, row + height) - at(column + width, row) +
                      at(column, row));
    };
    const double sum = window(sums_);
    const double count = double(width) * double(height) * double(tileSize) * double(tileSize);
    // Squares minus sum squared over count: a tile of eight 10s and eight 20s gives 4000 - 240 *
    // 240 / 16 = 400, which is 16 * 25. The limit at 0 catches a slightly negative result from
    // rounding.
    return std::max(0.0, window(squares_) - sum * sum / count);
}

// Computes the same formula as squaredDeviation, with the row pointers worked out once per row of
// windows. Any earlier content of `out` is dropped, so it is empty when the window does not fit
// the grid.
void BcTileMoments::squaredDeviations(int width, int height, std::vector<double>& out) const {
    out.clear();
    // A grid of 10 columns takes a window of 3 at 10 - 3 + 1 = 8 places.
    const int across = columns_ - width + 1;
    const int down = rows_ - height + 1;
    if (across <= 0 || down <= 0)
        return;
    out.resize(size_t(across) * size_t(down));
    const size_t stride = size_t(columns_) + 1;
    const double count = double(width) * double(height) * double(tileSize) * double(tileSize);
    for (int row = 0; row < down; ++row) {
        const int64_t* sumTop = sums_.get() + size_t(row) * stride;
        const int64_t* sumBottom = sumTop + size_t(height) * stride;
        const int64_t* squareTop = squares_.get() + size_t(row) * stride;
        const int64_t* squareBottom = squareTop + size_t(height) * stride;
        double* deviations = out.data() + size_t(row) * size_t(across);
        for (int column = 0; column < across; ++column) {
            const auto sum = double(sumBottom[column + width] - sumBottom[column] - sumTop[column + width] + sumTop[column]);
            const auto squares = double(squareBottom[column + width] - squareBottom[column] - squareTop[column + width] +
                                        squareTop[column]);
            deviations[column] = std::max(0.0, squares - sum * sum / count);
        }
    }
}

// The step must be above zero, as it alone moves the loops on. With 10 columns, width 4 and step 3
// the windows start at columns 0, 3 and 6.
double BcTileMoments::smoothShare(int width, int height, int step, double limit) const {
    int windows = 0;
    int smooth = 0;
    for (int row = 0; row + height <= rows_; row += step)
        for (int column = 0; column + width <= columns_; column += step) {
            ++windows;
            smooth += squaredDeviation(column, row, width, height) <= limit;
        }
    return windows > 0 ? double(smooth) / double(windows) : 0.0;
}
