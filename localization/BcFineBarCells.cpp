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
    std::array<std::vector<int16_t>, 4> along;

    explicit DifferenceRow(size_t width) {
        for (auto& line : along)
            line.assign(width, 0);
    }

    // Row y over [from, to) needs the rows above and below it and a pixel either side:
    // from at least 1, to at most the width less 1.
    void compute(const unsigned char* above, const unsigned char* row, const unsigned char* below, size_t from,
                 size_t to) {
        int16_t* h = along[horizontal].data();
        int16_t* v = along[vertical].data();
        int16_t* f = along[falling].data();
        int16_t* r = along[rising].data();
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

// A cell row's sums, pixel by pixel: the energies of each two neighbouring pixels
// together, counted in pairs from the area's left edge (a cell is two pairs), and each
// pixel's sum of the squares of its second-difference energy.
struct RowSums {
    std::array<std::vector<int32_t>, 5> pairs;
    std::vector<float> peaks;

    explicit RowSums(size_t width) : peaks(width, 0.0f) {
        for (auto& line : pairs)
            line.assign(width / 2 + 1, 0);
    }
    // Pixels [from, to) of an area whose left edge is at origin.
    void clear(size_t from, size_t to, size_t origin) {
        for (auto& line : pairs)
            std::fill(line.begin() + std::ptrdiff_t((from - origin) / 2),
                      line.begin() + std::ptrdiff_t((to - origin + 1) / 2), 0);
        std::fill(peaks.begin() + std::ptrdiff_t(from), peaks.begin() + std::ptrdiff_t(to), 0.0f);
    }
};

// The rows one pixel's sums read, pointed at the pixel.
struct PixelRows {
    const int16_t* h[3];
    const int16_t* v;
    const int16_t* f[3];
    const int16_t* r[3];
    const unsigned char* row;
    const unsigned char* next;
};

// Adds one row of pixels to the sums: the four directions' second differences, each
// smoothed (1 2 1) along the bars it answers to, squared; the square of their sum; and
// the squared first differences across columns and rows. The differences of the rows
// above and below give the smoothing across rows. Pixels [from, to) of an area whose
// left edge is at origin.
void addRow(const DifferenceRow& above, const DifferenceRow& here, const DifferenceRow& below,
            const unsigned char* row, const unsigned char* next, size_t from, size_t to, size_t origin,
            RowSums& sums) {
    const auto at = [&](size_t x) {
        return PixelRows{{above.along[horizontal].data() + x, here.along[horizontal].data() + x,
                          below.along[horizontal].data() + x},
                         here.along[vertical].data() + x,
                         {above.along[falling].data() + x, here.along[falling].data() + x,
                          below.along[falling].data() + x},
                         {above.along[rising].data() + x, here.along[rising].data() + x,
                          below.along[rising].data() + x},
                         row + x,
                         next + x};
    };
    // Sixteen bits hold a smoothed difference (at most 2040); their squares and the sum
    // of the four squares (below 2^24, exact in a float) need 32.
    const auto addPixel = [&](size_t x) {
        const PixelRows p = at(x);
        const int16_t h = int16_t(p.h[0][0] + 2 * p.h[1][0] + p.h[2][0]);
        const int16_t v = int16_t(p.v[-1] + 2 * p.v[0] + p.v[1]);
        // Along the bars of the falling diagonal: up and to the right, down and to the left.
        const int16_t f = int16_t(p.f[0][1] + 2 * p.f[1][0] + p.f[2][-1]);
        const int16_t r = int16_t(p.r[0][-1] + 2 * p.r[1][0] + p.r[2][1]);
        const int32_t hh = int32_t(h) * h, vv = int32_t(v) * v, ff = int32_t(f) * f, rr = int32_t(r) * r;
        const size_t pair = (x - origin) / 2;
        sums.pairs[horizontal][pair] += hh;
        sums.pairs[vertical][pair] += vv;
        sums.pairs[falling][pair] += ff;
        sums.pairs[rising][pair] += rr;
        const float energy = float(hh + vv + ff + rr);
        sums.peaks[x] += energy * energy;
        const int32_t across = p.row[1] - p.row[0];
        const int32_t down = p.next[0] - p.row[0];
        sums.pairs[slopes][pair] += across * across + down * down;
    };
    size_t x = from;
    if ((x - origin) % 2 != 0)
        addPixel(x++);
#if defined(__SSE2__)
    // Eight pixels, four pairs, at a time: multiplying sixteen-bit lanes and adding
    // neighbours gives the pairs' squares, and interleaving two directions first gives
    // each pixel's.
    const auto load = [](const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto smooth = [&](const int16_t* a, const int16_t* b, const int16_t* c) {
        return _mm_add_epi16(_mm_add_epi16(load(a), load(c)), _mm_slli_epi16(load(b), 1));
    };
    const auto addTo = [](int32_t* sum, __m128i value) {
        auto* lanes = reinterpret_cast<__m128i*>(sum);
        _mm_storeu_si128(lanes, _mm_add_epi32(_mm_loadu_si128(lanes), value));
    };
    const auto addSquaresTo = [](float* sum, __m128i energy) {
        const __m128 e = _mm_cvtepi32_ps(energy);
        _mm_storeu_ps(sum, _mm_add_ps(_mm_loadu_ps(sum), _mm_mul_ps(e, e)));
    };
    const __m128i zero = _mm_setzero_si128();
    const auto bytes = [&](const unsigned char* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    for (; x + 8 <= to; x += 8) {
        const PixelRows p = at(x);
        const __m128i h = smooth(p.h[0], p.h[1], p.h[2]);
        const __m128i v = smooth(p.v - 1, p.v, p.v + 1);
        const __m128i f = smooth(p.f[0] + 1, p.f[1], p.f[2] - 1);
        const __m128i r = smooth(p.r[0] - 1, p.r[1], p.r[2] + 1);
        const size_t pair = (x - origin) / 2;
        addTo(sums.pairs[horizontal].data() + pair, _mm_madd_epi16(h, h));
        addTo(sums.pairs[vertical].data() + pair, _mm_madd_epi16(v, v));
        addTo(sums.pairs[falling].data() + pair, _mm_madd_epi16(f, f));
        addTo(sums.pairs[rising].data() + pair, _mm_madd_epi16(r, r));
        const auto squares = [](__m128i pairsOfTwo) { return _mm_madd_epi16(pairsOfTwo, pairsOfTwo); };
        addSquaresTo(sums.peaks.data() + x, _mm_add_epi32(squares(_mm_unpacklo_epi16(h, v)),
                                                          squares(_mm_unpacklo_epi16(f, r))));
        addSquaresTo(sums.peaks.data() + x + 4, _mm_add_epi32(squares(_mm_unpackhi_epi16(h, v)),
                                                              squares(_mm_unpackhi_epi16(f, r))));
        const __m128i pixel = bytes(p.row);
        const __m128i across = _mm_sub_epi16(bytes(p.row + 1), pixel);
        const __m128i down = _mm_sub_epi16(bytes(p.next), pixel);
        addTo(sums.pairs[slopes].data() + pair, _mm_add_epi32(_mm_madd_epi16(across, across), _mm_madd_epi16(down, down)));
    }
#endif
    for (; x < to; ++x)
        addPixel(x);
}

} // namespace

void bcFineBarCellSums(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows,
                  const std::vector<uint8_t>* needed, std::vector<BcFineBarCell>& cells) {
    const KbGrayPixels gray(image);
    const bool plain = kbIsPlainGray(image);
    const size_t width = size_t(image.width());
    std::array<std::vector<unsigned char>, 3> copies;
    for (auto& row : copies)
        row.assign(width, 0);
    std::array<const unsigned char*, 3> pixels{};
    std::array<DifferenceRow, 3> differences{DifferenceRow(width), DifferenceRow(width), DifferenceRow(width)};
    RowSums sums(width);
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
    // pixels holds rows y - 1, y and y + 1 of the differences' row y, turning round; rows
    // of an image that is not plain gray are copied first.
    const auto rowAt = [&](int y, size_t slot) -> const unsigned char* {
        if (plain)
            return kbGrayRow(image, y);
        gray.copyRow(y, copies[slot].data());
        return copies[slot].data();
    };
    size_t slot = 0;
    // The differences of row y over [from, to): a cell's sums read them a pixel beyond its
    // columns, and never at the image's first and last column, which stay zero.
    const auto load = [&](int y, DifferenceRow& into, size_t from, size_t to) {
        std::rotate(pixels.begin(), pixels.begin() + 1, pixels.end());
        pixels[2] = rowAt(y + 1, slot++ % copies.size());
        into.compute(pixels[0], pixels[1], pixels[2], std::max<size_t>(from, 1), std::min(to, width - 1));
    };
    static_assert(cellSize == 4, "a cell sums four columns");
    // The columns and the end row of the run summed last: a run over the same columns
    // starting there finds the rows it begins with loaded already.
    size_t lastFrom = 0;
    size_t lastTo = 0;
    int lastEndRow = -1;
    for (int cellRow = 0; cellRow < rows; ++cellRow) {
        const int firstRow = std::max(top, area.y + cellRow * cellSize);
        const int endRow = std::min(bottom, area.y + (cellRow + 1) * cellSize);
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
            if (firstRow < endRow && from < to) {
                if (from != lastFrom || to != lastTo || firstRow != lastEndRow) {
                    pixels[1] = rowAt(firstRow - 2, slot++ % copies.size());
                    pixels[2] = rowAt(firstRow - 1, slot++ % copies.size());
                    load(firstRow - 1, differences[1], from - 1, to + 1);
                    load(firstRow, differences[2], from - 1, to + 1);
                }
                lastFrom = from;
                lastTo = to;
                lastEndRow = endRow;
                for (int y = firstRow; y < endRow; ++y) {
                    std::rotate(differences.begin(), differences.begin() + 1, differences.end());
                    load(y + 1, differences[2], from - 1, to + 1);
                    // pixels holds rows y, y + 1 and y + 2 now.
                    addRow(differences[0], differences[1], differences[2], pixels[0], pixels[1], from, to,
                           size_t(area.x), sums);
                }
                // Sums outside [left, right) stay zero.
                for (size_t d = 0; d < sums.pairs.size(); ++d) {
                    const int32_t* pair = sums.pairs[d].data();
                    for (int column = first; column < end; ++column)
                        row[column].energy[d] += pair[2 * column] + pair[2 * column + 1];
                }
                for (int column = first; column < end; ++column)
                    row[column].total = row[column].energy[horizontal] + row[column].energy[vertical] +
                                        row[column].energy[falling] + row[column].energy[rising];
                const float* peak = sums.peaks.data() + area.x;
                for (int column = first; column < end; ++column)
                    row[column].peaks += peak[column * cellSize] + peak[column * cellSize + 1] +
                                         peak[column * cellSize + 2] + peak[column * cellSize + 3];
                sums.clear(from, to, size_t(area.x));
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
