/*
 * Builds the cell index in two passes over the segments: the first counts how many fall in each
 * cell, the second files their indices into one flat array at offsets summed from those counts.
 * The origin and the grid size must be set before cellsOf is called, as it clamps against them.
 */
#include "readers/twod/datamatrix/EdgeSegmentGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zxing::datamatrix {

EdgeSegmentGrid::EdgeSegmentGrid(const std::vector<EdgeSegment>& segments,
                                 const std::function<float(const EdgeSegment&)>& reach)
    : seen_(segments.size(), 0) {
    std::vector<float> reaches(segments.size(), 0);
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (size_t i = 0; i < segments.size(); ++i) {
        const EdgeSegment& s = segments[i];
        // A negative reach becomes 0, while a NaN passes through std::max in this argument order
        // and is caught by the finite test below.
        reaches[i] = std::max(reach(s), 0.0f);
        if (!hasFiniteEnds(s) || !std::isfinite(reaches[i]))
            continue;
        minX = std::min({minX, s.start.x - reaches[i], s.end.x - reaches[i]});
        minY = std::min({minY, s.start.y - reaches[i], s.end.y - reaches[i]});
        maxX = std::max({maxX, s.start.x + reaches[i], s.end.x + reaches[i]});
        maxY = std::max({maxY, s.start.y + reaches[i], s.end.y + reaches[i]});
    }
    // The bounds are still crossed only when no segment was kept; columns_ then stays 0, which
    // makes look-ups return an empty list.
    if (minX > maxX)
        return;
    originX_ = minX;
    originY_ = minY;
    // Segments come from one image: the grid stays as small as the image is.
    columns_ = int(std::min((maxX - minX) / cellSize, 1e4f)) + 1;
    rows_ = int(std::min((maxY - minY) / cellSize, 1e4f)) + 1;
    std::vector<uint32_t> counts(size_t(columns_) * size_t(rows_) + 1, 0);
    // Worked out once for both the count and the filing; a segment left out covers none.
    std::vector<CellRange> ranges(segments.size(), CellRange{0, 0, -1, -1});
    for (size_t i = 0; i < segments.size(); ++i)
        if (hasFiniteEnds(segments[i]) && std::isfinite(reaches[i]))
            ranges[i] = cellsOf(segments[i], reaches[i]);
    auto forEachCell = [&](size_t i, auto&& visit) {
        const CellRange& r = ranges[i];
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                visit(size_t(y) * size_t(columns_) + size_t(x));
    };
    // Counting one slot ahead makes the running sum give each cell's start: cells holding 2, 0 and
    // 3 segments give 0, 2, 0, 3 and then 0, 2, 2, 5.
    for (size_t i = 0; i < segments.size(); ++i)
        forEachCell(i, [&](size_t cell) { ++counts[cell + 1]; });
    for (size_t cell = 1; cell < counts.size(); ++cell)
        counts[cell] += counts[cell - 1];
    // Copied before the filing loop, which advances counts as write positions and so destroys the
    // starts.
    cellStart_ = counts;
    cellSegments_.resize(counts.back());
    for (size_t i = 0; i < segments.size(); ++i)
        forEachCell(i, [&](size_t cell) { cellSegments_[counts[cell]++] = uint32_t(i); });
}

EdgeSegmentGrid::CellRange EdgeSegmentGrid::cellsOf(const EdgeSegment& segment, float reach) const {
    // Clamped first, the cell is never negative: truncation floors it.
    auto cell = [](float value, float origin, int count) {
        // With origin 0 and 5 columns, 70 falls in cell 2, -5 in cell 0 and 500 in cell 4, so
        // boxes beyond the grid share its border cells.
        return int(std::clamp((value - origin) / cellSize, 0.0f, float(count - 1)));
    };
    return {cell(std::min(segment.start.x, segment.end.x) - reach, originX_, columns_),
            cell(std::min(segment.start.y, segment.end.y) - reach, originY_, rows_),
            cell(std::max(segment.start.x, segment.end.x) + reach, originX_, columns_),
            cell(std::max(segment.start.y, segment.end.y) + reach, originY_, rows_)};
}

} // namespace zxing::datamatrix
