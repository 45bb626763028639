/*
 * Turns the symbology pattern tables into lookup tables from an edge distance key to a codeword or
 * row address index. Each pattern is unpacked into element widths, reduced to a key by keyOf and
 * sorted by that key. The tables are built on first use and shared by all callers from then on.
 */
#include "readers/sharp1d/BcStackedPatternKeys.h"

#include "readers/sharp1d/BcEdgeDistances.h"
#include "symbologies/tables/MicroPdf417RowAddressPatterns.h"
#include "symbologies/tables/PatternDigits.h"
#include "symbologies/tables/Pdf417CodewordPatterns.h"

#include <algorithm>

namespace {

constexpr int32_t kCentreValueOffset = 52;

// Each distance joins two neighbouring elements, so it runs between edges of the same kind and an
// even ink spread cancels out. Widths 3, 1, 2 give 4 and 3. The distance count must stay below the
// number of widths.
template <std::size_t N>
int32_t keyOf(const std::array<int32_t, N>& widths, std::size_t distanceCount) {
    std::vector<int> distances;
    for (std::size_t k = 0; k < distanceCount; ++k)
        distances.push_back(widths[k] + widths[k + 1]);
    return edgeDistanceKey(distances);
}

// The side pattern and the one-module stop bar after it.
std::array<int32_t, 7> withStopBar(uint32_t digits) {
    const std::array<int32_t, 6> widths = patternWidths<6>(digits);
    std::array<int32_t, 7> elements{};
    std::copy(widths.begin(), widths.end(), elements.begin());
    elements.back() = 1;
    return elements;
}

// Entries with equal keys keep the order in which they were added, so the table comes out the same
// on every platform.
void sortByKey(BcEdgeDistanceTable& table) {
    std::stable_sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

BcEdgeDistanceTable rowAddressTable(const std::array<uint32_t, 52>& patterns, int32_t valueOffset) {
    BcEdgeDistanceTable table;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        table.push_back({keyOf(patternWidths<6>(patterns[i]), 5), static_cast<uint16_t>(i + valueOffset), 0});
    return table;
}

} // namespace

const BcPdf417CodewordKeys& pdf417CodewordKeys() {
    // The object is allocated once and never destroyed, so references to it stay valid even while
    // other statics are torn down at exit.
    static const BcPdf417CodewordKeys& keys = *new BcPdf417CodewordKeys([] {
        BcPdf417CodewordKeys built;
        for (std::size_t cluster = 0; cluster < pdf417CodewordPatterns.size(); ++cluster) {
            std::vector<std::pair<int32_t, uint16_t>> entries;
            for (std::size_t codeword = 0; codeword < pdf417CodewordPatterns[cluster].size(); ++codeword)
                entries.emplace_back(keyOf(patternWidths<8>(pdf417CodewordPatterns[cluster][codeword]), 6),
                                     static_cast<uint16_t>(codeword));
            // Sorts by key, then by codeword. Keys and values are then split into parallel lists,
            // where the same position belongs to the same pattern.
            std::sort(entries.begin(), entries.end());
            for (const auto& [key, value] : entries) {
                built.keys[cluster].push_back(key);
                built.values[cluster].push_back(value);
            }
        }
        return built;
    }());
    return keys;
}

const BcEdgeDistanceTable& microPdf417EndPatternKeys() {
    static const BcEdgeDistanceTable& table = *new BcEdgeDistanceTable([] {
        BcEdgeDistanceTable built;
        for (std::size_t i = 0; i < microPdf417SideRowAddressPatterns.size(); ++i)
            built.push_back({keyOf(withStopBar(microPdf417SideRowAddressPatterns[i]), 6), static_cast<uint16_t>(i), 0});
        sortByKey(built);
        return built;
    }());
    return table;
}

const BcEdgeDistanceTable& microPdf417CentrePatternKeys() {
    static const BcEdgeDistanceTable& table = *new BcEdgeDistanceTable([] {
        BcEdgeDistanceTable built = rowAddressTable(microPdf417CentreRowAddressPatterns, 0);
        sortByKey(built);
        return built;
    }());
    return table;
}

const BcEdgeDistanceTable& microPdf417RowAddressPatternKeys() {
    static const BcEdgeDistanceTable& table = *new BcEdgeDistanceTable([] {
        BcEdgeDistanceTable built = rowAddressTable(microPdf417SideRowAddressPatterns, 0);
        // Side patterns keep the values 0 to 51 and centre patterns follow from 52, so one match
        // tells both kind and index: 55 is centre pattern 3.
        const BcEdgeDistanceTable centre = rowAddressTable(microPdf417CentreRowAddressPatterns, kCentreValueOffset);
        built.insert(built.end(), centre.begin(), centre.end());
        sortByKey(built);
        return built;
    }());
    return table;
}
