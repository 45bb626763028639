/*
 * Picks the cell windows of a fitted dot lattice that could be a DotCode symbol and copies each
 * out as a grid with its corner points. For each lattice it builds three prefix-sum tables of the
 * marks, grows one region from the centre, and scores fixed-size windows near the centre. The
 * tables are members refilled per lattice, so ranking must follow prepareTables for the same
 * marks. grids_ and corners_ are filled in step: equal indices describe the same candidate, with a
 * lattice's grown region first and its ranked windows after it, best first.
 */
#include "readers/twod/dotcode/BcDotCodeCandidateFinder.h"

#include "readers/twod/dotcode/BcFitGridOnPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int anchor = BcFitGridOnPoints::centre;
// With the short side odd, the long side can be only 54, 56, 58 or 60; the ranking skips the odd
// lengths.
constexpr int shortSide = 7;
constexpr int minLongSide = 54;
constexpr int maxLongSide = 60;
constexpr int quietZone = 2;
// The share of a symbol's dot positions that hold a dot.
constexpr float typicalFill = 0.56f;

// The range is half-open and cut to the marks; a row outside them counts as empty.
bool rowHasMark(const KbBitMatrix& marks, int row, int first, int end) {
    if (row < 0 || row >= marks.height)
        return false;
    for (int c = std::max(first, 0); c < std::min(end, marks.width); ++c)
        if (marks.get(c, row))
            return true;
    return false;
}

// Whether a row of the marks holds none, the bits past the width left out.
bool rowEmpty(const KbBitMatrix& marks, int row) {
    const uint32_t* const words = marks.bits.data() + size_t(row) * size_t(marks.rowSize);
    const int fullWords = marks.width / KbBitMatrix::bitsPerWord;
    for (int w = 0; w < fullWords; ++w)
        if (words[w] != 0)
            return false;
    // A width of 70 has two full 32-bit words and 6 bits left, checked with the mask 0x3f. With
    // nothing left over, the next word is not read, since it may lie outside the row.
    const int rest = marks.width % KbBitMatrix::bitsPerWord;
    return rest == 0 || (words[fullWords] & ((1u << rest) - 1)) == 0;
}

// Writes the marks of row's columns [first, first + width), all within the marks, on the
// dots' checkerboard colour to the words of a row starting at bit 0, a word at a time;
// the bits past the width stay clear.
void copyDotCells(const KbBitMatrix& marks, int first, int row, int width, uint32_t* out) {
    constexpr int bits = KbBitMatrix::bitsPerWord;
    const uint32_t* const words = marks.bits.data() + size_t(row) * size_t(marks.rowSize);
    // Cell c of the output lies on the dots' colour where first + c + row is even.
    const uint32_t colour = (first + row) % 2 == 0 ? 0x55555555u : 0xaaaaaaaau;
    // A word holds an even number of bits, so one colour mask fits every word. With first 40 and
    // width 60, word 0 joins words[1] >> 8 and words[2] << 24, and word 1 keeps the 28 bits that
    // are left.
    for (int w = 0; w * bits < width; ++w) {
        const int start = first + w * bits;
        const int index = start / bits, shift = start % bits;
        uint32_t word = words[index] >> shift;
        // A shift by the full word size is undefined in C++, so an aligned start skips this; the
        // index test keeps the read inside the row.
        if (shift != 0 && index + 1 < marks.rowSize)
            word |= words[index + 1] << (bits - shift);
        const int left = width - w * bits;
        if (left < bits)
            word &= (1u << left) - 1;
        out[w] = word & colour;
    }
}

bool columnHasMark(const KbBitMatrix& marks, int column, int first, int end) {
    if (column < 0 || column >= marks.width)
        return false;
    for (int r = std::max(first, 0); r < std::min(end, marks.height); ++r)
        if (marks.get(column, r))
            return true;
    return false;
}

// The score of a candidate of width by height cells from its marks on the dots' colour,
// on the other colour, and in the margin round it (all that its outer rectangle holds
// but the candidate).
float candidateScore(unsigned int onDots, unsigned int offDots, unsigned int inMargin, int width, int height,
                     int margin) {
    // The highest score is 7.5: 2 for no mark off the dots' colour, 4 for a fill of exactly
    // typicalFill and 1.5 for an empty margin. A 7 x 54 window has 189 dot positions; with margin
    // 2, 106 marks on them, none off and 26 in the 260 margin cells give about 2 + 3.99 + 1.5 *
    // 0.81 = 7.2. Size and margin must be above 0, since both areas are divisors.
    const float on = float(onDots);
    const float off = float(offDots);
    const float half = float(width * height) / 2;
    const int outerWidth = width + 2 * margin, outerHeight = height + 2 * margin;
    const float border = float(inMargin);
    const float empty = 1 - border / float(outerWidth * outerHeight - width * height);
    return 2 * (1 - off / half) + 4 * (1 - std::fabs(typicalFill - on / half) / typicalFill) + 1.5f * empty * empty;
}

} // namespace

