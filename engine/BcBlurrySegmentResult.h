#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class BcIBlurrySymbology;

// One end of a code found on a blurred scanline.
struct BcBlurryEdge {
    int32_t position = -1;
    bool uncertain = false;
};

// Where a start/end search says a code begins and ends, with the candidates it weighed:
// pairs of a position and a second value (-1 when unset).
struct BcBlurrySegmentResult {
    using Candidates = std::vector<std::pair<int32_t, int32_t>>;

    BcBlurrySegmentResult() = default;
    BcBlurrySegmentResult(const BcIBlurrySymbology* symbology, BcBlurryEdge start, Candidates startCandidates,
                          BcBlurryEdge end, Candidates endCandidates)
        : symbology(symbology), start(start), end(end), startCandidates(std::move(startCandidates)),
          endCandidates(std::move(endCandidates)) {}

    const BcIBlurrySymbology* symbology = nullptr;
    BcBlurryEdge start;
    BcBlurryEdge end;
    Candidates startCandidates;
    Candidates endCandidates;
};

// The value of the first pair whose second element equals key; -1 when none does.
int32_t findIndexByKey(const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t key);
inline void setInvalidIndex(int32_t& index) { index = -1; }
inline void setIndex(int32_t& index, int32_t value) { index = value; }
