#include "localization/BcFineBarCells.h"

#include "base/KbGrayPixels.h"
#include "base/KbIImage.h"
#include "localization/BcTileMoments.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int cellSize = kFineBarCellSize;
constexpr size_t horizontal = BcFineBarCell::horizontal;
constexpr size_t vertical = BcFineBarCell::vertical;
constexpr size_t falling = BcFineBarCell::falling;
constexpr size_t rising = BcFineBarCell::rising;
constexpr size_t slopes = BcFineBarCell::slopes;
constexpr double largestResponse = kFineBarLargestResponse;
// How far a cell's sums reach beyond the pixels they sum.
constexpr int reach = 2;

// The pixels the cells of columns x rows cells of the area sum: those two or more from the
// image's edges, which the differences along every direction reach past.
struct SummedPixels {
    int left;
    int right;
    int top;
    int bottom;

    SummedPixels(int imageWidth, int imageHeight, const KbRectangle<int>& area, int columns, int rows)
        : left(std::max(area.x, reach)), right(std::min(area.x + columns * cellSize, imageWidth - reach)),
          top(std::max(area.y, reach)), bottom(std::min(area.y + rows * cellSize, imageHeight - reach)) {}
};

// The second differences of one row along the four directions, each row of them apart so
// that the loops over a row run over plain arrays.
struct DifferenceRow {
    std::array<int16_t*, 4> along;

    // Row y over [from, to) needs the rows above and below it and a pixel either side:
    // from at least 1, to at most the width less 1.
    void compute(const unsigned char* above, const unsigned char* row, const unsigned char* below, size_t from,
                 size_t to) const {
        int16_t* h = along[horizontal];
        int16_t* v = along[vertical];
        int16_t* f = along[falling];
        int16_t* r = along[rising];
        size_t x = from;
#if defined(__SSE2__)
        // Eight pixels of all four directions at a time: the nine neighbourhoods' bytes are
        // loaded once for the four, where a loop for each loads its own.
        const __m128i zero = _mm_setzero_si128();
        const auto bytes = [&](const unsigned char* p) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        };
        const auto store = [](int16_t* p, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value); };
        for (; x + 8 <= to; x += 8) {
            const __m128i twice = _mm_slli_epi16(bytes(row + x), 1);
            const auto minus = [&](const unsigned char* a, const unsigned char* b) {
                return _mm_sub_epi16(_mm_sub_epi16(twice, bytes(a)), bytes(b));
            };
            store(h + x, minus(row + x - 1, row + x + 1));
            store(v + x, minus(above + x, below + x));
            store(f + x, minus(above + x - 1, below + x + 1));
            store(r + x, minus(above + x + 1, below + x - 1));
        }
#endif
        for (; x < to; ++x) {
            h[x] = int16_t(2 * row[x] - row[x - 1] - row[x + 1]);
            v[x] = int16_t(2 * row[x] - above[x] - below[x]);
            f[x] = int16_t(2 * row[x] - above[x - 1] - below[x + 1]);
            r[x] = int16_t(2 * row[x] - above[x + 1] - below[x - 1]);
        }
    }
};

// The rows one pixel's sums read, pointed at the pixel.
struct PixelRows {
    const int16_t* h[3];
    const int16_t* v;
    const int16_t* f[3];
    const int16_t* r[3];
};

// The cell rows' differences and pixels a run of cells reads: the differences of pixel
// rows firstRow - 1 to firstRow + cellSize, the pixels of rows firstRow to firstRow + cellSize.
// Each direction's rows lie one after another, so that a row is found from the first
// without looking it up.
struct CellRowInput {
    static constexpr size_t differenceRows = cellSize + 2;

    size_t stride;
    std::array<std::vector<int16_t>, 4> along;
    std::array<const unsigned char*, cellSize + 1> pixels{};

    explicit CellRowInput(size_t width) : stride(width) {
        for (auto& rows : along)
            rows.assign(differenceRows * width, 0);
    }
    DifferenceRow differences(int k) {
        const size_t offset = size_t(k) * stride;
        return {{along[horizontal].data() + offset, along[vertical].data() + offset, along[falling].data() + offset,
                 along[rising].data() + offset}};
    }
    // Differences `from` and from + 1 become 0 and 1, over the columns [begin, end).
    void moveUp(int from, size_t begin, size_t end) {
        for (auto& rows : along)
            for (int k = 0; k < 2; ++k)
                std::copy(rows.begin() + std::ptrdiff_t(size_t(from + k) * stride + begin),
                          rows.begin() + std::ptrdiff_t(size_t(from + k) * stride + end),
                          rows.begin() + std::ptrdiff_t(size_t(k) * stride + begin));
    }
    // Pixel row firstRow + k, k from 0 to rowCount - 1, of the run.
    PixelRows at(int k, size_t x) const {
        const auto row = [&](size_t d, int j) { return along[d].data() + size_t(k + j) * stride + x; };
        return {{row(horizontal, 0), row(horizontal, 1), row(horizontal, 2)},
                row(vertical, 1),
                {row(falling, 0), row(falling, 1), row(falling, 2)},
                {row(rising, 0), row(rising, 1), row(rising, 2)}};
    }
};