KbQuadrilateral<int> BcDotCodeCandidateFinder::cornerQuad(const KbRectangle<int>& r,
                                                          const KbMatrix<BcFitGridOnPoints::PointInfo>& cells) {
    // Clamping also covers an empty region, whose right or bottom falls one cell before its start;
    // cells must have at least one row and column. The points go top left, top right, bottom
    // right, bottom left in lattice terms.
    const auto at = [&](int c, int row) {
        c = std::clamp(c, 0, int(cells.cols()) - 1);
        row = std::clamp(row, 0, int(cells.rows()) - 1);
        const auto& info = cells(size_t(row), size_t(c));
        return KbVector2<int>{int(std::lround(info.predictedX)), int(std::lround(info.predictedY))};
    };
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    return {at(r.x, r.y), at(right, r.y), at(right, bottom), at(r.x, bottom)};
}

unsigned int BcDotCodeCandidateFinder::count(const KbMatrix<unsigned int>& table, int x, int y, int width,
                                             int height) {
    if (width <= 0 || height <= 0)
        return 0;
    // The table's first row and column hold zeros, for the cells before the marks.
    const auto at = [&](int c, int r) { return table(size_t(std::max(r, 0)), size_t(std::max(c, 0))); };
    // The caller keeps right and bottom within the table, since only the low side is clamped. The
    // unsigned differences may wrap midway and still end right: 5 - 3 - 4 + 2 gives 0.
    const int right = x + width, bottom = y + height;
    return at(right, bottom) - at(x, bottom) - at(right, y) + at(x, y);
}

void BcDotCodeCandidateFinder::prepareTables(const KbBitMatrix& marks) {
    const size_t rows = size_t(std::max(marks.height, 0)), columns = size_t(std::max(marks.width, 0));
    for (KbMatrix<unsigned int>* table : {&allCells_, &dotCells_, &offCells_})
        if (table->rows() != rows + 1 || table->cols() != columns + 1) {
            *table = KbMatrix<unsigned int>(rows + 1, columns + 1);
            // Zeroing happens on a size change alone: the loops below rewrite every cell but row 0
            // and column 0, which stay zero between calls.
            std::fill_n(table->data(), (rows + 1) * (columns + 1), 0u);
        }
    // The three prefix sums in one pass over the marks, each cell's sum the row's running
    // sum plus the cell's above; the sums of cells (c, r) lie at (c + 1, r + 1).
    for (size_t r = 0; r < rows; ++r) {
        unsigned int* const all = &allCells_(r + 1, 1);
        unsigned int* const dot = &dotCells_(r + 1, 1);
        unsigned int* const off = &offCells_(r + 1, 1);
        const unsigned int* const allAbove = &allCells_(r, 1);
        const unsigned int* const dotAbove = &dotCells_(r, 1);
        const unsigned int* const offAbove = &offCells_(r, 1);
        // Most rows of the lattice lie past a small picture and hold no mark: their sums
        // are the row's above.
        if (rowEmpty(marks, int(r))) {
            std::copy_n(allAbove, columns, all);
            std::copy_n(dotAbove, columns, dot);
            std::copy_n(offAbove, columns, off);
            continue;
        }
        unsigned int allSum = 0, dotSum = 0, offSum = 0;
        for (size_t c = 0; c < columns; ++c) {
            const unsigned int marked = marks.get(int(c), int(r)) ? 1u : 0u;
            const unsigned int onDot = BcFitGridOnPoints::isDotCell(int(c), int(r)) ? marked : 0u;
            allSum += marked;
            dotSum += onDot;
            // Each mark goes to exactly one of the two colours, so allCells_ equals dotCells_ plus
            // offCells_ at every cell.
            offSum += marked - onDot;
            all[c] = allSum;
            dot[c] = dotSum;
            off[c] = offSum;
        }
        for (size_t c = 0; c < columns; ++c) {
            all[c] += allAbove[c];
            dot[c] += dotAbove[c];
            off[c] += offAbove[c];
        }
    }
}

