#pragma once

#include "readers/twod/datamatrix/LCornerCandidates.h"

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
    // the bounding box of `segment`, grown by `reach`, touches and that `accept` (when
    // given) takes; valid until the next look-up, which reuses the list. Callers
    // filter here what they would skip anyway: on noise most neighbours run the
    // wrong way, and the list is sorted only after the filter.
    const std::vector<size_t>& near(const EdgeSegment& segment, float reach, size_t first,
                                    const std::function<bool(size_t)>& accept = {}) const;

private:
    struct CellRange {
        int left;
        int top;
        int right;
        int bottom;
    };
    CellRange cellsOf(const EdgeSegment& segment, float reach) const;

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

} // namespace zxing::datamatrix