// Sums the pixels of the cell from x that lie in [from, to), of pixel rows firstRow to
// firstRow + rowCount - 1, into the cell, pixel by pixel. The four directions'
// second differences are each smoothed (1 2 1) along the bars they answer to and squared;
// the square of their sum goes to the peaks, and the squared first differences across
// columns and rows to the slopes. A pixel's energies, over the rows in order, come to
// the same floats as addEight's lanes.
void addCellPixels(const CellRowInput& input, int rowCount, size_t x, size_t from, size_t to, BcFineBarCell& cell) {
    std::array<float, cellSize> peaks{};
    for (size_t dx = 0; dx < size_t(cellSize); ++dx) {
        if (x + dx < from || x + dx >= to)
            continue;
        for (int k = 0; k < rowCount; ++k) {
            const PixelRows p = input.at(k, x + dx);
            // Sixteen bits hold a smoothed difference (at most 2040); their squares and the
            // sum of the four squares (below 2^24, exact in a float) need 32.
            const int16_t h = int16_t(p.h[0][0] + 2 * p.h[1][0] + p.h[2][0]);
            const int16_t v = int16_t(p.v[-1] + 2 * p.v[0] + p.v[1]);
            // Along the bars of the falling diagonal: up and to the right, down and to the left.
            const int16_t f = int16_t(p.f[0][1] + 2 * p.f[1][0] + p.f[2][-1]);
            const int16_t r = int16_t(p.r[0][-1] + 2 * p.r[1][0] + p.r[2][1]);
            const int32_t hh = int32_t(h) * h, vv = int32_t(v) * v, ff = int32_t(f) * f, rr = int32_t(r) * r;
            cell.energy[horizontal] += hh;
            cell.energy[vertical] += vv;
            cell.energy[falling] += ff;
            cell.energy[rising] += rr;
            const float energy = float(hh + vv + ff + rr);
            peaks[dx] += energy * energy;
            const unsigned char* row = input.pixels[size_t(k)] + x + dx;
            const int32_t across = row[1] - row[0];
            const int32_t down = input.pixels[size_t(k) + 1][x + dx] - row[0];
            cell.energy[slopes] += across * across + down * down;
        }
    }
    cell.peaks += peaks[0] + peaks[1] + peaks[2] + peaks[3];
}

