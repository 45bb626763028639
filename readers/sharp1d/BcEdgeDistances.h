#pragma once

#include "readers/sharp1d/BcBinarizedWaveform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The edge-to-edge distances (sums of neighbouring widths) of the elementCount
// runs at runIndex in modules of a pattern of patternModules, rounded, the last
// skippedEdges left out. A distance below 2 counts as 2; false when the runs do
// not exist or a distance exceeds 10.
bool edgeDistancesInModules(const BcBinarizedWaveform& waveform, std::size_t runIndex, std::size_t elementCount,
                            std::vector<int>& out, int skippedEdges, float patternModules);

// The distances as a bit key: from the last distance to the first, runs of that
// many bits starting at bit 0, alternately 0 and 1 bits (2, 3 gives 0b11000).
int32_t edgeDistanceKey(const std::vector<int>& distances);
