/*
 * Decodes a PDF417 codeword in two steps: the edge distances give a cluster, which picks one of
 * three key lists, and the distances' key is then searched in that list. The value stands at the
 * same position in the parallel value list.
 */
#include "readers/sharp1d/BcPatternMatchingSimilarEdgeDistanceBitsPDF417.h"

#include "base/KbNumeric.h"
#include "readers/sharp1d/BcEdgeDistances.h"

#include <algorithm>

BcPatternMatchingSimilarEdgeDistanceBitsPDF417::BcPatternMatchingSimilarEdgeDistanceBitsPDF417(
    const std::array<std::vector<int32_t>, 3>& keyLists, const std::array<std::vector<uint16_t>, 3>& valueLists,
    std::size_t elementCount, float patternModules)
    : BcIPatternMatchingStrategy(patternModules), keyLists_(keyLists), valueLists_(valueLists),
      elementCount_(elementCount) {}

int BcPatternMatchingSimilarEdgeDistanceBitsPDF417::match(const BcBinarizedWaveform& waveform, std::size_t runIndex) {
    // Cleared first, so a window rejected before its cluster is known does not report the previous
    // one.
    lastCluster_ = kNoCluster;
    // The cluster formula reads six distances.
    if (elementCount_ < 8 || !edgeDistancesInModules(waveform, runIndex, elementCount_, distances_, 1, patternModules()))
        return -1;
    // Distances 5, 3, 4 and 3 at these places give 12, so cluster 3 and list 1. Remainders that
    // are not multiples of 3 belong to no list.
    const int32_t cluster = kbPositiveModulo(distances_[0] - distances_[1] + distances_[4] - distances_[5] + 9, 9);
    if (cluster % 3 != 0)
        return -1;
    lastCluster_ = cluster;
    const std::vector<int32_t>& keys = keyLists_[static_cast<std::size_t>(cluster / 3)];
    const std::vector<uint16_t>& values = valueLists_[static_cast<std::size_t>(cluster / 3)];
    const int32_t key = edgeDistanceKey(distances_);
    const auto found = std::lower_bound(keys.begin(), keys.end(), key);
    const auto position = static_cast<std::size_t>(found - keys.begin());
    // The position is checked as well because the value list may be shorter than the key list.
    if (found == keys.end() || *found != key || position >= values.size())
        return -1;
    setModuleWidth(static_cast<float>(sumOfRunWidths(waveform, runIndex, elementCount_)) / patternModules());
    return values[position];
}
