/*
 * Counts the cells of a region that a band accepts, sums their probability and strength and finds
 * their largest strength. The plain measure judges the cells four at a time where SSE2 is
 * available and singly otherwise. The overload taking BcRegionColumns reaches the same totals
 * through running sums: it tries the region's bounding box first, then trims each column from both
 * ends, and hands over to the plain measure when the band's ends are too far reversed. It relies
 * on columns built by BcRegionColumns::of from the same cells, probability and strength, ordered
 * by column then row.
 */
#include "localization/BcRegionBand.h"

#include "localization/BcRegionColumns.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Vec = KbVector2<float>;

#if defined(__SSE2__)
int sumOfLanes(__m128i v) {
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}
#endif

}  // namespace

// A cell counts when the two tests of each pair agree, so one that fails both tests of a pair is
// accepted like one that passes both. The vector loop has to keep that rule as well as the order
// of the float operations, or the totals would depend on which loop judged a cell.
BcRegionBand::Totals BcRegionBand::measure(const std::vector<KbVector2<int>>& cells, const int32_t* probability,
                                           const int32_t* strength) const {
    Totals totals;
    const size_t count = cells.size();
    size_t i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(KbVector2<int>) == 2 * sizeof(int), "cells are read as pairs of ints");
    const auto splat = [](float value) { return _mm_set1_ps(value); };
    const __m128 acrossX = splat(across.x);
    const __m128 acrossY = splat(across.y);
    const __m128 alongX = splat(along.x);
    const __m128 alongY = splat(along.y);
    const __m128 minusOne = splat(-1.0f);
    // Each of holds' differences, products and sums in its own lane, in the same order: the same floats.
    const auto atLeastMinusOne = [&](__m128 dx, __m128 dy, __m128 directionX, __m128 directionY) {
        return _mm_cmpge_ps(_mm_add_ps(_mm_mul_ps(dx, directionX), _mm_mul_ps(dy, directionY)), minusOne);
    };
    const auto pastStart = [&](__m128 x, __m128 y, Vec start, __m128 directionX, __m128 directionY) {
        return atLeastMinusOne(_mm_sub_ps(x, splat(start.x)), _mm_sub_ps(y, splat(start.y)), directionX, directionY);
    };
    const auto beforeEnd = [&](__m128 x, __m128 y, Vec end, __m128 directionX, __m128 directionY) {
        return atLeastMinusOne(_mm_sub_ps(splat(end.x), x), _mm_sub_ps(splat(end.y), y), directionX, directionY);
    };
    const auto load = [](const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    // Lanes held count -1 each.
    __m128i negativeCells = _mm_setzero_si128();
    __m128i probabilities = _mm_setzero_si128();
    __m128i strengths = _mm_setzero_si128();
    __m128i strongest = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const auto* pairs = reinterpret_cast<const __m128i*>(cells.data() + i);
        const __m128 first = _mm_cvtepi32_ps(_mm_loadu_si128(pairs));
        const __m128 second = _mm_cvtepi32_ps(_mm_loadu_si128(pairs + 1));
        // first holds x0 y0 x1 y1 and second x2 y2 x3 y3: the even lanes give the four x, the odd
        // lanes the four y.
        const __m128 x = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 y = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
        // The masks differ where exactly one test of the pair passes, the case that holds rejects.
        const __m128 acrossDiffers = _mm_xor_ps(pastStart(x, y, acrossMinus, acrossX, acrossY),
                                                beforeEnd(x, y, acrossPlus, acrossX, acrossY));
        const __m128 alongDiffers =
            _mm_xor_ps(pastStart(x, y, alongMinus, alongX, alongY), beforeEnd(x, y, alongPlus, alongX, alongY));
        // Inverting the rejections leaves all ones in the lanes of held cells, a mask that keeps
        // their values and zeroes the others.
        const __m128i held =
            _mm_andnot_si128(_mm_castps_si128(_mm_or_ps(acrossDiffers, alongDiffers)), _mm_set1_epi32(-1));
        negativeCells = _mm_add_epi32(negativeCells, held);
        probabilities = _mm_add_epi32(probabilities, _mm_and_si128(held, load(probability + i)));
        const __m128i heldStrength = _mm_and_si128(held, load(strength + i));
        strengths = _mm_add_epi32(strengths, heldStrength);
        // SSE2 has no maximum of signed 32-bit lanes, so the larger value is selected through a
        // comparison mask.
        const __m128i larger = _mm_cmpgt_epi32(heldStrength, strongest);
        strongest = _mm_or_si128(_mm_and_si128(larger, heldStrength), _mm_andnot_si128(larger, strongest));
    }
    totals.cells = -sumOfLanes(negativeCells);
    totals.probability = sumOfLanes(probabilities);
    totals.strength = sumOfLanes(strengths);
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), strongest);
    totals.strongest = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
