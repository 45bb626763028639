/*
 * Holds the symbol indices to try for a symbology and turns two located edges into a segment. Both
 * setters replace the whole index set, so the last call wins.
 */
#include "engine/BcIBlurrySymbology.h"

#include "engine/BcSymbology.h"

#include <algorithm>

BcBlurrySegmentResult BcIBlurrySymbology::findStartEnd(const BcIFineLocalizationMatchPatterns*, BcBlurryEdge start,
                                                       BcBlurryEdge end) const {
    return BcBlurrySegmentResult(this, start, {{start.position, -1}}, end, {{end.position, -1}});
}

void BcIBlurrySymbology::setAdmissibleSymbolCounts(uint16_t first, uint16_t last) {
    admissibleSymbolIndices_.clear();
    // These are indices, not counts, and the index limits are not applied. The wider counter lets
    // the loop end when last is 65535.
    for (unsigned index = first; index <= last; ++index)
        admissibleSymbolIndices_.insert(static_cast<uint16_t>(index));
}

void BcIBlurrySymbology::filterSymbolCounts(const std::set<uint16_t>& counts) {
    admissibleSymbolIndices_.clear();
    for (const uint16_t count : counts) {
        // With the default mapping and limits 4 to 48, count 5 gives index 4 and is kept; count 0
        // wraps to 65535 and is dropped.
        const uint16_t index = symbolIndex(count);
        if (index >= lowerIndexLimit_ && index <= upperIndexLimit_)
            admissibleSymbolIndices_.insert(index);
    }
}

std::optional<BcBlurrySegmentResult> BcIBlurrySymbology::matchFineLocalization(
    const BcIFineLocalizationMatchPatterns* fineLocalization, BcBlurryEdge start, BcBlurryEdge end) const {
    const bool readsEanUpc = symbology_ == symbologyBit(BcSymbology::ean13) || symbology_ == symbologyBit(BcSymbology::upca);
    if ((start.uncertain || end.uncertain) && !readsEanUpc)
        return std::nullopt;
    return findStartEnd(fineLocalization, start, end);
}

int32_t findIndexByKey(const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t key) {
    // Matches on second and returns first; the earliest duplicate wins.
    const auto it = std::find_if(pairs.begin(), pairs.end(), [key](const auto& pair) { return pair.second == key; });
    return it == pairs.end() ? -1 : it->first;
}