// Starts from the 3 x 3 cells round the anchor, with right and bottom exclusive, and tries top,
// left, bottom and right in turn, one cell per try. Each look spans the current extent of the
// other sides, so growth on one side can bring marks into view for the next; hence it takes four
// misses in a row to stop.
KbRectangle<int> BcDotCodeCandidateFinder::growSymbolRegion(const KbBitMatrix& marks) {
    const int w = marks.width, h = marks.height;
    int left = std::max(anchor - 1, 0), right = std::min(anchor + 2, w);
    int top = std::max(anchor - 1, 0), bottom = std::min(anchor + 2, h);
    enum Side { topSide, leftSide, bottomSide, rightSide };
    // Dots fill every other cell, so each side looks two cells ahead.
    for (int misses = 0, side = topSide; misses < 4; side = (side + 1) % 4) {
        bool outOfReach = false, atEdge = false, grown = false;
        switch (side) {
        case topSide:
            outOfReach = top - 2 < 0;
            atEdge = top < 1;
            // A mark two cells ahead moves the side by just one, so the side may rest on an empty
            // row until a later turn or the final trim.
            if (!outOfReach && (rowHasMark(marks, top - 2, left, right) || rowHasMark(marks, top - 1, left, right))) {
                --top;
                grown = true;
                atEdge = top < 1;
            }
            break;
        case leftSide:
            outOfReach = left - 2 < 0;
            atEdge = left < 1;
            if (!outOfReach &&
                (columnHasMark(marks, left - 2, top, bottom) || columnHasMark(marks, left - 1, top, bottom))) {
                --left;
                grown = true;
                atEdge = left < 1;
            }
            break;
        case bottomSide:
            outOfReach = bottom + 2 > h;
            atEdge = bottom >= h;
            if (!outOfReach && (rowHasMark(marks, bottom, left, right) || rowHasMark(marks, bottom + 1, left, right))) {
                ++bottom;
                grown = true;
                atEdge = bottom >= h;
            }
            break;
        default:
            outOfReach = right + 2 > w;
            atEdge = right >= w;
            if (!outOfReach &&
                (columnHasMark(marks, right, top, bottom) || columnHasMark(marks, right + 1, top, bottom))) {
                ++right;
                grown = true;
                atEdge = right >= w;
            }
            break;
        }
        if ((grown || outOfReach) && atEdge)
            break;
        // Any growth resets the count; a side out of reach but not yet at the edge counts as a
        // miss, like an empty one.
        misses = grown ? 0 : misses + 1;
    }
    // Drops empty outer lines, which the starting box or a step towards a farther mark can leave.
    // Without marks, right falls to left, the rows then look empty too, and the region ends as 0
    // by 0.
    while (right > left && !columnHasMark(marks, right - 1, top, bottom))
        --right;
    while (left < right && !columnHasMark(marks, left, top, bottom))
        ++left;
    while (bottom > top && !rowHasMark(marks, bottom - 1, left, right))
        --bottom;
    while (top < bottom && !rowHasMark(marks, top, left, right))
        ++top;
    return {left, top, right - left, bottom - top};
}

// The margin's marks are the outer rectangle's less the window's. Low coordinates may run below 0,
// as count clamps them, but the outer right and bottom must lie within the tables.
float BcDotCodeCandidateFinder::scoreCandidate(int x, int y, int width, int height, int margin) const {
    const int outerWidth = width + 2 * margin, outerHeight = height + 2 * margin;
    return candidateScore(count(dotCells_, x, y, width, height), count(offCells_, x, y, width, height),
                          count(allCells_, x - margin, y - margin, outerWidth, outerHeight) -
                              count(allCells_, x, y, width, height),
                          width, height, margin);
}

std::vector<BcDotCodeCandidateFinder::Ranked> BcDotCodeCandidateFinder::rankFixedSizeCandidates(
    int minWidth, int maxWidth, int minHeight, int maxHeight, int margin, size_t count) const {
    const int w = int(allCells_.cols()) - 1, h = int(allCells_.rows()) - 1;
    // Only the best count are kept, in a heap whose front is the worst of them: the placements
    // number thousands, and a list of them all cost more than their scores.
    const auto better = [](const Ranked& a, const Ranked& b) { return a.score > b.score; };
    // The marks between two rows of a table and two of its columns.
    const auto boxSum = [](const unsigned int* top, const unsigned int* bottom, int left, int right) {
        return bottom[right] - bottom[left] - top[right] + top[left];
    };
    std::vector<Ranked> ranked;
    ranked.reserve(count);
    for (int height = minHeight; height <= maxHeight; ++height)
        for (int width = minWidth; width <= maxWidth; ++width) {
            // A symbol has one odd and one even side.
            if ((width + height) % 2 == 0)
                continue;
            // Windows start from one height before the anchor to one height after it: for height
            // 7, from anchor - 7, which ends just above it, to anchor + 7. The margin bounds keep
            // y - margin at 0 or more and y + height + margin below h, so the row pointers need no
            // clamping; x is bounded the same way.
            for (int y = std::max(margin, anchor - height); y < std::min(h - height - margin, anchor + 1 + height);
                 ++y) {
                // The rows of the tables that a placement's sums take, every placement
                // lying within the marks with its margin.
                const unsigned int* const dotTop = &dotCells_(size_t(y), 0);
                const unsigned int* const dotBottom = &dotCells_(size_t(y + height), 0);
                const unsigned int* const offTop = &offCells_(size_t(y), 0);
                const unsigned int* const offBottom = &offCells_(size_t(y + height), 0);
                const unsigned int* const allTop = &allCells_(size_t(y), 0);
                const unsigned int* const allBottom = &allCells_(size_t(y + height), 0);
                const unsigned int* const outerTop = &allCells_(size_t(y - margin), 0);
                const unsigned int* const outerBottom = &allCells_(size_t(y + height + margin), 0);
                for (int x = std::max(margin, anchor - width); x < std::min(w - width - margin, anchor + 1 + width);
                     ++x) {
                    const int right = x + width;
                    const unsigned int on = boxSum(dotTop, dotBottom, x, right);
                    const unsigned int off = boxSum(offTop, offBottom, x, right);
                    const unsigned int inner = boxSum(allTop, allBottom, x, right);
                    const unsigned int outer = boxSum(outerTop, outerBottom, x - margin, right + margin);
                    const Ranked placement{x, y, width, height,
                                           candidateScore(on, off, outer - inner, width, height, margin)};
                    // A count of 0 keeps nothing, and the test for it stops front from being
                    // called on an empty vector. A score equal to the worst kept does not replace
                    // it.
                    if (ranked.size() < count) {
                        ranked.push_back(placement);
                        std::push_heap(ranked.begin(), ranked.end(), better);
                    } else if (count > 0 && better(placement, ranked.front())) {
                        std::pop_heap(ranked.begin(), ranked.end(), better);
                        ranked.back() = placement;
                        std::push_heap(ranked.begin(), ranked.end(), better);
                    }
                }
            }
        }
    std::sort_heap(ranked.begin(), ranked.end(), better);
    return ranked;
}