#if defined(__SSE2__)
// addCellPixels for the two cells of the pixels [x, x + 8), in vector units: the sums of
// all the rows stay in registers, and each cell takes its half of them once.
void addEight(const CellRowInput& input, int rowCount, size_t x, BcFineBarCell* cells) {
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto smooth = [&](const int16_t* a, const int16_t* b, const int16_t* c) {
        return _mm_add_epi16(_mm_add_epi16(load(a), load(c)), _mm_slli_epi16(load(b), 1));
    };
    const auto bytes = [&](const unsigned char* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    const auto squares = [](__m128i pairsOfTwo) { return _mm_madd_epi16(pairsOfTwo, pairsOfTwo); };
    // Each 32-bit lane sums a pair of neighbouring pixels.
    __m128i sums[slopes + 1] = {zero, zero, zero, zero, zero};
    __m128 peaksLow = _mm_setzero_ps(), peaksHigh = _mm_setzero_ps();
    for (int k = 0; k < rowCount; ++k) {
        const PixelRows p = input.at(k, x);
        const __m128i h = smooth(p.h[0], p.h[1], p.h[2]);
        const __m128i v = smooth(p.v - 1, p.v, p.v + 1);
        const __m128i f = smooth(p.f[0] + 1, p.f[1], p.f[2] - 1);
        const __m128i r = smooth(p.r[0] - 1, p.r[1], p.r[2] + 1);
        sums[horizontal] = _mm_add_epi32(sums[horizontal], squares(h));
        sums[vertical] = _mm_add_epi32(sums[vertical], squares(v));
        sums[falling] = _mm_add_epi32(sums[falling], squares(f));
        sums[rising] = _mm_add_epi32(sums[rising], squares(r));
        // Interleaving two directions before squaring gives each pixel's energy.
        const auto addSquare = [](__m128 sum, __m128i energy) {
            const __m128 e = _mm_cvtepi32_ps(energy);
            return _mm_add_ps(sum, _mm_mul_ps(e, e));
        };
        peaksLow = addSquare(peaksLow, _mm_add_epi32(squares(_mm_unpacklo_epi16(h, v)), squares(_mm_unpacklo_epi16(f, r))));
        peaksHigh = addSquare(peaksHigh, _mm_add_epi32(squares(_mm_unpackhi_epi16(h, v)), squares(_mm_unpackhi_epi16(f, r))));
        const unsigned char* row = input.pixels[size_t(k)] + x;
        const __m128i pixel = bytes(row);
        const __m128i across = _mm_sub_epi16(bytes(row + 1), pixel);
        const __m128i down = _mm_sub_epi16(bytes(input.pixels[size_t(k) + 1] + x), pixel);
        sums[slopes] = _mm_add_epi32(sums[slopes], _mm_add_epi32(squares(across), squares(down)));
    }
    for (size_t d = 0; d <= slopes; ++d) {
        const __m128i halves = _mm_add_epi32(sums[d], _mm_srli_si128(sums[d], 4));
        cells[0].energy[d] += _mm_cvtsi128_si32(halves);
        cells[1].energy[d] += _mm_cvtsi128_si32(_mm_srli_si128(halves, 8));
    }
    std::array<float, 8> peaks{};
    _mm_storeu_ps(peaks.data(), peaksLow);
    _mm_storeu_ps(peaks.data() + 4, peaksHigh);
    cells[0].peaks += peaks[0] + peaks[1] + peaks[2] + peaks[3];
    cells[1].peaks += peaks[4] + peaks[5] + peaks[6] + peaks[7];
}
#endif

// Sums the pixels [from, to) of the run's rows into its cells, cells[0] beginning at
// origin, and their totals. Pixels of the cells outside [from, to), at the image's edge,
// lie beyond the differences' reach: they add nothing.
void addRun(const CellRowInput& input, int rowCount, size_t from, size_t to, size_t origin, BcFineBarCell* cells) {
    const size_t first = (from - origin) / cellSize;
    const size_t end = (to - origin + cellSize - 1) / cellSize;
    size_t cell = first;
    if (origin + cell * cellSize < from) {
        addCellPixels(input, rowCount, origin + cell * cellSize, from, to, cells[cell]);
        ++cell;
    }
#if defined(__SSE2__)
    for (; origin + (cell + 2) * cellSize <= to; cell += 2)
        addEight(input, rowCount, origin + cell * cellSize, cells + cell);
#endif
    for (; cell < end; ++cell)
        addCellPixels(input, rowCount, origin + cell * cellSize, from, to, cells[cell]);
    for (cell = first; cell < end; ++cell)
        cells[cell].total = cells[cell].energy[horizontal] + cells[cell].energy[vertical] +
                            cells[cell].energy[falling] + cells[cell].energy[rising];
}

} // namespace

void bcFineBarCellSums(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows,
                  const std::vector<uint8_t>* needed, std::vector<BcFineBarCell>& cells) {
    const KbGrayPixels gray(image);
    const bool plain = kbIsPlainGray(image);
    const size_t width = size_t(image.width());
    // Rows of an image that is not plain gray are copied first, each to the copy its row
    // number picks: a run reads at most this many rows on end.
    constexpr int copiedRows = cellSize + 4;
    std::array<std::vector<unsigned char>, copiedRows> copies;
    if (!plain)
        for (auto& row : copies)
            row.assign(width, 0);
    CellRowInput input(width);
    if (needed == nullptr) {
        cells.assign(size_t(columns) * size_t(rows), BcFineBarCell{});
    } else {
        cells.resize(size_t(columns) * size_t(rows));
        for (size_t i = 0; i < cells.size(); ++i)
            if ((*needed)[i] != 0)
                cells[i] = BcFineBarCell{};
    }
    const auto [left, right, top, bottom] = SummedPixels(image.width(), image.height(), area, columns, rows);
    if (top >= bottom || left >= right)
        return;
    const auto rowAt = [&](int y) -> const unsigned char* {
        if (plain)
            return kbGrayRow(image, y);
        std::vector<unsigned char>& copy = copies[size_t(y % copiedRows)];
        gray.copyRow(y, copy.data());
        return copy.data();
    };
    static_assert(cellSize == 4, "a cell sums four columns");
    // The columns and the end row of the run summed last: a run over the same columns
    // starting there finds the differences of its first two rows and its first pixels'
    // row among those of the last.
    size_t lastFrom = 0;
    size_t lastTo = 0;
    int lastEndRow = -1;
    int lastRowCount = 0;
    for (int cellRow = 0; cellRow < rows; ++cellRow) {
        const int firstRow = std::max(top, area.y + cellRow * cellSize);
        const int endRow = std::min(bottom, area.y + (cellRow + 1) * cellSize);
        const int rowCount = endRow - firstRow;
        BcFineBarCell* row = cells.data() + size_t(cellRow) * size_t(columns);
        // Runs of cells to sum along the row.
        for (int first = 0; first < columns;) {
            const auto wanted = [&](int column) {
                return needed == nullptr || (*needed)[size_t(cellRow) * size_t(columns) + size_t(column)] != 0;
            };
            if (!wanted(first)) {
                ++first;
                continue;
            }
            int end = first;
            while (end < columns && wanted(end))
                ++end;
            const size_t from = size_t(std::max(left, area.x + first * cellSize));
            const size_t to = size_t(std::min(right, area.x + end * cellSize));
            if (rowCount > 0 && from < to) {
                // The differences of rows firstRow - 1 to endRow over [from - 1, to + 1): a
                // cell's sums read them a pixel beyond its columns, and never at the image's
                // first and last column, which stay zero.
                // Difference k is that of row firstRow - 1 + k, from pixel rows
                // firstRow - 2 + k to firstRow + k: pixels[j] is row firstRow - 2 + j.
                int computed = 0;
                if (from == lastFrom && to == lastTo && firstRow == lastEndRow) {
                    input.moveUp(lastRowCount, from - 1, to + 1);
                    computed = 2;
                }
                std::array<const unsigned char*, copiedRows> pixels{};
                for (int j = computed; j < rowCount + 4; ++j)
                    pixels[size_t(j)] = rowAt(firstRow - 2 + j);
                for (int k = computed; k < rowCount + 2; ++k)
                    input.differences(k).compute(pixels[size_t(k)], pixels[size_t(k) + 1],
                                                         pixels[size_t(k) + 2], from - 1, to + 1);
                for (int k = 0; k <= rowCount; ++k)
                    input.pixels[size_t(k)] = pixels[size_t(k) + 2];
                lastFrom = from;
                lastTo = to;
                lastEndRow = endRow;
                lastRowCount = rowCount;
                addRun(input, rowCount, from, to, size_t(area.x), row);
            }
            first = end;
        }
    }
}

