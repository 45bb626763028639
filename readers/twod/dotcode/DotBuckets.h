#pragma once

#include "base/KbVector2.h"

#include <cstddef>
#include <vector>

// The dots sorted into square cells, so that the dots near one are found among the
// dots of the cells round it rather than among all of them: over a textured region a
// fit sees hundreds of dots, and comparing every pair cost more than the rest of it.
class DotBuckets {
public:
    // The points must outlive the buckets and stay unchanged. Without a cell side, cells
    // hold about one point each.
    void assign(const std::vector<KbVector2<float>>& points, float cellSide = 0);

    // The distance from point i to the nearest other point, infinite for a lone point.
    float nearestDistance(size_t i) const;
    // The indices above i of the points that may lie within radius of point i (a few
    // more lie farther), in ascending order; the list is reused from call to call.
    void laterNear(size_t i, float radius, std::vector<size_t>& out) const;
    // As laterNear, every other point's index.
    void othersNear(size_t i, float radius, std::vector<size_t>& out) const;

private:
    int cellColumn(float x) const;
    int cellRow(float y) const;
    void collect(size_t i, float radius, size_t above, std::vector<size_t>& out) const;

    const std::vector<KbVector2<float>>* points_ = nullptr;
    float left_ = 0, top_ = 0, side_ = 1;
    int columns_ = 0, rows_ = 0;
    // The points of cell k are order_[starts_[k]] .. order_[starts_[k + 1] - 1], ascending.
    std::vector<size_t> starts_;
    std::vector<size_t> order_;
};
