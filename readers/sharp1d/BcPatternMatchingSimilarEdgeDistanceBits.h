#pragma once

#include "readers/sharp1d/BcIPatternMatchingStrategy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Looks the rounded edge-to-edge distances up as a bit key (edgeDistanceKey) in
// a table sorted by key; entries with bar modules also need the right bar width.
class BcPatternMatchingSimilarEdgeDistanceBits : public BcIPatternMatchingStrategy {
public:
    struct Entry {
        int32_t key = 0;
        uint16_t value = 0;
        // Modules of the first three bars; 0 skips the bar test.
        uint16_t barModules = 0;
    };

    // The table belongs to the caller and must outlive the matcher.
    BcPatternMatchingSimilarEdgeDistanceBits(const std::vector<Entry>& table, std::size_t elementCount,
                                             std::size_t skippedEdges, float patternModules);

    int match(const BcBinarizedWaveform& waveform, std::size_t runIndex) override;

private:
    const std::vector<Entry>& table_;
    std::size_t elementCount_;
    std::size_t skippedEdges_;
    std::vector<int> distances_;
};
