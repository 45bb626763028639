/*
 * Walks a region's cells once to build the running totals, bounding box, largest strength and
 * column cuts that BcRegionBand::measure reads.
 */
#include "localization/BcRegionColumns.h"

#include <algorithm>

BcRegionColumns BcRegionColumns::of(const std::vector<KbVector2<int>>& cells, const int32_t* probability,
                                    const int32_t* strength) {
    BcRegionColumns result;
    const uint32_t count = static_cast<uint32_t>(cells.size());
    result.probabilityBefore.assign(count + 1, 0);
    result.strengthBefore.assign(count + 1, 0);
    // Seeded from a real cell so that the default corners take no part in the minimum and maximum.
    if (count != 0)
        result.low = result.high = cells[0];
    for (uint32_t i = 0; i < count; ++i) {
        result.low = {std::min(result.low.x, cells[i].x), std::min(result.low.y, cells[i].y)};
        result.high = {std::max(result.high.x, cells[i].x), std::max(result.high.y, cells[i].y)};
        result.strongest = std::max(result.strongest, strength[i]);
        result.probabilityBefore[i + 1] = result.probabilityBefore[i] + probability[i];
        result.strengthBefore[i + 1] = result.strengthBefore[i] + strength[i];
        // Relies on the cells of a column being adjacent: x values 4, 4, 5 give the columns [0, 2)
        // and [2, 3).
        if (i == 0 || cells[i].x != cells[i - 1].x)
            result.columns.push_back({i, i, i});
        Column& column = result.columns.back();
        column.end = i + 1;
        if (strength[i] > strength[column.strongestAt])
            column.strongestAt = i;
    }
    return result;
}
