/*
 * Matches a window by turning its edge distances into one integer key and searching a sorted table
 * for exactly that key. There is no nearest match: a distance that yields another key finds
 * another entry or none. An entry may also ask for a check of the bar widths before its value is
 * returned.
 */
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBits.h"

#include "readers/sharp1d/BcEdgeDistances.h"

#include <algorithm>

namespace {

// The bar test measures the bars against this many modules whatever the pattern width.
constexpr float kBarTestModules = 11.0f;
constexpr float kBarModulesBelow = 2.1f;
constexpr float kBarModulesAbove = 1.75f;

} // namespace

BcPatternMatchingSimilarEdgeDistanceBits::BcPatternMatchingSimilarEdgeDistanceBits(const std::vector<Entry>& table,
                                                                                   std::size_t elementCount,
                                                                                   std::size_t skippedEdges,
                                                                                   float patternModules)
    : BcIPatternMatchingStrategy(patternModules), table_(table), elementCount_(elementCount),
      skippedEdges_(skippedEdges) {}

int BcPatternMatchingSimilarEdgeDistanceBits::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    if (!edgeDistancesInModules(waveform, runIndex, elementCount_, distances_, static_cast<int>(skippedEdges_),
                                patternModules()))
        return -1;
    const int32_t key = edgeDistanceKey(distances_);
    // The binary search relies on the table being in ascending key order; of equal keys the first
    // is taken.
    const auto entry = std::lower_bound(table_.begin(), table_.end(), key,
                                        [](const Entry& e, int32_t k) { return e.key < k; });
    if (entry == table_.end() || entry->key != key)
        return -1;
    const float total = static_cast<float>(sumOfRunWidths(waveform, runIndex, elementCount_));
    if (entry->barModules != 0) {
        // The three bars need six elements.
        if (elementCount_ < 5)
            return -1;
        const float bars = static_cast<float>(waveform.run(runIndex) + waveform.run(runIndex + 2) + waveform.run(runIndex + 4));
        const float barModules = static_cast<float>(entry->barModules);
        // For 4 bar modules and a total of 22 samples, a module is 2 samples here and the bars
        // must lie between 3.8 and 11.5.
        if (!((barModules - kBarModulesBelow) * total / kBarTestModules < bars &&
              bars < (barModules + kBarModulesAbove) * total / kBarTestModules))
            return -1;
    }
    // Set only on success, so after a rejected window the width of an earlier match remains.
    setModuleWidth(total / patternModules());
    return entry->value;
}
