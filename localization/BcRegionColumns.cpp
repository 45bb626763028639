#include "localization/BcRegionColumns.h"

BcRegionColumns BcRegionColumns::of(const std::vector<KbVector2<int>>& cells, const int32_t* probability,
                                    const int32_t* strength) {
    BcRegionColumns result;
    const uint32_t count = static_cast<uint32_t>(cells.size());
    result.probabilityBefore.assign(count + 1, 0);
    result.strengthBefore.assign(count + 1, 0);
    for (uint32_t i = 0; i < count; ++i) {
        result.probabilityBefore[i + 1] = result.probabilityBefore[i] + probability[i];
        result.strengthBefore[i + 1] = result.strengthBefore[i] + strength[i];
        if (i == 0 || cells[i].x != cells[i - 1].x)
            result.columns.push_back({i, i, i});
        Column& column = result.columns.back();
        column.end = i + 1;
        if (strength[i] > strength[column.strongestAt])
            column.strongestAt = i;
    }
    return result;
}