#endif
    // Takes the cells the vector loop left over, or all of them without SSE2: of 10 cells, this
    // loop judges 8 and 9.
    for (; i < count; ++i) {
        if (!holds(cells[i]))
            continue;
        ++totals.cells;
        totals.probability += probability[i];
        totals.strength += strength[i];
        totals.strongest = std::max(totals.strongest, strength[i]);
    }
    return totals;
}

// Stricter than holds in two ways: all four tests must pass, so a pair failing together is
// refused, and each must reach -0.99 instead of -1. A corner at -0.995 is refused here although
// holds' test passes, which only costs the caller the walk over the columns.
bool BcRegionBand::holdsWithMargin(KbVector2<int> cell) const {
    constexpr float kAtLeast = -1.0f + 0.01f;
    const Vec p{static_cast<float>(cell.x), static_cast<float>(cell.y)};
    return dot(p - acrossMinus, across) >= kAtLeast && dot(acrossPlus - p, across) >= kAtLeast &&
           dot(p - alongMinus, along) >= kAtLeast && dot(alongPlus - p, along) >= kAtLeast;
}

// Adding the two tests of a pair cancels the cell's position, so the band's ends alone decide
// whether runs can be used: a sum of -0.5 allows them, -1.5 sends the work to the plain measure.
BcRegionBand::Totals BcRegionBand::measure(const std::vector<KbVector2<int>>& cells, const int32_t* probability,
                                           const int32_t* strength, const BcRegionColumns& columns) const {
    // Each of holds' four tests is monotonic in the row along a column. Where an end lies no
    // more than a cell behind its start, no cell fails both tests of a pair (their sums stay
    // above -2), so holds is the conjunction of all four and takes a run of each column.
    if (dot(acrossPlus - acrossMinus, across) < -1.0f || dot(alongPlus - alongMinus, along) < -1.0f)
        return measure(cells, probability, strength);
    Totals totals;
    // The walks through a noisy frame's large regions mostly span them whole. The tests are affine:
    // where they pass at the corners of the region's bounding box by more than any rounding, they pass
    // at every cell, and the band holds the region.
    if (!cells.empty() && holdsWithMargin(columns.low) && holdsWithMargin(columns.high) &&
        holdsWithMargin({columns.low.x, columns.high.y}) && holdsWithMargin({columns.high.x, columns.low.y}))
        return {static_cast<int>(cells.size()), columns.probabilityBefore.back(), columns.strengthBefore.back(),
                columns.strongest};
    for (const BcRegionColumns::Column& column : columns.columns) {
        uint32_t begin = column.begin;
        uint32_t end = column.end;
        // Rejected cells can lie only before or after the run, so trimming both ends leaves held
        // cells alone. In a column without any, begin reaches end.
        while (begin < end && !holds(cells[begin]))
            ++begin;
        while (end > begin && !holds(cells[end - 1]))
            --end;
        if (begin == end)
            continue;
        totals.cells += static_cast<int>(end - begin);
        // Entry end covers the cells before end, so for begin 3 and end 7 the difference is the
        // total of cells 3 to 6.
        totals.probability += columns.probabilityBefore[end] - columns.probabilityBefore[begin];
        totals.strength += columns.strengthBefore[end] - columns.strengthBefore[begin];
        // The column's largest strength is also the run's if its cell survived the trimming;
        // otherwise the run must be searched.
        if (column.strongestAt >= begin && column.strongestAt < end) {
            totals.strongest = std::max(totals.strongest, strength[column.strongestAt]);
            continue;
        }
        for (uint32_t i = begin; i < end; ++i)
            totals.strongest = std::max(totals.strongest, strength[i]);
    }
    return totals;
}
