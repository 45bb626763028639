/*
 * Works row by row over the rows the corners span, clipped to the matrix. Each edge becomes a
 * linear function of the column, so the inside of a row is found by solving four inequalities for
 * a range of columns rather than by testing pixels. The range is solved in image coordinates, then
 * shifted by the origin and cleared in whole-word steps.
 */
#include "readers/twod/BcClearQuadrilateral.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// C++ division truncates toward zero, so a negative inexact quotient is one too high: -7 / 2 gives
// -3, and this returns -4. b must not be zero.
int64_t floorDivide(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t ceilDivide(int64_t a, int64_t b) { return -floorDivide(-a, b); }

// Row y of the edge a -> b as the cross product c - d x, linear in the column x.
struct EdgeCross {
    int64_t c;
    int64_t d;
    int64_t at(int64_t x) const { return c - d * x; }
};

// Takes matrix columns, both ends included, and clips them; an empty range does nothing. The row
// is not clipped, so the caller must keep it within the matrix.
void clearColumns(zxing::BitMatrix& bits, int row, int64_t from, int64_t to) {
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, bits.getWidth() - 1);
    uint32_t* words = bits.words().data() + size_t(row) * size_t(bits.getRowSize());
    for (int64_t x = from; x <= to;) {
        const int64_t word = x / zxing::BitMatrix::bitsPerWord;
        const int first = int(x % zxing::BitMatrix::bitsPerWord);
        const int last = int(std::min<int64_t>(to - word * zxing::BitMatrix::bitsPerWord, 31));
        // Columns 5 to 40 clear bits 5 to 31 of the first word, then bits 0 to 8 of the next.
        const uint32_t span = last == 31 ? ~0u << first : ((2u << last) - 1) & (~0u << first);
        words[word] &= ~span;
        x = (word + 1) * zxing::BitMatrix::bitsPerWord;
    }
}

} // namespace

void bcClearQuadrilateral(zxing::BitMatrix& bits, const KbQuadrilateral<int>& quadrilateral, KbVector2<int> origin) {
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();
    for (size_t i = 0; i < 4; ++i) {
        top = std::min(top, quadrilateral[i].y);
        bottom = std::max(bottom, quadrilateral[i].y);
    }
    top = std::max(top - origin.y, 0);
    bottom = std::min(bottom - origin.y, bits.getHeight() - 1);
    for (int row = top; row <= bottom; ++row) {
        const int64_t y = int64_t(row) + origin.y;
        EdgeCross edges[4];
        for (size_t i = 0; i < 4; ++i) {
            const KbVector2<int> a = quadrilateral[i];
            const KbVector2<int> b = quadrilateral[(i + 1) % 4];
            const int64_t dy = int64_t(b.y) - a.y;
            edges[i] = {(int64_t(b.x) - a.x) * (y - a.y) + dy * a.x, dy};
        }
        // Inside is every edge's cross product of one sign or zero, but not all of them zero:
        // per sign, an interval of columns.
        for (const int64_t sign : {1, -1}) {
            // Halved limits leave room for low - 1 below. Trying both signs accepts corners in
            // either winding order. For the square (0,0), (4,0), (4,4), (0,4) at y = 2, sign 1
            // gives columns 0 to 4 and sign -1 gives none.
            int64_t low = std::numeric_limits<int64_t>::min() / 2;
            int64_t high = std::numeric_limits<int64_t>::max() / 2;
            for (const EdgeCross& edge : edges) {
                if (edge.d == 0) {
                    // A horizontal edge has the same sign at every column, so a wrong one empties
                    // the row. It stays empty, as later edges only raise low or lower high.
                    if (sign * edge.c < 0)
                        high = low - 1;
                } else if (sign * edge.d > 0) {
                    high = std::min(high, floorDivide(edge.c, edge.d));
                } else {
                    low = std::max(low, ceilDivide(edge.c, edge.d));
                }
            }
            low = std::max(low, int64_t(origin.x));
            high = std::min(high, int64_t(origin.x) + bits.getWidth() - 1);
            if (low > high)
                continue;
            // The one column (if any) where every cross product is zero lies outside.
            int64_t allZero = std::numeric_limits<int64_t>::min();
            // The first edge that isn't horizontal is zero at one column at most, which makes it
            // the only candidate.
            for (const EdgeCross& edge : edges)
                if (edge.d != 0) {
                    if (edge.c % edge.d == 0)
                        allZero = edge.c / edge.d;
                    break;
                }
            const bool zeroColumn = allZero >= low && allZero <= high &&
                                    std::all_of(std::begin(edges), std::end(edges),
                                                [&](const EdgeCross& edge) { return edge.at(allZero) == 0; });
            const bool wholeRowZero = std::all_of(std::begin(edges), std::end(edges),
                                                  [](const EdgeCross& edge) { return edge.c == 0 && edge.d == 0; });
            if (wholeRowZero)
                continue;
            if (zeroColumn) {
                clearColumns(bits, row, low - origin.x, allZero - 1 - origin.x);
                clearColumns(bits, row, allZero + 1 - origin.x, high - origin.x);
            } else {
                clearColumns(bits, row, low - origin.x, high - origin.x);
            }
        }
    }
}