KbBitMatrix BcDotCodeCandidateFinder::extractSubGrid(const KbBitMatrix& marks, const KbRectangle<int>& r) {
    KbBitMatrix grid(std::max(r.width, 0), std::max(r.height, 0));
    // The word-wise copy reads without column checks, so a rectangle crossing a side edge goes
    // cell by cell instead; both ways drop marks off the dots' colour and leave cells outside the
    // marks clear.
    const bool withinColumns = r.x >= 0 && r.x + r.width <= marks.width;
    for (int row = 0; row < r.height; ++row) {
        const int markRow = r.y + row;
        if (markRow < 0 || markRow >= marks.height || rowEmpty(marks, markRow))
            continue;
        if (withinColumns) {
            copyDotCells(marks, r.x, markRow, r.width, grid.bits.data() + size_t(row) * size_t(grid.rowSize));
            continue;
        }
        for (int c = 0; c < r.width; ++c) {
            const int column = r.x + c;
            if (column >= 0 && column < marks.width && marks.get(column, markRow) &&
                BcFitGridOnPoints::isDotCell(column, markRow))
                grid.set(c, row);
        }
    }
    return grid;
}

bool BcDotCodeCandidateFinder::findCandidates(const BcFitGridOnPoints& fitter, int budget) {
    grids_.clear();
    corners_.clear();
    const bool two = fitter.hasSecondGrid();
    // One slot per lattice goes to the grown region: a budget of 20 gives up to 19 ranked windows
    // for one lattice, or 20 / 2 - 1 = 9 for each of two. A budget of 0 still yields the grown
    // region.
    const auto rankedPerGrid = size_t(std::max((two ? budget / 2 : budget) - 1, 0));
    struct Grid {
        const KbBitMatrix* marks;
        const KbMatrix<BcFitGridOnPoints::PointInfo>* cells;
    };
    std::vector<Grid> lattice{{&fitter.cellMarks1(), &fitter.cells1()}};
    if (two)
        lattice.push_back({&fitter.cellMarks2(), &fitter.cells2()});
    for (const Grid& grid : lattice) {
        prepareTables(*grid.marks);
        const KbRectangle<int> region = growSymbolRegion(*grid.marks);
        corners_.push_back(cornerQuad(region, *grid.cells));
        grids_.push_back(extractSubGrid(*grid.marks, region));
        // The grown region decides the orientation alone; its size and place do not limit the
        // windows. A square or empty region counts as tall.
        const bool wide = region.width > region.height;
        const std::vector<Ranked> ranked =
            wide ? rankFixedSizeCandidates(minLongSide, maxLongSide, shortSide, shortSide, quietZone, rankedPerGrid)
                 : rankFixedSizeCandidates(shortSide, shortSide, minLongSide, maxLongSide, quietZone, rankedPerGrid);
        for (size_t i = 0; i < ranked.size(); ++i) {
            const KbRectangle<int> r{ranked[i].x, ranked[i].y, ranked[i].width, ranked[i].height};
            corners_.push_back(cornerQuad(r, *grid.cells));
            grids_.push_back(extractSubGrid(*grid.marks, r));
        }
    }
    return true;
}