static_assert(BcTileMoments::tileSize == kFineBarCellSize, "a cell's bound comes from tiles of its size");

void bcFineBarCellBounds(const BcTileMoments& moments, const KbRectangle<int>& area, int imageWidth,
                         int imageHeight, double refineAbove, std::vector<double>& bounds) {
    const int columns = moments.columns();
    const int rows = moments.rows();
    bounds.assign(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)), std::numeric_limits<double>::infinity());
    // The tiles around each of six cells lie in a window of eight tiles that holds them:
    // its deviation bounds theirs, and it alone is taken where it is small.
    constexpr int coarseStep = 6;
    for (int row = 1; row + 1 < rows; row += coarseStep)
        for (int column = 1; column + 1 < columns; column += coarseStep) {
            const int lastRow = std::min(row + coarseStep, rows - 1);
            const int lastColumn = std::min(column + coarseStep, columns - 1);
            const double coarse = largestResponse * moments.squaredDeviation(column - 1, row - 1, lastColumn - column + 2,
                                                                             lastRow - row + 2);
            for (int r = row; r < lastRow; ++r)
                for (int c = column; c < lastColumn; ++c)
                    bounds[size_t(r) * size_t(columns) + size_t(c)] =
                        coarse < refineAbove ? coarse : largestResponse * moments.squaredDeviation(c - 1, r - 1, 3, 3);
        }
    // A cell at the grid's edge sums fewer pixels where the image ends, or reaches past
    // the tiles where it does not: its bound comes from the tiles its reach covers, if any.
    const SummedPixels summed(imageWidth, imageHeight, area, columns, rows);
    // The tiles [first, end) over which the pixels [from, to) of the area reach, or none.
    const auto tilesOver = [](int from, int to, int tiles, int& first, int& end) {
        first = (from - reach) / cellSize;
        end = (to + reach + cellSize - 1) / cellSize;
        return from - reach >= 0 && end <= tiles;
    };
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; column += row == 0 || row + 1 == rows ? 1 : std::max(columns - 1, 1)) {
            const int x0 = std::max(summed.left, area.x + column * cellSize) - area.x;
            const int x1 = std::min(summed.right, area.x + (column + 1) * cellSize) - area.x;
            const int y0 = std::max(summed.top, area.y + row * cellSize) - area.y;
            const int y1 = std::min(summed.bottom, area.y + (row + 1) * cellSize) - area.y;
            double& bound = bounds[size_t(row) * size_t(columns) + size_t(column)];
            int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            if (x0 >= x1 || y0 >= y1)
                bound = 0.0;
            else if (tilesOver(x0, x1, columns, c0, c1) && tilesOver(y0, y1, rows, r0, r1))
                bound = largestResponse * moments.squaredDeviation(c0, r0, c1 - c0, r1 - r0);
        }
}
