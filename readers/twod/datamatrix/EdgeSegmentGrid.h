#pragma once

#include "readers/twod/datamatrix/LCornerCandidates.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace zxing::datamatrix {

// Edge segments filed in square cells by where they lie, so that the segments near
// one are found without comparing every pair: a noisy region yields thousands.
class EdgeSegmentGrid {
public:
    // Each segment is filed under every cell its bounding box, grown by reach(segment)
    // on all sides, touches. Segments without finite ends are left out: no test that
    // uses the grid passes for them.
    EdgeSegmentGrid(const std::vector<EdgeSegment>& segments, const std::function<float(const EdgeSegment&)>& reach);

    // The indices from `first` on, ascending, of the segments filed under a cell that
    // the bounding box of `segment`, grown by `reach`, touches and that `accept` takes;
    // valid until the next look-up, which reuses the list. Callers filter here what
    // they would skip anyway: on noise most neighbours run the wrong way, and the list
    // is sorted only after the filter.
    template <typename Accept>
    const std::vector<size_t>& near(const EdgeSegment& segment, float reach, size_t first, Accept accept) const;
    const std::vector<size_t>& near(const EdgeSegment& segment, float reach, size_t first) const {
        return near(segment, reach, first, [](size_t) { return true; });
    }

private:
    struct CellRange {
        int left;
        int top;
        int right;
        int bottom;
    };
    CellRange cellsOf(const EdgeSegment& segment, float reach) const;
    static bool hasFiniteEnds(const EdgeSegment& segment) {
        return std::isfinite(segment.start.x) && std::isfinite(segment.start.y) && std::isfinite(segment.end.x) &&
               std::isfinite(segment.end.y);
    }

    static constexpr float cellSize = 32;
    float originX_ = 0;
    float originY_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    // Per cell, its segments' indices in cellSegments_ from cellStart_[cell] on.
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellSegments_;
    // Marks the segments already collected by the current look-up.
    mutable std::vector<uint32_t> seen_;
    mutable uint32_t lookUp_ = 0;
    mutable std::vector<size_t> found_;
};

template <typename Accept>
const std::vector<size_t>& EdgeSegmentGrid::near(const EdgeSegment& segment, float reach, size_t first,
                                                 Accept accept) const {
    std::vector<size_t>& indices = found_;
    indices.clear();
    if (columns_ == 0 || !hasFiniteEnds(segment) || !std::isfinite(reach))
        return indices;
    if (++lookUp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        lookUp_ = 1;
    }
    const CellRange r = cellsOf(segment, reach);
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) {
            const size_t cell = size_t(y) * size_t(columns_) + size_t(x);
            for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
                const uint32_t index = cellSegments_[k];
                if (index >= first && seen_[index] != lookUp_) {
                    seen_[index] = lookUp_;
                    if (accept(size_t(index)))
                        indices.push_back(index);
                }
            }
        }
    std::sort(indices.begin(), indices.end());
    return indices;
}

} // namespace zxing::datamatrix
