#pragma once

#include "base/KbVector2.h"

#include <cstdint>
#include <vector>

struct BcRegionColumns;

// The band of a region that walks from a seed span: cells at most one cell outside both
// the strip between the ends of the walks across the bars (along across) and the strip
// between those along them (along along). Positions are in cells.
struct BcRegionBand {
    KbVector2<float> acrossMinus;
    KbVector2<float> acrossPlus;
    KbVector2<float> alongMinus;
    KbVector2<float> alongPlus;
    KbVector2<float> across;
    KbVector2<float> along;

    struct Totals {
        int cells = 0;
        int probability = 0;
        int strength = 0;
        // The largest strength, 0 for no cell.
        int strongest = 0;
    };

    static float dot(KbVector2<float> a, KbVector2<float> b) { return a.x * b.x + a.y * b.y; }
    // Inline: measuring a large region asks it at both ends of every column.
    bool holds(KbVector2<int> cell) const {
        const KbVector2<float> p{static_cast<float>(cell.x), static_cast<float>(cell.y)};
        const float t1 = dot(p - acrossMinus, across);
        const float t2 = dot(acrossPlus - p, across);
        const float t3 = dot(p - alongMinus, along);
        const float t4 = dot(alongPlus - p, along);
        return (t1 >= -1.0f) == (t2 >= -1.0f) && (t3 >= -1.0f) == (t4 >= -1.0f);
    }
    // The totals over the cells the band holds of each cell's probability and strength
    // (given in the cells' order, 0..255 each). The regions of noise hold thousands of cells
    // and are measured once for each of their seeds: four cells are judged at a time, with
    // the same arithmetic as holds.
    Totals measure(const std::vector<KbVector2<int>>& cells, const int32_t* probability, const int32_t* strength) const;
    // The same totals over cells ordered by column then row, a column at a time: a band whose
    // walks do not end behind their starts holds a run of each column, so only the cells at a
    // run's ends are judged.
    Totals measure(const std::vector<KbVector2<int>>& cells, const int32_t* probability, const int32_t* strength,
                   const BcRegionColumns& columns) const;

private:
    // Whether the cell passes each of holds' four tests by a margin.
    bool holdsWithMargin(KbVector2<int> cell) const;
};
