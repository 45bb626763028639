/*
 * Sorts points into square cells with a counting sort, so that neighbour queries visit only nearby
 * cells. assign must run first: it sets the bounds and cell side and fills the tables that the
 * queries only read. The queries reach the coordinates through the stored pointer to the caller's
 * points. The nearest distance is exact, while the neighbour lists are chosen by cell alone.
 */
#include "readers/twod/dotcode/DotBuckets.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Enough cells that a neighbourhood holds a few dots, few enough to be cleared cheaply.
constexpr int maxCellsPerSide = 64;

float distance(KbVector2<float> a, KbVector2<float> b) {
    const KbVector2<float> v = b - a;
    return std::sqrt(v.x * v.x + v.y * v.y);
}

} // namespace

void DotBuckets::assign(const std::vector<KbVector2<float>>& points, float cellSide) {
    points_ = &points;
    left_ = top_ = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();
    float bottom = right;
    for (const KbVector2<float> p : points) {
        left_ = std::min(left_, p.x);
        top_ = std::min(top_, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    if (points.empty())
        left_ = top_ = right = bottom = 0;
    const float extent = std::max(right - left_, bottom - top_);
    // Shares the bounding box's area among the points: 100 points over 200 by 50 pixels give
    // sqrt(10000 / 100) = 10. Points on one horizontal or vertical line give 0, which the next
    // line raises.
    if (!(cellSide > 0) && !points.empty())
        cellSide = std::sqrt((right - left_) * (bottom - top_) / float(points.size()));
    // The extent term keeps the grid to at most 65 cells a side, and the 1 keeps the divisions by
    // side_ valid.
    side_ = std::max({cellSide, extent / float(maxCellsPerSide), 1.0f});
    columns_ = int((right - left_) / side_) + 1;
    rows_ = int((bottom - top_) / side_) + 1;
    starts_.assign(size_t(columns_ * rows_ + 1), 0);
    // Each count goes one slot late, so that the running sum yields start positions: cells of 2, 0
    // and 3 points give 0, 2, 2, 5.
    for (const KbVector2<float> p : points)
        ++starts_[size_t(cellRow(p.y) * columns_ + cellColumn(p.x)) + 1];
    for (size_t k = 1; k < starts_.size(); ++k)
        starts_[k] += starts_[k - 1];
    order_.resize(points.size());
    std::vector<size_t> filled(starts_.begin(), starts_.end() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        order_[filled[size_t(cellRow(points[i].y) * columns_ + cellColumn(points[i].x))]++] = i;
}

namespace {

// The cell of a coordinate, clamped to the cells before it is made a whole number: a
// search radius may be infinite.
int cellOf(float offset, float side, int cells) {
    const float cell = offset / side;
    if (!(cell >= 0))
        return 0;
    return cell >= float(cells) ? cells - 1 : int(cell);
}

} // namespace

int DotBuckets::cellColumn(float x) const {
    return cellOf(x - left_, side_, columns_);
}

int DotBuckets::cellRow(float y) const {
    return cellOf(y - top_, side_, rows_);
}

float DotBuckets::nearestDistance(size_t i) const {
    const std::vector<KbVector2<float>>& points = *points_;
    const KbVector2<float> p = points[i];
    const int column = cellColumn(p.x);
    const int row = cellRow(p.y);
    float best = std::numeric_limits<float>::infinity();
    // Ring k holds the cells k columns or rows away; a point beyond it lies at least
    // k cells away.
    for (int k = 0; k < std::max(columns_, rows_); ++k) {
        for (int r = row - k; r <= row + k; ++r) {
            if (r < 0 || r >= rows_)
                continue;
            const bool edgeRow = r == row - k || r == row + k;
            // Rows between the ring's top and bottom are visited at their two ends only, as
            // earlier rings covered the cells inside.
            for (int c = column - k; c <= column + k; c += edgeRow || k == 0 ? 1 : 2 * k) {
                if (c < 0 || c >= columns_)
                    continue;
                const size_t cell = size_t(r * columns_ + c);
                for (size_t at = starts_[cell]; at < starts_[cell + 1]; ++at)
                    if (const size_t j = order_[at]; j != i)
                        best = std::min(best, distance(p, points[j]));
            }
        }
        // The first hit need not be the nearest: with side 10, a point found 12 away in ring 1
        // still leaves ring 2 to search, after which 12 <= 20 ends it.
        if (best <= float(k) * side_)
            break;
    }
    return best;
}

// Keeps indices from above upwards, without i itself. No distance is tested, so callers needing an
// exact radius must check it.
void DotBuckets::collect(size_t i, float radius, size_t above, std::vector<size_t>& out) const {
    out.clear();
    const KbVector2<float> p = (*points_)[i];
    const int firstColumn = cellColumn(p.x - radius), lastColumn = cellColumn(p.x + radius);
    const int firstRow = cellRow(p.y - radius), lastRow = cellRow(p.y + radius);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const size_t cell = size_t(r * columns_ + c);
            for (size_t at = starts_[cell]; at < starts_[cell + 1]; ++at)
                if (const size_t j = order_[at]; j != i && j + 1 > above)
                    out.push_back(j);
        }
    // Indices ascend only within one cell, so the joined list needs sorting.
    std::sort(out.begin(), out.end());
}

void DotBuckets::laterNear(size_t i, float radius, std::vector<size_t>& out) const {
    collect(i, radius, i + 1, out);
}

void DotBuckets::othersNear(size_t i, float radius, std::vector<size_t>& out) const {
    collect(i, radius, 0, out);
}
