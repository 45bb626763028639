#pragma once

#include "base/KbVector2.h"

#include <cstdint>
#include <vector>

// A region's cells, ordered by column then row, cut into their columns, with running totals
// of each cell's probability and strength (given in the cells' order). A band is measured
// over a large region a column at a time: it holds a run of each column's cells, and the
// totals of a run are two differences.
struct BcRegionColumns {
    struct Column {
        uint32_t begin;  // the column's cells are [begin, end) of the region's
        uint32_t end;
        uint32_t strongestAt;  // the first of the column's cells with its largest strength
    };

    std::vector<Column> columns;
    // Entry i is the total over the region's first i cells.
    std::vector<int32_t> probabilityBefore;
    std::vector<int32_t> strengthBefore;
    // The corners of the cells' bounding box and their largest strength (0 for no cell).
    KbVector2<int> low;
    KbVector2<int> high;
    int32_t strongest = 0;

    static BcRegionColumns of(const std::vector<KbVector2<int>>& cells, const int32_t* probability,
                              const int32_t* strength);
};
